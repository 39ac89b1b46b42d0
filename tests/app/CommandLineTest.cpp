/*
 * Checks how the program's arguments become an action, a list of names and a text to print, and
 * which names count as playlists. ParseCommandLine gets the program's own name first, as in argv,
 * and leaves it out of the names, while CommandLineText takes the arguments alone.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {
using Action = ParsedCommandLine::Action;

TEST(CommandLine, OptionsAndNames) {
  struct Case {
    QStringList arguments;  // after the program's path
    Action action;
    QStringList names;
  };
  const QList<Case> cases = {
      {{}, Action::Run, {}},
      {{QStringLiteral("/m/a.mp3"), QStringLiteral("b c.wav")},
       Action::Run,
       {QStringLiteral("/m/a.mp3"), QStringLiteral("b c.wav")}},
      {{QStringLiteral("--version")}, Action::Version, {}},
      {{QStringLiteral("-v")}, Action::Version, {}},
      {{QStringLiteral("--help")}, Action::Help, {}},
      {{QStringLiteral("-h")}, Action::Help, {}},
      {{QStringLiteral("--"), QStringLiteral("-odd name.mp3")},
       Action::Run,
       {QStringLiteral("-odd name.mp3")}},  // a name that looks like an option
      {{QStringLiteral("--bogus")}, Action::Error, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
    const ParsedCommandLine parsed =
        ParseCommandLine(QStringList{QStringLiteral("quarveline")} + c.arguments);
    EXPECT_EQ(parsed.action, c.action);
    // Rows for the other actions leave the names empty without claiming anything about them, so
    // they are compared for Run alone.
    if (c.action == Action::Run) {
      EXPECT_EQ(parsed.names, c.names);
    }
  }
  EXPECT_EQ(ParseCommandLine({QStringLiteral("quarveline"), QStringLiteral("--version")}).output,
            QStringLiteral("QUARVELINE Media Player 4.0.0\n"));
  EXPECT_TRUE(ParseCommandLine({QStringLiteral("quarveline"), QStringLiteral("--help")})
                  .output.contains(QStringLiteral("--version")));
  EXPECT_TRUE(ParseCommandLine({QStringLiteral("quarveline"), QStringLiteral("--bogus")})
                  .output.contains(QStringLiteral("bogus")));
}

TEST(CommandLine, TheOldTextIsEachArgumentQuotedAndJoinedByOneSpace) {
  // No arguments give an empty text. An argument gets its quotes even when it has no space in it,
  // as "a" and "b" show below.
  EXPECT_EQ(CommandLineText({}), QStringLiteral(""));
  EXPECT_EQ(CommandLineText({QStringLiteral("/m/a b.pla")}), QStringLiteral("\"/m/a b.pla\""));
  EXPECT_EQ(CommandLineText({QStringLiteral("a"), QStringLiteral("b")}),
            QStringLiteral("\"a\" \"b\""));
}

TEST(CommandLine, PlaylistNames) {
  struct Case {
    QString name;
    bool playlist;
    bool m3u;
  };
  // The two endings follow different rules. The letters pla at the end are enough, without a dot,
  // so "/m/oldpla" and a bare "pla" are playlists; m3u needs its dot, so "/m/m3u" is not one. Case
  // does not matter for either.
  const QList<Case> cases = {
      {QStringLiteral("/m/list.pla"), true, false},  {QStringLiteral("/m/LIST.PLA"), true, false},
      {QStringLiteral("/m/list.m3u"), true, true},   {QStringLiteral("/m/List.M3U"), true, true},
      {QStringLiteral("/m/oldpla"), true, false},    {QStringLiteral("/m/list.pl"), false, false},
      {QStringLiteral("/m/song.mp3"), false, false}, {QStringLiteral("/m/m3u"), false, false},
      {QStringLiteral("pla"), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_EQ(IsPlaylistName(c.name), c.playlist);
    EXPECT_EQ(IsM3uName(c.name), c.m3u);
  }
}
}  // namespace
