/*
 * Turns the program's arguments into an action and a list of names, and those names into files
 * found on disk. ParseCommandLine separates options from names; FindNamedFiles then makes each
 * name a local absolute path, looks up what it is and asks IsPlaylistName about files. Nothing
 * here prints, exits or keeps state: texts and results go back to the caller, who acts on them.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QUrl>

#include "app/Module1.h"
#include "platform/FileNames.h"
#include "platform/FileUrl.h"
#include "platform/NamePatterns.h"

namespace {
constexpr qsizetype kExtensionLength = 4;

bool EndsWithExtension(const QString& name, const char* extension) {
  return name.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

// A "file:" URL as a path; any other text stays as it is.
QString LocalName(const QString& given) {
  // The scheme is matched in any case, so "FILE:" works too.
  if (!given.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) return given;
  // Decoded byte for byte: a name that is no UTF-8 stays that name.
  if (const std::optional<QString> path = FileUrlPath(given)) return *path;
  // Reached when FileUrlPath gives no path. What QUrl cannot read as a local file either is looked
  // up as an ordinary name.
  const QUrl url(given);
  return url.isValid() && url.isLocalFile() ? url.toLocalFile() : given;
}
}  // namespace

ParsedCommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "QUARVELINE Media Player. Plays the media files named, or loads the .pla or .m3u playlist "
      "named; several files fill the playlist."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Displays version information."));
  parser.addOption(version);
  parser.addPositionalArgument(QStringLiteral("files"),
                               QStringLiteral("Media files, a playlist file or a folder."),
                               QStringLiteral("[files...]"));

  ParsedCommandLine parsed;
  // parse() only reports, whereas process() would print and end the program itself. On an error
  // names stays empty.
  if (!parser.parse(arguments)) {
    parsed.action = ParsedCommandLine::Action::Error;
    parsed.output = parser.errorText() + QLatin1Char('\n') + parser.helpText();
    return parsed;
  }
  // Help wins when both options are given. The names are filled in even then, so the caller must
  // look at action first.
  if (parser.isSet(help)) {
    parsed.action = ParsedCommandLine::Action::Help;
    parsed.output = parser.helpText();
  } else if (parser.isSet(version)) {
    parsed.action = ParsedCommandLine::Action::Version;
    parsed.output = QStringLiteral("QUARVELINE Media Player ") + VersionText() + QLatin1Char('\n');
  }
  parsed.names = parser.positionalArguments();
  return parsed;
}

QString CommandLineText(const QStringList& arguments) {
  QStringList quoted;
  for (const QString& a : arguments) quoted.append(QLatin1Char('"') + a + QLatin1Char('"'));
  return quoted.join(QLatin1Char(' '));
}

bool IsPlaylistName(const QString& name) {
  const QString a = CommandLineText({name});
  // The closing quote is the last character: for song.pla the text ends in pla", and the three
  // characters from size - 4 are "pla". This test is case-sensitive and needs no dot, so "xpla"
  // passes too. An empty name gives two quotes, too short for it.
  if (a.size() >= kExtensionLength && a.mid(a.size() - kExtensionLength, 3) == QLatin1String("pla"))
    return true;
  return IsPlaylistFileName(name);
}

bool IsM3uName(const QString& name) { return EndsWithExtension(name, ".m3u"); }

// Gives one entry for each name, in the same order and with duplicates kept.
QList<NamedFile> FindNamedFiles(const QStringList& names, const QString& workingFolder) {
  QList<NamedFile> found;
  for (const QString& given : names) {
    NamedFile file;
    file.given = given;
    const QString local = LocalName(given);
    // By hand: QFileInfo takes a relative ":name" for a resource and converts names lossily.
    const QString absolute = local.isEmpty() ? QString() : AbsolutePathIn(workingFolder, local);
    const PathKind kind = KindOfPath(absolute);
    // When nothing is found, kind and path keep their defaults, Missing and empty; only given is
    // set.
    if (kind != PathKind::Missing) {
      file.path = absolute;
      if (kind == PathKind::Folder)
        file.kind = NamedFile::Kind::Folder;
      else
        file.kind = IsPlaylistName(file.path) ? NamedFile::Kind::Playlist : NamedFile::Kind::Media;
    }
    found.append(file);
  }
  return found;
}

QString NotFoundMessage(const QString& given) {
  return QStringLiteral("The file %1 could not be found.").arg(given);
}
