#pragma once
#include <QString>

// The folder that holds the executable, or the folder named by QUARVELINE_HOME.
QString ProgramFolder();

// A folder and a name joined by the separator; a folder that already ends in it (a root) gets
// none added.
QString JoinPath(const QString& folder, const QString& name);

// The part after the last separator; a URL ("scheme://...") is a name as a whole.
QString NameAfterLastSeparator(const QString& path);
