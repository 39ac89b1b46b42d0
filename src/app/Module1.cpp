/*
 * Builds the product title from the version text fixed at build time.
 */
#include "app/Module1.h"

#include "app/Version.h"

QString VersionText() { return QStringLiteral(QUARVELINE_VERSION_TEXT); }

QString ProductTitle() { return QStringLiteral("QUARVELINE Media Player v ") + VersionText(); }
