/*
 * Looks up section/key in the per-user store; the fallback replaces only a missing entry, not one
 * stored empty.
 */
#include "platform/UserSettingsStore.h"

#include <QSettings>

QString ReadUserSetting(const QString& section, const QString& key, const QString& fallback) {
  QSettings store(QStringLiteral("QUARVELINE"), QStringLiteral("quarveline"));
  const QVariant value = store.value(section + QLatin1Char('/') + key);
  return value.isValid() ? value.toString() : fallback;
}
