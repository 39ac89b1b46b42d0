/*
 * Splits a pattern list into plain suffixes, regular expressions for the rest, and a flag for
 * lists that take every name. Matches tries the flag first, then the suffixes, then the
 * expressions. The playlist and media tests parse their lists once and keep them;
 * MatchesPatternList parses on each call.
 */
#include "platform/NamePatterns.h"

#include "platform/PlayableKinds.h"
#include "platform/ProgramFolder.h"

namespace {
bool HasWildcard(const QString& text) {
  return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?')) ||
         text.contains(QLatin1Char('['));
}

}  // namespace

NamePatterns::NamePatterns(const QString& list) {
  for (const QString& raw : list.split(QLatin1Char(';'))) {
    const QString pattern = raw.trimmed();
    if (pattern.isEmpty()) continue;
    if (pattern == QLatin1String("*") || pattern == QLatin1String("*.*")) {
      all_ = true;  // "*.*" also took names without a dot
    } else if (pattern.startsWith(QLatin1String("*.")) && !HasWildcard(pattern.mid(1))) {
      // "*.mp3" is kept as ".mp3" and compared with the name's end; "*.mp?" has a second wildcard
      // and becomes an expression.
      suffixes_.append(pattern.mid(1));
    } else {
      // The converted expression is anchored: "a?.wav" takes "ab.wav" but not "xab.wav".
      others_.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                        QRegularExpression::CaseInsensitiveOption));
    }
  }
  // An empty list or ";;" takes every name, whereas a default-constructed object takes none.
  if (suffixes_.isEmpty() && others_.isEmpty()) all_ = true;
}

bool NamePatterns::Matches(const QString& name) const {
  if (all_) return true;
  for (const QString& suffix : suffixes_)
    if (name.endsWith(suffix, Qt::CaseInsensitive)) return true;
  for (const QRegularExpression& re : others_)
    if (re.match(name).hasMatch()) return true;
  return false;
}

bool MatchesPatternList(const QString& patterns, const QString& name) {
  return NamePatterns(patterns).Matches(name);
}

bool IsPlaylistFileName(const QString& name) {
  static const NamePatterns playlists(QString::fromLatin1(kPlaylistFilePattern));
  return playlists.Matches(NameAfterLastSeparator(name));
}

bool IsMediaFileName(const QString& name) {
  static const NamePatterns media(QString::fromLatin1(kMediaFilePattern));
  return media.Matches(NameAfterLastSeparator(name));
}
