#pragma once
#include <QString>
#include <QStringList>

struct Settings;

// The settings file "save.vqx" in the program's folder: 179 lines, one value per line, read once
// at start-up.
QString SettingsFilePath();

// Reads the file into settings over the defaults already there. An empty file is a success
// that changes nothing. A file that cannot be opened, is no regular file, is larger than 179 lines
// of a path each, ends before its last line, or holds no number on line 7, 9, 11 or 12 shows the
// first-run message and returns false; what was read before the failure stays, and a damaged
// regular file is first copied to "save.vqx.bak".
bool ReadSettingsFile(Settings& settings);
// The lines of a file read into s and normalised; false when they end early or a number is
// missing, keeping what came before.
bool ParseSettingsLines(const QStringList& lines, Settings& s);
// The 179 lines a write stores for s.
QStringList SettingsFileLines(const Settings& s);
// Replaces the file with the 179 lines of settings; a failed write leaves the old file and, when
// `error` is given, says why there.
bool WriteSettingsFile(const Settings& settings, QString* error = nullptr);
// Leaves an empty file.
bool ClearSettingsFile(QString* error = nullptr);
// What the user is told when the file could not be written at exit.
QString SettingsNotSavedMessage(const QString& folder, const QString& reason);

// Brings values read from a hand-edited or damaged file inside the ranges that their users rely
// on, and closes gaps in the skin list. Lines kept as text keep their text.
void NormaliseSettings(Settings& settings);
