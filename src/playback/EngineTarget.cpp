#include "playback/EngineTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

QString TargetScheme(const QString& target) {
  // RFC 3986 scheme syntax; a path such as "my files://x" has none.
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*)://"));
  const auto match = scheme.match(target);
  return match.hasMatch() ? match.captured(1).toLower() : QString();
}

namespace {
EngineLoad Refused() { return {}; }

EngineLoad LocalFile(const QString& path, const QString& workingFolder) {
  // QDir::cleanPath keeps the result absolute; "-" or "--x" become "/folder/-" and "/folder/--x".
  return {EngineLoad::Kind::LocalFile, QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path)), {}};
}

EngineLoad CdTrack(const QString& target, const QString& opticalDrive) {
  static const QRegularExpression form(QStringLiteral("^wmpcd://0/([0-9]{1,2})$"),
                                       QRegularExpression::CaseInsensitiveOption);
  const auto match = form.match(target);
  if (!match.hasMatch() || opticalDrive.isEmpty() || opticalDrive.contains(QLatin1Char(','))) return Refused();
  const int track = match.captured(1).toInt();
  if (track < 1) return Refused();
  // libmpv shows the disc's tracks as chapters counted from 1. An end chapter past the last one
  // has no start time, so the last track plays to the end of the disc.
  return {EngineLoad::Kind::CdTrack, QStringLiteral("cdda://"),
          QStringLiteral("cdrom-device=%1,start=#%2,end=#%3").arg(opticalDrive).arg(track).arg(track + 1)};
}
}  // namespace

EngineLoad EngineLoadFor(const QString& target, const QString& workingFolder, const QString& opticalDrive) {
  // libmpv takes C strings: a NUL would cut the target short.
  if (target.isEmpty() || target.contains(QChar(u'\0'))) return Refused();
  const QString scheme = TargetScheme(target);
  if (scheme.isEmpty()) return LocalFile(target, workingFolder);
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
    return {EngineLoad::Kind::Stream, scheme + target.mid(scheme.size()), {}};
  if (scheme == QLatin1String("wmpcd")) return CdTrack(target, opticalDrive);
  if (scheme == QLatin1String("file")) {
    // Only a plain local file; a host other than this one would need a protocol of its own.
    const QUrl url(target);
    const QString host = url.host();
    if (!url.isValid() || !(host.isEmpty() || host == QLatin1String("localhost"))) return Refused();
    const QString path = url.path();
    if (path.isEmpty() || url.hasQuery() || url.hasFragment()) return Refused();
    return LocalFile(path, workingFolder);
  }
  return Refused();
}
