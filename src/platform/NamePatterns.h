#pragma once
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A pattern list such as "*.mp3;*.wav", matched case-insensitively as the old file system did.
class NamePatterns {
 public:
  NamePatterns() = default;
  explicit NamePatterns(const QString& list);
  bool Matches(const QString& name) const;

 private:
  bool all_ = false;
  QStringList suffixes_;
  QList<QRegularExpression> others_;
};

// A name matches a pattern list ("*.mp3;*.wav;...") as the file list matches it:
// case-insensitively.
bool MatchesPatternList(const QString& patterns, const QString& name);

// The program's one rule for the kind of a file by its name (the part after the last separator,
// or the whole name): a playlist (.pla, .m3u in any case) loads into the playlist; a media file
// plays. Both lists come from the build's one list of playable kinds.
bool IsPlaylistFileName(const QString& name);
bool IsMediaFileName(const QString& name);
