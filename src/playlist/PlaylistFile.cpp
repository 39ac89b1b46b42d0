#include "playlist/PlaylistFile.h"

#include <QDir>
#include <algorithm>

#include "app/Module1.h"
#include "platform/FileNames.h"
#include "platform/FileUrl.h"
#include "platform/Logging.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

namespace {
constexpr int kPathSlots =
    static_cast<int>(std::tuple_size_v<decltype(PlaylistState::PlaylistPaths)>);
constexpr int kNameSlots =
    static_cast<int>(std::tuple_size_v<decltype(PlaylistState::PlaylistNames)>);
// Far more than any playlist of 50 entries needs, even with long comments; a bigger file is a
// wrongly chosen media file, and reading it whole would stall the window.
constexpr qint64 kLargestPlaylistFile = 16 * 1024 * 1024;

bool IsEntryLine(const QString& line, PlaylistDialect dialect) {
  if (line.isEmpty()) return false;
  return dialect != PlaylistDialect::M3u || !line.startsWith(QLatin1Char('#'));
}

// A line that ends in the separator names no file; listing it under nothing would leave the list
// out of step with the targets, so it is listed under the whole line.
QString EntryName(const QString& line) {
  const QString name = NameAfterLastSeparator(line);
  return name.isEmpty() ? line : name;
}

bool HasLineBreak(const QString& text) {
  return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// An absolute name that no plain line keeps: a line break would split it, and a backslash would
// be read as another system's separator when the file is gone. Such a target is written as a
// percent-encoded file:// URL and read back as exactly the path it names.
// (A NUL, which no file name holds and no URL may decode to, stays as it is.)
bool NeedsUrl(const QString& target) {
  return target.startsWith(QLatin1Char('/')) && !target.contains(QChar(u'\0')) &&
         (HasLineBreak(target) || target.contains(QLatin1Char('\\')));
}

QString WrittenLine(const QString& target) {
  return NeedsUrl(target) ? FileUrlFor(target) : target;
}

// The path of a line that WrittenLine made a URL; nullopt for every other line.
std::optional<QString> ExactPath(const QString& line) {
  if (!line.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) return std::nullopt;
  const std::optional<QString> path = FileUrlPath(line);
  if (!path || !NeedsUrl(*path)) return std::nullopt;
  return path;
}

// "C:\Music\a.mp3" and "C:/a.mp3" came from another system; no folder here completes them.
bool HasDriveLetter(const QString& target) {
  return target.size() >= 2 && target.at(1) == QLatin1Char(':') && target.at(0).isLetter() &&
         target.at(0).unicode() < 0x80;
}

// Joined by hand: QDir and QFileInfo take a name starting with ":" for a Qt resource.
QString Against(const QString& folder, const QString& path) {
  if (path.startsWith(QLatin1Char('/')) || folder.isEmpty()) return path;
  return QDir::cleanPath(folder + QLatin1Char('/') + path);
}

// The folder of a file named absolutely or from the working folder, also for a name such as
// ":list.pla".
QString FolderOf(const QString& path) { return FolderPart(AbsolutePathIn(CurrentFolder(), path)); }

// Where the entry's file is: relative to the playlist's folder, and written with backslashes by
// a player on another system when no file has the name as written.
QString LocatedTarget(const QString& target, const QString& playlistFolder) {
  if (target.contains(QLatin1String("://")) || HasDriveLetter(target)) return target;
  if (playlistFolder.isEmpty() && !target.startsWith(QLatin1Char('/'))) return target;
  const QString asWritten = Against(playlistFolder, target);
  if (!target.contains(QLatin1Char('\\')) || PathExists(asWritten)) return asWritten;
  QString slashed = target;
  slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString located = Against(playlistFolder, slashed);
  return PathExists(located) ? located : asWritten;
}
}  // namespace

PlaylistDialect DialectForChosenFile(const QString& path) {
  return path.endsWith(QLatin1String("pla"), Qt::CaseSensitive) ? PlaylistDialect::Pla
                                                                : PlaylistDialect::M3u;
}

PlaylistFileContent ParsePlaylistLines(const QStringList& lines, PlaylistDialect dialect,
                                       const QString& playlistFolder) {
  PlaylistFileContent content;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // A byte-order mark at the start of the file is already gone (an "#EXTM3U" behind it would
    // otherwise become an entry); any other is part of its line.
    const QString& line = lines[i];
    if (!IsEntryLine(line, dialect)) continue;
    if (content.entries.size() >= kPlaylistCapacity) {
      ++content.entriesLeftOut;
      continue;
    }
    const std::optional<QString> exact = ExactPath(line);
    const QString target = exact ? *exact : LocatedTarget(line, playlistFolder);
    content.entries.append({EntryName(target), target});
  }
  return content;
}

std::optional<PlaylistFileContent> ReadPlaylistFile(const QString& path, PlaylistDialect dialect) {
  const std::optional<QStringList> lines = ReadTextLines(path, kLargestPlaylistFile);
  if (!lines) {
    qCWarning(lcPlaylist).noquote()
        << "The playlist" << PrintableFileName(path)
        << "could not be read: it is missing, no regular file, unreadable or over"
        << kLargestPlaylistFile << "bytes";
    return std::nullopt;
  }
  PlaylistFileContent content = ParsePlaylistLines(*lines, dialect, FolderOf(path));
  if (content.entriesLeftOut > 0)
    qCWarning(lcPlaylist).noquote()
        << "The playlist" << PrintableFileName(path) << "has" << content.entriesLeftOut
        << "entries past the" << kPlaylistCapacity << "the list holds; they are left out";
  return content;
}

QStringList PlaylistFileLines(const PlaylistState& m) {
  QStringList lines;
  for (int i = 0; i < kPlaylistCapacity; ++i) {
    if (m.PlaylistPaths[i].isEmpty()) break;
    lines.append(WrittenLine(m.PlaylistPaths[i]));
  }
  return lines;
}

bool WritePlaylistFile(const QString& path, const PlaylistState& m) {
  if (path.isEmpty()) return false;
  // Written beside and renamed over the old file, so a failed write keeps the earlier list.
  return WriteTextLines(path, PlaylistFileLines(m), true);
}

void ReplacePlaylistEntries(PlaylistState& m, const QList<PlaylistFile>& entries) {
  const int n = static_cast<int>(std::min<qsizetype>(entries.size(), kPlaylistCapacity));
  for (int i = 0; i < kPathSlots; ++i) m.PlaylistPaths[i] = i < n ? entries[i].target : QString();
  for (int i = 0; i < kNameSlots; ++i) m.PlaylistNames[i] = i < n ? entries[i].name : QString();
  m.PlaylistCount = n;
}
