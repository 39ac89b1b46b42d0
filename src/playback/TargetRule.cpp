#include "playback/TargetRule.h"

#include "platform/ProgramFolder.h"

bool IsCdTrackName(const QString& fileName) { return fileName.endsWith(QLatin1String("cda")); }

QString CdTrackTarget(const QString& fileName) {
  // A name shorter than six characters has fewer digits to give; take what stands there.
  const qsizetype from = fileName.size() - 6;
  const QString digits =
      from >= 0 ? fileName.mid(from, 2) : fileName.left(qMax<qsizetype>(0, fileName.size() - 4));
  return QStringLiteral("wmpcd://0/") + digits;
}

QString TargetFor(const QString& folder, const QString& fileName) {
  if (IsCdTrackName(fileName)) return CdTrackTarget(fileName);
  return JoinPath(folder, fileName);
}
