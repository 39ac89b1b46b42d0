#pragma once
#include <QString>

// The facts that decide where the program keeps its settings and tips.
struct ProgramFolderFacts {
  QString homeOverride;      // QUARVELINE_HOME, empty when unset
  QString executableFolder;  // the folder that holds the executable
  bool executableFolderWritable = true;
  bool installedDataPresent = false;  // the installed data folder sits beside it (<prefix>/share)
  QString userDataFolder;             // $XDG_DATA_HOME, normally ~/.local/share
};

// QUARVELINE_HOME wins; an installed copy (its folder not writable, or laid out as an install)
// uses a per-user folder; any other copy keeps its files beside the executable.
QString ChooseProgramFolder(const ProgramFolderFacts& facts);

// Makes the per-user folder if it does not exist yet and, only then, copies the installed tips
// into it, so that tips the user edited or deleted are never replaced. False when the folder
// cannot be made.
bool PreparePerUserFolder(const QString& folder, const QString& installedTipsFile);

// The installed data folder for an executable in the install layout (e.g. /usr/share/quarveline
// for /usr/bin), derived from the install prefix relative to the executable.
QString InstalledDataFolder(const QString& executableFolder);

// The program folder of this run: the folder that holds the executable, the folder named by
// QUARVELINE_HOME, or for an installed copy the per-user folder, made on first use.
QString ProgramFolder();

QString TipsFileName();

// A folder and a name joined by the separator; a folder that already ends in it (a root) gets
// none added.
QString JoinPath(const QString& folder, const QString& name);

// The part after the last separator; a URL ("scheme://...") is a name as a whole.
QString NameAfterLastSeparator(const QString& path);
