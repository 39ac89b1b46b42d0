#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// File names are bytes on Linux. These two carry them between the file system (and libmpv, the
// command line, URLs) and the program's strings: UTF-8, and each byte that is no valid UTF-8 as
// the lone surrogate U+DC00 + byte, so that a name made on another system comes back exactly.
// Every other place goes through them, never through QFile::encodeName or the locale's codec.
QString FileNameText(const QByteArray& bytes);
QByteArray FileNameBytes(const QString& name);
// For the log and messages: each byte that is no UTF-8 as "\xNN", so that the name shows as it is.
QString PrintableFileName(const QString& name);

// What is at a path, links followed. Qt's file classes cannot be used for these: they convert the
// name lossily and take a name starting with ":" for a resource.
enum class PathKind { Missing, File, Folder, Other };
PathKind KindOfPath(const QString& path);
inline bool PathExists(const QString& path) { return KindOfPath(path) != PathKind::Missing; }
inline bool IsFilePath(const QString& path) { return KindOfPath(path) == PathKind::File; }
inline bool IsFolderPath(const QString& path) { return KindOfPath(path) == PathKind::Folder; }
bool IsReadablePath(const QString& path);

// A regular file as it is on disk now: a changed file is another version. bytes is -1 when no
// regular file is there.
struct FileVersion {
  qint64 bytes = -1;
  qint64 modifiedNs = 0;
  bool operator==(const FileVersion&) const = default;
};
FileVersion VersionOfFile(const QString& path);

// The working folder, as the file system names it.
QString CurrentFolder();
// `name` against `folder` when relative, cleaned ("." and ".." taken out), by text alone.
QString AbsolutePathIn(const QString& folder, const QString& name);
// The folder an absolute path names its last part in ("/" for a name at the root).
QString FolderPart(const QString& absolutePath);

// The names in a folder (not "." or ".."), unsorted; hidden ones too. Empty when it cannot be read.
enum class ListedKind { Files, Folders };
QStringList FolderNames(const QString& folder, ListedKind kind);
