/*
 * Checks the skin list functions directly on a Settings record, with no window. WithEntries fills
 * a record through AddSkin itself, and the list tests then add, delete or clear and read back
 * SkinCount with the parallel arrays SkinPaths and SkinListTexts. Entries use slots 0 to 79;
 * several tests also look at slot 80, to show that nothing spills past the list. The remaining
 * tests compare the path, colour and interval functions with expected values.
 */
#include <gtest/gtest.h>

#include "app/Module1.h"
#include "platform/Colour.h"
#include "skins/SkinList.h"

namespace {
// A record with `n` entries p0.jpg .. p(n-1).jpg.
Settings WithEntries(int n) {
  // Works for n up to 80; one more add would be refused and fail the expectation here.
  Settings s;
  for (int i = 0; i < n; ++i)
    EXPECT_TRUE(AddSkin(s, {QStringLiteral("/p/p%1.jpg").arg(i), QStringLiteral("t%1").arg(i)}));
  return s;
}

struct EntryCase {
  const char* folder;
  const char* name;
  const char* path;
  const char* text;
};

TEST(SkinEntryFor, BuildsPathAndTextForRootsAndDeeperFolders) {
  // A folder already ending in a slash, such as "/" or "/media/DISC/", must not get a second one,
  // while "/home/u/Pics" gains one in both path and text. The text's trailing space is compared
  // too.
  const EntryCase cases[] = {
      {"/", "a.bmp", "/a.bmp", "a.bmp ( / ) "},
      {"/home/u/Pics", "sea.jpg", "/home/u/Pics/sea.jpg", "sea.jpg ( /home/u/Pics/ ) "},
      {"/media/DISC/", "x.gif", "/media/DISC/x.gif", "x.gif ( /media/DISC/ ) "},
      {"/tmp/with space", "b c.jpg", "/tmp/with space/b c.jpg", "b c.jpg ( /tmp/with space/ ) "},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.folder);
    const SkinEntry e = SkinEntryFor(QString::fromUtf8(c.folder), QString::fromUtf8(c.name));
    EXPECT_EQ(e.path, QString::fromUtf8(c.path));
    EXPECT_EQ(e.text, QString::fromUtf8(c.text));
  }
}

TEST(SkinList, AddsInTheNextSlotUpToEightyAndAllowsDuplicates) {
  // 79 entries fill slots 0 to 78, so the next add takes slot 79, the last one.
  Settings s = WithEntries(79);
  EXPECT_TRUE(AddSkin(s, {QStringLiteral("/p/p0.jpg"), QStringLiteral("again")}));
  EXPECT_EQ(s.SkinCount, 80);
  EXPECT_EQ(s.SkinPaths[79], QStringLiteral("/p/p0.jpg"));
  EXPECT_EQ(s.SkinListTexts[79], QStringLiteral("again"));

  EXPECT_FALSE(AddSkin(s, {QStringLiteral("/p/more.jpg"), QStringLiteral("more")}));
  EXPECT_EQ(s.SkinCount, 80);
  EXPECT_TRUE(s.SkinPaths[80].isEmpty());
  EXPECT_TRUE(s.SkinListTexts[80].isEmpty());
}

TEST(SkinList, ACountOutsideItsRangeNeverReachesPastTheArrays) {
  // 81 and 500 read as a full list of 80, so the add is refused; -3 reads as an empty list, so it
  // succeeds.
  for (const double count : {81.0, 500.0, -3.0}) {
    SCOPED_TRACE(count);
    Settings s;
    s.SkinCount = count;
    EXPECT_EQ(SkinEntryCount(s), count < 0 ? 0 : 80);
    const bool added = AddSkin(s, {QStringLiteral("/x.jpg"), QStringLiteral("x")});
    EXPECT_EQ(added, count < 0);
    EXPECT_TRUE(s.SkinPaths[80].isEmpty());
    DeleteSkin(s, 79);
    DeleteSkin(s, 80);  // no such entry: nothing happens
    DeleteSkin(s, -1);
    EXPECT_TRUE(s.SkinPaths[80].isEmpty());
  }
}

struct DeleteCase {
  const char* name;
  int entries;
  int slot;
  std::vector<int> left;  // numbers of the entries that remain, in order
};

TEST(SkinList, DeletingMovesTheLaterEntriesDown) {
  const DeleteCase cases[] = {
      {"last of three", 3, 2, {0, 1}},        {"middle of three", 3, 1, {0, 2}},
      {"first of three", 3, 0, {1, 2}},       {"the only one", 1, 0, {}},
      {"slot 79 of a full list", 80, 79, {}},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s = WithEntries(c.entries);
    DeleteSkin(s, c.slot);
    EXPECT_EQ(s.SkinCount, c.entries - 1);
    // The full list is checked only at its end: slot 78 keeps its entry and slot 79 is emptied.
    // Its `left` is not read.
    if (c.entries == 80) {
      EXPECT_EQ(s.SkinPaths[78], QStringLiteral("/p/p78.jpg"));
      EXPECT_TRUE(s.SkinPaths[79].isEmpty());
      continue;
    }
    for (size_t i = 0; i < c.left.size(); ++i) {
      EXPECT_EQ(s.SkinPaths[i], QStringLiteral("/p/p%1.jpg").arg(c.left[i]));
      EXPECT_EQ(s.SkinListTexts[i], QStringLiteral("t%1").arg(c.left[i]));
    }
    // The slot after the last remaining entry must be emptied, or a stale copy would stay.
    // Deleting slot 1 of three leaves p2 in slot 1 and nothing in slot 2.
    EXPECT_TRUE(s.SkinPaths[c.left.size()].isEmpty());
    EXPECT_TRUE(s.SkinListTexts[c.left.size()].isEmpty());
  }
}

TEST(SkinList, ClearingEmptiesThePathsButKeepsTheTexts) {
  Settings s = WithEntries(3);
  ClearSkins(s);
  EXPECT_EQ(s.SkinCount, 0);
  for (int i = 0; i < 80; ++i) EXPECT_TRUE(s.SkinPaths[i].isEmpty()) << i;
  EXPECT_EQ(s.SkinListTexts[1], QStringLiteral("t1"));
  EXPECT_EQ(CountSkins(s), 0);
  // The next add overwrites the old text.
  AddSkin(s, {QStringLiteral("/n.jpg"), QStringLiteral("n")});
  EXPECT_EQ(s.SkinListTexts[0], QStringLiteral("n"));
}

TEST(SkinListColorFor, FollowsTheNumberOfEntries) {
  // The expected colours follow red 180 + n and green 280 - 2n, both capped at 255, and blue 200 -
  // n. Green leaves its cap between 12 (256, capped) and 13 (254); at 80 red would be 260.
  const struct {
    int n;
    long colour;
  } cases[] = {
      {0, RGB(180, 255, 200)},  {10, RGB(190, 255, 190)}, {40, RGB(220, 200, 160)},
      {80, RGB(255, 120, 120)}, {12, RGB(192, 255, 188)}, {13, RGB(193, 254, 187)},
  };
  for (const auto& c : cases) EXPECT_EQ(SkinListColorFor(c.n), c.colour) << c.n;
  // 200 * 65536 + 255 * 256 + 180: this pins red to the low byte without relying on RGB.
  EXPECT_EQ(SkinListColorFor(0), 13172660);
}

TEST(SkinIntervalTicksFor, MapsTheIntervalList) {
  const int expected[] = {50, 300, 1200, 3000, 6000, 12000};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(SkinIntervalTicksFor(i), expected[i]) << i;
  EXPECT_EQ(SkinIntervalTicksFor(-1), 0);
  EXPECT_EQ(SkinIntervalTicksFor(6), 0);
}

TEST(CountSkins, StopsAtTheFirstEmptyPath) {
  Settings s;
  EXPECT_EQ(CountSkins(s), 0);
  s.SkinPaths[0] = QStringLiteral("/a.jpg");
  s.SkinPaths[1] = QStringLiteral("/b.jpg");
  // Slot 2 stays empty, so the entry in slot 3 is not counted.
  s.SkinPaths[3] = QStringLiteral("/d.jpg");
  EXPECT_EQ(CountSkins(s), 2);
  for (int i = 0; i < 80; ++i) s.SkinPaths[i] = QStringLiteral("/x.jpg");
  EXPECT_EQ(CountSkins(s), 80);
}
}  // namespace
