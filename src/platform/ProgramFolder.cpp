/*
 * Decides which folder holds the program's settings and tips, and builds and splits paths.
 * ProgramFolder gathers facts from the environment and the disk, ChooseProgramFolder turns them
 * into a folder without touching the disk, and PreparePerUserFolder runs only when the choice
 * differs from the executable's folder. Nothing is cached, so each call looks again.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

#include "platform/InstallLayout.h"

namespace {
// access() rather than the permission bits: it also answers for read-only mounts and ACLs.
bool IsWritableFolder(const QString& folder) {
  return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}
}  // namespace

QString ChooseProgramFolder(const ProgramFolderFacts& facts) {
  if (!facts.homeOverride.isEmpty()) return QDir::cleanPath(facts.homeOverride);
  // Root can write /usr/bin and a user can write ~/.local/bin, yet neither wants settings there.
  const bool installed = !facts.executableFolderWritable || facts.installedDataPresent;
  // Without a user data folder the join below would give "/quarveline" at the root, so even an
  // installed copy falls back to the executable's folder.
  if (!installed || facts.userDataFolder.isEmpty()) return facts.executableFolder;
  return JoinPath(QDir::cleanPath(facts.userDataFolder), QStringLiteral("quarveline"));
}

bool PreparePerUserFolder(const QString& folder, const QString& installedTipsFile) {
  if (QFileInfo(folder).isDir()) return true;
  if (!QDir().mkpath(folder)) return false;
  // The copy's result is not checked: missing tips still leave a usable folder.
  if (QFileInfo::exists(installedTipsFile))
    QFile::copy(installedTipsFile, JoinPath(folder, TipsFileName()));
  return true;
}

QString InstalledDataFolder(const QString& executableFolder) {
  return QDir::cleanPath(JoinPath(executableFolder, QString::fromUtf8(kDataFolderFromExecutable)));
}

QString ProgramFolder() {
  ProgramFolderFacts facts;
  facts.homeOverride = qEnvironmentVariable("QUARVELINE_HOME");
  // With an override the other facts stay unset and no folder is made.
  if (!facts.homeOverride.isEmpty()) return ChooseProgramFolder(facts);
  facts.executableFolder = QCoreApplication::applicationDirPath();
  facts.executableFolderWritable = IsWritableFolder(facts.executableFolder);
  const QString installedTips =
      JoinPath(InstalledDataFolder(facts.executableFolder), TipsFileName());
  facts.installedDataPresent = QFileInfo::exists(installedTips);
  facts.userDataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  const QString folder = ChooseProgramFolder(facts);
  if (folder != facts.executableFolder) PreparePerUserFolder(folder, installedTips);
  return folder;
}

QString TipsFileName() { return QStringLiteral("TIPOFDAY.TXT"); }

QString JoinPath(const QString& folder, const QString& name) {
  if (folder.endsWith(QDir::separator()) || folder.endsWith(QLatin1Char('/'))) return folder + name;
  return folder + QDir::separator() + name;
}

QString NameAfterLastSeparator(const QString& path) {
  if (path.contains(QLatin1String("://"))) return path;
  const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
  // "/a/b.txt" gives "b.txt"; a path ending in "/" gives an empty name.
  return cut < 0 ? path : path.mid(cut + 1);
}
