#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// What the program's own arguments ask for. Only --help and --version are options; every other
// argument is a name to open.
struct ParsedCommandLine {
  enum class Action {
    Run,      // open the names, if any
    Help,     // print `output` and exit
    Version,  // print `output` and exit
    Error,    // an unknown option: print `output` to the error stream and exit with failure
  };
  Action action = Action::Run;
  QString output;
  QStringList names;  // as given, in order
};

// `arguments` starts with the program's own path, as QCoreApplication::arguments() does.
ParsedCommandLine ParseCommandLine(const QStringList& arguments);

// The old program's command-line text: each argument in double quotes, joined by one space; no
// arguments give the empty text.
QString CommandLineText(const QStringList& arguments);

// A name is a playlist when its command-line text passes the old test (the three characters
// before the last are "pla") or it ends in ".pla" or ".m3u" in any case.
bool IsPlaylistName(const QString& name);
// An .m3u file skips its "#" directive lines; any other playlist reads every non-empty line.
bool IsM3uName(const QString& name);

// One name of the command line, as found on disk.
struct NamedFile {
  enum class Kind {
    Media,     // an existing file that is not a playlist: it plays
    Playlist,  // an existing .pla or .m3u file: its entries play
    Folder,    // an existing folder: the browser shows it
    Missing,   // nothing of that name exists
  };
  Kind kind = Kind::Missing;
  QString path;   // absolute and clean (Missing: empty)
  QString given;  // the argument as given
};

// Relative names are taken against workingFolder (the folder the program was started in);
// "file://" URLs of local files name those files.
QList<NamedFile> FindNamedFiles(const QStringList& names, const QString& workingFolder);

// "The file NAME could not be found."
QString NotFoundMessage(const QString& given);
