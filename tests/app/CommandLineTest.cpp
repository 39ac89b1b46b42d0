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
      {{"/m/a.mp3", "b c.wav"}, Action::Run, {"/m/a.mp3", "b c.wav"}},
      {{"--version"}, Action::Version, {}},
      {{"-v"}, Action::Version, {}},
      {{"--help"}, Action::Help, {}},
      {{"-h"}, Action::Help, {}},
      {{"--", "-odd name.mp3"},
       Action::Run,
       {"-odd name.mp3"}},  // a name that looks like an option
      {{"--bogus"}, Action::Error, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const ParsedCommandLine parsed = ParseCommandLine(QStringList{"quarveline"} + c.arguments);
    EXPECT_EQ(parsed.action, c.action);
    if (c.action == Action::Run) {
      EXPECT_EQ(parsed.names, c.names);
    }
  }
  EXPECT_EQ(ParseCommandLine({"quarveline", "--version"}).output,
            "QUARVELINE Media Player 4.0.0\n");
  EXPECT_TRUE(ParseCommandLine({"quarveline", "--help"}).output.contains("--version"));
  EXPECT_TRUE(ParseCommandLine({"quarveline", "--bogus"}).output.contains("bogus"));
}

TEST(CommandLine, TheOldTextIsEachArgumentQuotedAndJoinedByOneSpace) {
  EXPECT_EQ(CommandLineText({}), "");
  EXPECT_EQ(CommandLineText({"/m/a b.pla"}), "\"/m/a b.pla\"");
  EXPECT_EQ(CommandLineText({"a", "b"}), "\"a\" \"b\"");
}

TEST(CommandLine, PlaylistNames) {
  struct Case {
    QString name;
    bool playlist;
    bool m3u;
  };
  const QList<Case> cases = {
      {"/m/list.pla", true, false},  {"/m/LIST.PLA", true, false}, {"/m/list.m3u", true, true},
      {"/m/List.M3U", true, true},   {"/m/oldpla", true, false},   {"/m/list.pl", false, false},
      {"/m/song.mp3", false, false}, {"/m/m3u", false, false},     {"pla", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_EQ(IsPlaylistName(c.name), c.playlist);
    EXPECT_EQ(IsM3uName(c.name), c.m3u);
  }
}
}  // namespace
