/*
 * Checks the playlist and shuffle functions against a bare PlaylistState, with no window or
 * engine. The fixture's m is the one state they all share: adds and deletes change the paths,
 * names and PlaylistCount, while shuffle picks write PlaylistCurrent and ShufflePlayed. A shuffle
 * step takes two calls: ShuffleUsedCount finds the first free slot, and ShufflePick then stores
 * its pick there. Queued random numbers make the picks predictable. The last tests put damaged
 * counts and indices into m and check that nothing outside the arrays is touched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/Module1.h"
#include "playlist/Playlist.h"
#include "support/TestSupport.h"

namespace {
// A model in its start-up state: no entries, slots 0..50 of ShufflePlayed free.
class PlaylistModelTest : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i <= 50; ++i) m.ShufflePlayed[i] = kShuffleFree;
  }

  // The assertion returns from Fill alone, so after a failed add the calling test goes on with a
  // shorter list.
  void Fill(int entries) {
    for (int i = 0; i < entries; ++i)
      ASSERT_EQ(AddPlaylistEntry(m, File(i)), AddOutcome::Added) << i;
  }

  // Name and target both follow from i, so a test can name an entry by its number: 3 gives f3.wav
  // and /music/f3.wav.
  static PlaylistFile File(int i) {
    const QString name = QStringLiteral("f%1.wav").arg(i);
    return {name, QStringLiteral("/music/") + name};
  }

  // The entry slots hold exactly these names, each with its own target, and nothing behind.
  void ExpectEntries(const std::vector<int>& files) {
    // Fatal, because the loop and the two checks behind it index the slots by files.size().
    ASSERT_EQ(m.PlaylistCount, static_cast<int>(files.size()));
    for (size_t i = 0; i < files.size(); ++i) {
      EXPECT_EQ(m.PlaylistNames[i], File(files[i]).name) << i;
      EXPECT_EQ(m.PlaylistPaths[i], File(files[i]).target) << i;
    }
    // With fifty entries this reads slot 50, so the arrays need at least one slot more than the
    // list can hold.
    EXPECT_EQ(m.PlaylistPaths[files.size()], QStringLiteral(""));
    EXPECT_EQ(m.PlaylistNames[files.size()], QStringLiteral(""));
  }

  // Built anew for each test, so nothing carries over from one test to the next.
  PlaylistState m;
};

TEST_F(PlaylistModelTest, AddAppendsAndEmptiesTheNameSlotBehind) {
  // The first add fills slot 0 and must also clear this leftover in slot 1, which ExpectEntries
  // then reads.
  m.PlaylistNames[1] = QStringLiteral("stale");
  EXPECT_EQ(AddPlaylistEntry(m, File(0)), AddOutcome::Added);
  ExpectEntries({0});
  EXPECT_EQ(AddPlaylistEntry(m, {QStringLiteral("Track03.cda"), QStringLiteral("wmpcd://0/03")}),
            AddOutcome::Added);
  EXPECT_EQ(m.PlaylistPaths[1], QStringLiteral("wmpcd://0/03"));
  EXPECT_EQ(m.PlaylistNames[1], QStringLiteral("Track03.cda"));
  EXPECT_EQ(AddPlaylistEntry(m, File(0)), AddOutcome::Added);  // duplicates are allowed
  EXPECT_EQ(m.PlaylistCount, 3);
}

TEST_F(PlaylistModelTest, AddWithoutANameChangesNothing) {
  Fill(2);
  // The target is not empty here: the missing name alone decides that nothing was selected.
  EXPECT_EQ(AddPlaylistEntry(m, {QStringLiteral(""), QStringLiteral("/music/")}),
            AddOutcome::NothingSelected);
  ExpectEntries({0, 1});
}

TEST_F(PlaylistModelTest, TheFiftyFirstAddIsRefusedAndChangesNothing) {
  Fill(50);
  EXPECT_EQ(AddPlaylistEntry(m, File(50)), AddOutcome::Full);
  EXPECT_EQ(m.PlaylistCount, 50);
  EXPECT_EQ(m.PlaylistPaths[49], File(49).target);
  EXPECT_EQ(m.PlaylistPaths[50], QStringLiteral(""));
  EXPECT_EQ(m.PlaylistNames[50], QStringLiteral(""));
  EXPECT_EQ(m.PlaylistNames[51], QStringLiteral(""));
}

TEST_F(PlaylistModelTest, AddAllStopsAtTheFirstFileThatDoesNotFit) {
  // refusedAt counts within the batch, not within the playlist, and is -1 when every file fitted.
  // With 45 entries and 10 files, files 0 to 4 take slots 45 to 49 and file 5 is refused.
  struct Case {
    int before;
    int files;
    int added;
    int refusedAt;
  } cases[] = {
      {0, 60, 50, 50},  // sixty files: fifty entries, the selection rests on the 51st
      {45, 10, 5, 5},  {0, 3, 3, -1}, {50, 2, 0, 0}, {0, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " entries + " << c.files << " files");
    // A new state rather than ClearPlaylist, which would leave the names of the case before in
    // their slots.
    m = PlaylistState{};
    Fill(c.before);
    std::vector<int> selected;
    // The callback notes each file it is asked for, which shows how far the batch went and not
    // just how many were added.
    const AddAllOutcome out = AddAllPlaylistEntries(m, c.files, [&](int i) {
      selected.push_back(i);
      return File(c.before + i);
    });
    EXPECT_EQ(out.added, c.added);
    EXPECT_EQ(out.refusedAt, c.refusedAt);
    EXPECT_EQ(m.PlaylistCount, c.before + c.added);
    // The refused file is still asked for: 45 entries and 10 files give six calls, 0 to 5. With no
    // files this is -1, so no call is expected.
    const int lastSelected = c.refusedAt >= 0 ? c.refusedAt : c.files - 1;
    EXPECT_EQ(static_cast<int>(selected.size()), lastSelected + 1);  // no file after the refusal
    EXPECT_EQ(m.PlaylistNames[m.PlaylistCount], QStringLiteral(""));
    EXPECT_EQ(m.PlaylistPaths[m.PlaylistCount], QStringLiteral(""));
  }
}

TEST_F(PlaylistModelTest, AddAllSkipsFilesWithoutAName) {
  // Files 1 and 3 come back without a name. They are passed over, whereas a full list ends the
  // batch.
  const AddAllOutcome out =
      AddAllPlaylistEntries(m, 4, [&](int i) { return i % 2 ? PlaylistFile{} : File(i); });
  EXPECT_EQ(out.added, 2);
  EXPECT_EQ(out.refusedAt, -1);
  ExpectEntries({0, 2});
}

TEST_F(PlaylistModelTest, DeleteMovesTheEntriesBehindUp) {
  // select is the index to select afterwards: k again when an entry moved up into its place, or -1
  // when the last one went.
  struct Case {
    int entries;
    int k;
    std::vector<int> left;
    int select;
  } cases[] = {
      {3, 2, {0, 1}, -1},  // the last entry: no selection afterwards
      {3, 1, {0, 2}, 1},   // the middle: the entry that moved up is selected
      {3, 0, {1, 2}, 0},  {1, 0, {}, -1},
      {50, 49, {}, -1},  // filled in below: a full list loses its last entry
      {50, 0, {}, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "delete " << c.k << " of " << c.entries);
    m = PlaylistState{};
    Fill(c.entries);
    // The expected rest of a full list is built here: deleting 0 leaves 1 to 49, deleting 49
    // leaves 0 to 48.
    if (c.entries == 50)
      for (int i = 0; i < 50; ++i)
        if (i != c.k) c.left.push_back(i);
    m.PlaylistNext = 2;
    m.PlaylistCurrent = 1;
    EXPECT_EQ(DeletePlaylistEntry(m, c.k), c.select);
    ExpectEntries(c.left);
    EXPECT_EQ(m.PlaylistNames[50], QStringLiteral(""));
    EXPECT_EQ(m.PlaylistNames[51], QStringLiteral(""));
    EXPECT_EQ(m.PlaylistNext, 2);  // not adjusted
    EXPECT_EQ(m.PlaylistCurrent, 1);
  }
}

TEST_F(PlaylistModelTest, DeleteWithoutASelectionChangesNothing) {
  Fill(2);
  EXPECT_EQ(DeletePlaylistEntry(m, -1), -1);
  ExpectEntries({0, 1});
}

TEST_F(PlaylistModelTest, ClearForgetsEntriesPlaceAndPassButKeepsNames) {
  Fill(5);
  m.PlaylistNext = 3;
  m.PlaylistCurrent = 2;
  m.ShufflePlayed[0] = 4;
  ClearPlaylist(m);
  EXPECT_EQ(m.PlaylistCount, 0);
  EXPECT_EQ(m.PlaylistNext, 0);
  EXPECT_EQ(m.PlaylistCurrent, -1);
  // Covers all 52 shuffle slots, one more than SetUp frees.
  for (int i = 0; i < 52; ++i) EXPECT_EQ(m.ShufflePlayed[i], kShuffleFree) << i;
  for (int i = 0; i < 50; ++i) EXPECT_EQ(m.PlaylistPaths[i], QStringLiteral("")) << i;
  // Only the paths are emptied. The old names stay until later adds overwrite them, and
  // PlaylistEntryCount still gives 0 because it looks at paths.
  EXPECT_EQ(m.PlaylistNames[4], File(4).name);
  EXPECT_EQ(PlaylistEntryCount(m), 0);
  // The next entry added becomes entry 0.
  AddPlaylistEntry(m, File(9));
  EXPECT_EQ(m.PlaylistPaths[0], File(9).target);
}

TEST_F(PlaylistModelTest, CountIsTheFirstEmptyPathAmongTheFiftyEntrySlots) {
  EXPECT_EQ(PlaylistEntryCount(m), 0);
  Fill(7);
  EXPECT_EQ(PlaylistEntryCount(m), 7);
  // PlaylistCount still says 7 after this; PlaylistEntryCount goes by the paths alone and stops at
  // slot 3.
  m.PlaylistPaths[3].clear();  // a gap: playback stops seeing entries there
  EXPECT_EQ(PlaylistEntryCount(m), 3);
  for (int i = 0; i <= 50; ++i) m.PlaylistPaths[i] = QStringLiteral("x");
  EXPECT_EQ(PlaylistEntryCount(m), 50);  // slot 50 is never examined
}

TEST_F(PlaylistModelTest, UsedIsTheFirstFreeShuffleSlot) {
  EXPECT_EQ(ShuffleUsedCount(m), 0);
  m.ShufflePlayed[0] = 3;
  // Entry 0 is a valid pick, so the free marker has to be a value other than 0.
  m.ShufflePlayed[1] = 0;
  EXPECT_EQ(ShuffleUsedCount(m), 2);
  m.ShufflePlayed.fill(7);
  EXPECT_EQ(ShuffleUsedCount(m), 52);  // damaged: no free slot at all
  ResetShufflePass(m);
  for (int i = 0; i < 52; ++i) EXPECT_EQ(m.ShufflePlayed[i], kShuffleFree) << i;
}

TEST_F(PlaylistModelTest, PathAndNameOutsideTheEntrySlotsReadEmpty) {
  Fill(2);
  m.PlaylistPaths[50] = QStringLiteral("damaged");
  m.PlaylistNames[50] = QStringLiteral("damaged");
  // Slots 50 and 51 exist but hold no entries, so they read as empty even when something is stored
  // there.
  for (int i : {-1, 50, 51, 32767, -32768}) {
    EXPECT_EQ(PlaylistPathAt(m, i), QStringLiteral("")) << i;
    EXPECT_EQ(PlaylistNameAt(m, i), QStringLiteral("")) << i;
  }
  EXPECT_EQ(PlaylistPathAt(m, 1), File(1).target);
  EXPECT_EQ(PlaylistNameAt(m, 1), File(1).name);
}

TEST_F(PlaylistModelTest, ShufflePickStepsToTheNearestUnplayedEntry) {
  // The start is r times count, rounded down: 0.45 * 5 = 2.25 starts at entry 2. From a played
  // start the pick steps down for direction 0 and up for 1, wrapping at the ends. With 3, 4 and 0
  // played, 0.65 starts at 3 and goes 4, 0, 1.
  struct Case {
    const char* what;
    int count;
    std::vector<int> played;
    double r;
    int direction;
    int pick;
  } cases[] = {
      {"an unplayed start is taken", 5, {}, 0.45, 0, 2},
      {"played start, stepping down", 5, {2}, 0.45, 0, 1},
      {"played start, stepping up", 5, {2}, 0.45, 1, 3},
      {"down from 0 wraps to the last", 5, {0}, 0.0, 0, 4},
      {"up from the last wraps to 0", 5, {4}, 0.99, 1, 0},
      {"several played in a row", 5, {1, 2, 3}, 0.25, 1, 4},
      {"around the end and on", 5, {3, 4, 0}, 0.65, 1, 1},
      {"one entry", 1, {}, 0.7, 0, 0},
      {"fifty entries, the last unplayed", 50, {}, 0.999, 1, 49},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedRandom random;
    random.Queue({c.r});
    ResetShufflePass(m);
    // The played entries go into the slots from 0 without a gap, so the used count equals their
    // number.
    for (size_t i = 0; i < c.played.size(); ++i) m.ShufflePlayed[i] = c.played[i];
    const int used = ShuffleUsedCount(m);
    ASSERT_TRUE(ShufflePick(m, c.count, used, c.direction));
    EXPECT_EQ(m.PlaylistCurrent, c.pick);
    EXPECT_EQ(m.ShufflePlayed[used], c.pick);
    // The slot behind the pick stays free, so the next ShuffleUsedCount gives used + 1.
    EXPECT_EQ(m.ShufflePlayed[used + 1], kShuffleFree);
  }
}

TEST_F(PlaylistModelTest, AShufflePassPlaysEveryEntryOnceThenIsExhausted) {
  ScriptedRandom random;  // its own generator after the queue
  std::vector<int> picks;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(ShufflePick(m, 5, ShuffleUsedCount(m), DrawShuffleDirection())) << i;
    picks.push_back(static_cast<int>(m.PlaylistCurrent));
  }
  // The order is random, so the picks are sorted to check that each entry came up once.
  std::vector<int> sorted = picks;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m.ShufflePlayed[i], picks[i]);
  // A value no pick can give, so a write by the failing call would show.
  m.PlaylistCurrent = -7;
  EXPECT_FALSE(ShufflePick(m, 5, ShuffleUsedCount(m), 1));
  EXPECT_EQ(m.PlaylistCurrent, -7);
  EXPECT_EQ(m.ShufflePlayed[5], kShuffleFree);
  EXPECT_EQ(random.reseeds, 5);  // each direction draw reseeds first
}

TEST_F(PlaylistModelTest, AnExhaustedPickStillDrawsItsStart) {
  ScriptedRandom random;
  // The failing pick must use up the 0.1; otherwise Rnd would return that instead of 0.9, and
  // later draws would shift by one.
  random.Queue({0.1, 0.9});
  EXPECT_FALSE(ShufflePick(m, 0, 0, 0));  // an empty list
  EXPECT_EQ(Rnd(), 0.9);
  random.Queue({0.1, 0.8});
  for (int i = 0; i < 3; ++i) m.ShufflePlayed[i] = i;
  EXPECT_FALSE(ShufflePick(m, 3, 3, 0));
  EXPECT_EQ(Rnd(), 0.8);
}

TEST_F(PlaylistModelTest, DirectionIsDrawnAfterReseeding) {
  ScriptedRandom random;
  random.Queue({0.49, 0.5});
  EXPECT_EQ(DrawShuffleDirection(), 0);
  EXPECT_EQ(DrawShuffleDirection(), 1);
  EXPECT_EQ(random.reseeds, 2);
}

TEST_F(PlaylistModelTest, DamagedStateStaysInsideTheArrays) {
  // A full ShufflePlayed: nothing can be picked, nothing is written.
  m.ShufflePlayed.fill(1);
  EXPECT_FALSE(ShufflePick(m, 50, ShuffleUsedCount(m), 1));
  // A stale used whose slot is not free, over indices that cover the list: the pick gives up
  // after count + 1 steps.
  ResetShufflePass(m);
  // Entries 2, 0 and 1 are all played, yet used is given as 2 instead of 3. No step finds a free
  // entry, so only the step limit ends the search.
  m.ShufflePlayed[0] = 2;
  m.ShufflePlayed[1] = 0;
  m.ShufflePlayed[2] = 1;
  EXPECT_FALSE(ShufflePick(m, 3, 2, 0));
  // Out-of-range inputs to the pick.
  EXPECT_FALSE(ShufflePick(m, 80, 60, 0));
  EXPECT_FALSE(ShufflePick(m, 5, -1, 0));
  // A negative count: the next add starts again at slot 0.
  m.PlaylistCount = -3;
  // The count restarts from 0 and becomes 1, not -2.
  EXPECT_EQ(AddPlaylistEntry(m, File(0)), AddOutcome::Added);
  EXPECT_EQ(m.PlaylistCount, 1);
  EXPECT_EQ(m.PlaylistPaths[0], File(0).target);
  // A count above the capacity: refused.
  m.PlaylistCount = 51;
  EXPECT_EQ(AddPlaylistEntry(m, File(1)), AddOutcome::Full);
  EXPECT_EQ(AddAllPlaylistEntries(m, 3, [](int i) { return File(i); }).refusedAt, 0);
  m.PlaylistCount = 60;
  EXPECT_EQ(AddAllPlaylistEntries(m, 3, [](int i) { return File(i); }).added, 0);
  // Deleting with a count already at 0 does not make it negative.
  m = PlaylistState{};
  EXPECT_EQ(DeletePlaylistEntry(m, 0), -1);
  EXPECT_EQ(m.PlaylistCount, 0);
  m.PlaylistCount = 1;
  DeletePlaylistEntry(m, 70);  // past every slot: only the count moves
  EXPECT_EQ(m.PlaylistCount, 0);
}

TEST_F(PlaylistModelTest, LeavingAndEnteringShuffleKeepThePlace) {
  // The next entry is current + 1, held within 0 to 50. NaN and 1e9 have to be caught before the
  // conversion, since turning a double that does not fit into an int is undefined in C++.
  struct Case {
    double current;
    int next;
  } leaving[] = {
      {7, 8},  // shuffle picked entry 7: in-order playback goes on with 8
      {-1, 0},     {49, 50},
      {1e9, 50},  // damaged values are held inside the list
      {-40000, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : leaving) {
    m.PlaylistCurrent = c.current;
    ContinueInOrderAfterShuffle(m);
    EXPECT_EQ(m.PlaylistNext, c.next) << c.current;
  }
  // The way back subtracts one, so 4 gives 3, and 0 gives -1, which means no entry has been played
  // yet.
  m.PlaylistNext = 4;
  ContinueShuffleFromOrder(m);
  EXPECT_EQ(m.PlaylistCurrent, 3);
  m.PlaylistNext = 0;
  ContinueShuffleFromOrder(m);
  EXPECT_EQ(m.PlaylistCurrent, -1);
}
}  // namespace
