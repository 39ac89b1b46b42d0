/*
 * Carries file names between bytes and strings, and asks the system about paths with POSIX calls
 * on a name's exact bytes. Names that come back from the system pass through FileNameText, so they
 * can be handed to the other functions here unchanged. Joining and cutting paths is text work
 * without the disk. Failures come back as plain values, such as Missing, false, an empty list or
 * the root folder.
 */
#include "platform/FileNames.h"

#include <QDir>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TextFile.h"

// The same escape as the text files' reader, so that a name read from a playlist is the name the
// folder listing gives.
QString FileNameText(const QByteArray& bytes) { return DecodeKeepingBytes(bytes); }
QByteArray FileNameBytes(const QString& name) { return EncodeKeepingBytes(name); }

QString PrintableFileName(const QString& name) {
  QString shown;
  shown.reserve(name.size());
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name.at(i).unicode();
    const bool afterHigh = i > 0 && name.at(i - 1).isHighSurrogate();
    // A lone U+DCE9 stands for the byte 0xE9 and shows as "\xe9". After a high surrogate the same
    // unit is half of a real character and stays.
    if (c >= 0xDC80 && c <= 0xDCFF && !afterHigh)
      shown += QStringLiteral("\\x%1").arg(c - 0xDC00, 2, 16, QLatin1Char('0'));
    else
      shown += name.at(i);
  }
  return shown;
}

PathKind KindOfPath(const QString& path) {
  // A NUL would end the C string early, and stat would answer for a shorter path.
  if (path.isEmpty() || path.contains(QChar(u'\0'))) return PathKind::Missing;
  struct stat info {};
  if (::stat(FileNameBytes(path).constData(), &info) != 0) return PathKind::Missing;
  if (S_ISREG(info.st_mode)) return PathKind::File;
  if (S_ISDIR(info.st_mode)) return PathKind::Folder;
  return PathKind::Other;
}

bool IsReadablePath(const QString& path) {
  return !path.contains(QChar(u'\0')) && ::access(FileNameBytes(path).constData(), R_OK) == 0;
}

FileVersion VersionOfFile(const QString& path) {
  struct stat info {};
  if (path.contains(QChar(u'\0')) || ::stat(FileNameBytes(path).constData(), &info) != 0 ||
      !S_ISREG(info.st_mode))
    return {};
  // Widened to 64 bits before multiplying; 2 s and 5 ns give 2000000005.
  return {info.st_size, qint64{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
}

QString CurrentFolder() {
  // With a null buffer getcwd allocates the space itself, hence the release by free.
  std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
  return folder ? FileNameText(folder.get()) : QDir::rootPath();
}

QString AbsolutePathIn(const QString& folder, const QString& name) {
  if (name.startsWith(QLatin1Char('/'))) return QDir::cleanPath(name);
  return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

QString FolderPart(const QString& absolutePath) {
  const qsizetype cut = absolutePath.lastIndexOf(QLatin1Char('/'));
  // "/a/b" gives "/a"; for "/a" the cut is 0 and the root remains.
  return cut <= 0 ? QStringLiteral("/") : absolutePath.left(cut);
}

QStringList FolderNames(const QString& folder, ListedKind kind) {
  QStringList names;
  DIR* dir = ::opendir(FileNameBytes(folder).constData());
  if (!dir) return names;
  // The descriptor belongs to `dir` and is closed by closedir, not separately.
  const int fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0) continue;
    struct stat info {};
    // Looked up relative to the open folder. The flag 0 follows links, so a link to a file counts
    // as a file and a dangling one is skipped.
    if (::fstatat(fd, name, &info, 0) != 0) continue;
    if (kind == ListedKind::Files ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode))
      names.append(FileNameText(name));
  }
  ::closedir(dir);
  return names;
}
