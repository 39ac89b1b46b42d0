#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

QString ProgramFolder() {
  const QString home = qEnvironmentVariable("QUARVELINE_HOME");
  if (!home.isEmpty()) return QDir::cleanPath(home);
  return QCoreApplication::applicationDirPath();
}

QString JoinPath(const QString& folder, const QString& name) {
  if (folder.endsWith(QDir::separator()) || folder.endsWith(QLatin1Char('/'))) return folder + name;
  return folder + QDir::separator() + name;
}

QString NameAfterLastSeparator(const QString& path) {
  if (path.contains(QLatin1String("://"))) return path;
  const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
  return cut < 0 ? path : path.mid(cut + 1);
}
