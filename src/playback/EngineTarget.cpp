#include "playback/EngineTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>
#include <sys/stat.h>

#include "playback/FileUrl.h"

QString TargetScheme(const QString& target) {
  // RFC 3986 scheme syntax; a path such as "my files://x" has none.
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*)://"));
  const auto match = scheme.match(target);
  return match.hasMatch() ? match.captured(1).toLower() : QString();
}

namespace {
EngineLoad Refused() { return {}; }

EngineLoad LocalFile(const QString& path, const QString& workingFolder) {
  // Joined by hand: QDir and QFileInfo take a name starting with ":" for a Qt resource.
  // QDir::cleanPath, pure text, keeps the result absolute; "-" or "--x" become "/folder/-".
  const QString absolute = QDir::cleanPath(
      path.startsWith(QLatin1Char('/')) ? path : workingFolder + QLatin1Char('/') + path);
  // Only a regular file or a folder (after links): a device, a pipe or /dev/stdin would have the
  // engine read the program's own input or wait on it.
  struct stat info {};
  if (!absolute.startsWith(QLatin1Char('/')) ||
      ::stat(QFile::encodeName(absolute).constData(), &info) != 0 ||
      !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)))
    return Refused();
  return {EngineLoad::Kind::LocalFile, absolute, {}};
}

EngineLoad CdTrack(const QString& target, const QString& opticalDrive) {
  static const QRegularExpression form(QStringLiteral("^wmpcd://0/([0-9]{1,2})$"),
                                       QRegularExpression::CaseInsensitiveOption);
  const auto match = form.match(target);
  if (!match.hasMatch() || opticalDrive.isEmpty() || opticalDrive.contains(QLatin1Char(',')))
    return Refused();
  const int track = match.captured(1).toInt();
  if (track < 1) return Refused();
  // libmpv shows the disc's tracks as chapters counted from 1. An end chapter past the last one
  // has no start time, so the last track plays to the end of the disc.
  return {EngineLoad::Kind::CdTrack, QStringLiteral("cdda://"),
          QStringLiteral("cdrom-device=%1,start=#%2,end=#%3")
              .arg(opticalDrive)
              .arg(track)
              .arg(track + 1)};
}
}  // namespace

EngineLoad EngineLoadFor(const QString& target, const QString& workingFolder,
                         const QString& opticalDrive) {
  // libmpv takes C strings: a NUL would cut the target short.
  if (target.isEmpty() || target.contains(QChar(u'\0'))) return Refused();
  const QString scheme = TargetScheme(target);
  if (scheme.isEmpty()) return LocalFile(target, workingFolder);
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
    // A URL holds no control character; a line break would end the request line early.
    if (HasControlCharacter(target)) return Refused();
    return {EngineLoad::Kind::Stream, scheme + target.mid(scheme.size()), {}};
  }
  if (scheme == QLatin1String("wmpcd")) return CdTrack(target, opticalDrive);
  if (scheme == QLatin1String("file")) {
    // A decoded control character is refused with the NUL: no such name comes from a sound URL.
    const std::optional<QString> path = FileUrlPath(target);
    if (!path || HasControlCharacter(*path)) return Refused();
    return LocalFile(*path, workingFolder);
  }
  return Refused();
}
