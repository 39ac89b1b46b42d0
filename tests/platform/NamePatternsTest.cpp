#include <gtest/gtest.h>

#include "platform/NamePatterns.h"

// Every route (command line, drop, the desktop's OpenUri) asks these two, so a name is taken the
// same way wherever it comes from.
TEST(NamePatterns, TheKindOfAFileComesFromItsNameAfterTheLastSeparator) {
  const struct {
    const char* name;
    bool playlist;
    bool media;
  } cases[] = {
      {"/music/list.pla", true, false},   {"/music/LIST.M3U", true, false},
      {"mix.m3u", true, false},           {"/music/song.MP3", false, true},
      {"/music/a.wmx", false, true},      {"/music/Track01.cda", false, true},
      {"/music/notes.txt", false, false}, {"/music/list.pla/readme", false, false},
      {"/music/m3u", false, false},       {"/music/.pla", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsPlaylistFileName(QString::fromUtf8(c.name)), c.playlist);
    EXPECT_EQ(IsMediaFileName(QString::fromUtf8(c.name)), c.media);
  }
}
