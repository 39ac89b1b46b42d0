#pragma once
#include <QString>

// One value of the per-user settings store (organisation "QUARVELINE", application
// "quarveline"), or fallback when it does not exist. The program never writes the store.
QString ReadUserSetting(const QString& section, const QString& key, const QString& fallback);
