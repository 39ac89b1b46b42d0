#include "playback/MetafileTarget.h"

#include <QFileInfo>

#include "platform/FileNames.h"
#include "platform/OpticalDrive.h"
#include "playback/AsxFile.h"

EngineLoad MetafileLoadFor(const QString& metafilePath) {
  const std::optional<QStringList> references = ReadAsxReferences(metafilePath);
  if (!references) return {};
  const QString folder = QFileInfo(metafilePath).absolutePath();
  for (const QString& href : *references) {
    const bool cd = TargetScheme(href) == QLatin1String("wmpcd");
    EngineLoad load = EngineLoadFor(href, folder, cd ? FirstOpticalDrive() : QString());
    if (load.kind == EngineLoad::Kind::Refused) continue;
    if (load.kind == EngineLoad::Kind::LocalFile &&
        (IsMetafileName(load.url) || !IsFilePath(load.url)))
      continue;
    return load;
  }
  return {};
}
