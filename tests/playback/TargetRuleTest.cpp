#include <gtest/gtest.h>

#include "platform/ProgramFolder.h"
#include "playback/TargetRule.h"

TEST(TargetRule, BuildsTheEngineTarget) {
  struct Case {
    const char* folder;
    const char* name;
    const char* target;
  } cases[] = {
      {"/", "song.mp3", "/song.mp3"},  // a root gets no separator added
      {"/home/u/Music", "song.mp3", "/home/u/Music/song.mp3"},
      {"/media/cd", "Track07.cda", "wmpcd://0/07"},  // the drive number is always 0
      {"/", "Track01.cda", "wmpcd://0/01"},
      {"/media/cd", "TRACK07.CDA", "/media/cd/TRACK07.CDA"},  // the test is case-sensitive
      {"/home/u/Music", "", "/home/u/Music/"},                // no file selected: the folder
      {"/", "", "/"},
      {"/x", "a.cda", "wmpcd://0/a"},  // too short for two digits: no crash
      {"/x", "cda", "wmpcd://0/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TargetFor(QString::fromUtf8(c.folder), QString::fromUtf8(c.name)),
              QString::fromUtf8(c.target))
        << c.folder << " + " << c.name;
}

TEST(TargetRule, NameAfterTheLastSeparator) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"/home/u/Music/song.mp3", "song.mp3"},
      {"song.mp3", "song.mp3"},
      {"wmpcd://0/01", "wmpcd://0/01"},  // a URL is a name as a whole
      {"http://host/a/b.mp3", "http://host/a/b.mp3"},
      {"/home/u/", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NameAfterLastSeparator(QString::fromUtf8(c.path)), QString::fromUtf8(c.name))
        << c.path;
}
