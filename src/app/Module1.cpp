#include "app/Module1.h"

Module1 Module;

QString VersionText() {
  return QStringLiteral("%1.%2.%3")
      .arg(QUARVELINE_VERSION_MAJOR)
      .arg(QUARVELINE_VERSION_MINOR)
      .arg(QUARVELINE_VERSION_PATCH);
}

QString ProductTitle() { return QStringLiteral("QUARVELINE Media Player v ") + VersionText(); }
