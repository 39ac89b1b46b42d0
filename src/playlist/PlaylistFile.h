#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "playlist/Playlist.h"

struct PlaylistState;

// Playlist files: one target per line, written with CR LF, no header. How the lines read back
// depends on the dialect.
enum class PlaylistDialect {
  Pla,          // every line that is not empty
  M3u,          // also skips lines that begin with "#" (extended-M3U directives)
  CommandLine,  // the file named at start-up: every line that is not empty
};

// The dialect of a chosen file: "pla" as its last three characters (case-sensitive), else m3u.
PlaylistDialect DialectForChosenFile(const QString& path);

struct PlaylistFileContent {
  QList<PlaylistFile> entries;  // at most the playlist's capacity, in file order
  int entriesLeftOut = 0;       // entry lines beyond the capacity
};

// The entries of a file's lines. A target is kept as read, except a file:// URL whose absolute path
// holds a line break or a backslash, which is exactly that path, and a relative path, which is
// taken against playlistFolder (the playlist file's folder, as every playlist format means it;
// none: kept as read). Any other path with backslashes whose file does not exist as written is
// tried with "/" in their place. URLs and
// drive-letter paths stay as read. The name is the part of the target after the last separator
// (a URL whole), or the whole target when that part is empty.
PlaylistFileContent ParsePlaylistLines(const QStringList& lines, PlaylistDialect dialect,
                                       const QString& playlistFolder = QString());

// Reads a playlist file, relative entries taken against its folder; nullopt when it cannot be
// opened. The file is closed on return.
std::optional<PlaylistFileContent> ReadPlaylistFile(const QString& path, PlaylistDialect dialect);

// The lines a save writes: the targets up to the first empty slot, each so that it reads back the
// same: an absolute path with a line break or a backslash as a percent-encoded file:// URL.
QStringList PlaylistFileLines(const PlaylistState& m);

// Replaces the file's content with the playlist; false when it cannot be written, and then any
// earlier content is left as it was.
bool WritePlaylistFile(const QString& path, const PlaylistState& m);

// Puts read entries in place of the whole list: targets and names in slots 0..n-1, every later
// slot empty, PlaylistCount n. The place in the list and the shuffle pass are left alone.
void ReplacePlaylistEntries(PlaylistState& m, const QList<PlaylistFile>& entries);
