#include "playback/EngineTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>
#include <sys/stat.h>

#include "platform/FileNames.h"
#include "platform/FileUrl.h"

QString TargetScheme(const QString& target) {
  // RFC 3986 scheme syntax; a path such as "my files://x" has none.
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*)://"));
  const auto match = scheme.match(target);
  return match.hasMatch() ? match.captured(1).toLower() : QString();
}

namespace {
EngineLoad Refused(const char* why) {
  return {EngineLoad::Kind::Refused, {}, {}, QString::fromLatin1(why)};
}

EngineLoad LocalFile(const QString& path, const QString& workingFolder) {
  // Joined by hand: QDir and QFileInfo take a name starting with ":" for a Qt resource.
  // QDir::cleanPath, pure text, keeps the result absolute; "-" or "--x" become "/folder/-".
  const QString absolute = QDir::cleanPath(
      path.startsWith(QLatin1Char('/')) ? path : workingFolder + QLatin1Char('/') + path);
  // Only a regular file or a folder (after links): a device, a pipe or /dev/stdin would have the
  // engine read the program's own input or wait on it.
  if (!absolute.startsWith(QLatin1Char('/'))) return Refused("the name is not a path");
  struct stat info {};
  if (::stat(FileNameBytes(absolute).constData(), &info) != 0)
    return Refused("no such file (or it cannot be reached)");
  if (!(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)))
    return Refused("not a regular file (a device, a pipe or a socket)");
  return {EngineLoad::Kind::LocalFile, absolute, {}, {}};
}

EngineLoad CdTrack(const QString& target, const QString& opticalDrive) {
  static const QRegularExpression form(QStringLiteral("^wmpcd://0/([0-9]{1,2})$"),
                                       QRegularExpression::CaseInsensitiveOption);
  const auto match = form.match(target);
  if (!match.hasMatch()) return Refused("not an audio-CD track (wmpcd://0/NN)");
  if (opticalDrive.isEmpty() || opticalDrive.contains(QLatin1Char(',')))
    return Refused("no optical drive");
  const int track = match.captured(1).toInt();
  if (track < 1) return Refused("there is no track 0");
  // libmpv shows the disc's tracks as chapters counted from 1. An end chapter past the last one
  // has no start time, so the last track plays to the end of the disc.
  return {EngineLoad::Kind::CdTrack,
          QStringLiteral("cdda://"),
          QStringLiteral("cdrom-device=%1,start=#%2,end=#%3")
              .arg(opticalDrive)
              .arg(track)
              .arg(track + 1),
          {}};
}
}  // namespace

EngineLoad EngineLoadFor(const QString& target, const QString& workingFolder,
                         const QString& opticalDrive) {
  // libmpv takes C strings: a NUL would cut the target short.
  if (target.isEmpty()) return Refused("nothing is named");
  if (target.contains(QChar(u'\0'))) return Refused("the name holds a NUL");
  const QString scheme = TargetScheme(target);
  if (scheme.isEmpty()) return LocalFile(target, workingFolder);
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
    // A URL holds no control character; a line break would end the request line early.
    if (HasControlCharacter(target)) return Refused("the URL holds a control character");
    return {EngineLoad::Kind::Stream, scheme + target.mid(scheme.size()), {}, {}};
  }
  if (scheme == QLatin1String("wmpcd")) return CdTrack(target, opticalDrive);
  if (scheme == QLatin1String("file")) {
    // A decoded control character is refused with the NUL: no such name comes from a sound URL.
    const std::optional<QString> path = FileUrlPath(target);
    if (!path) return Refused("not a URL of a local file");
    if (HasControlCharacter(*path)) return Refused("the name holds a control character");
    return LocalFile(*path, workingFolder);
  }
  return Refused("the protocol is not one the player opens");
}
