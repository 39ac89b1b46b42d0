/*
 * Runs the playback progression step by step and checks which URLs the engine receives under the
 * settings for playlist, repeat, shuffle and arming. Open creates the files and waits until the
 * browser lists them, OpenPlaylist adds them to the playlist, and EndAndProgress reports an engine
 * state, runs one step and returns what it started. The place, the shuffle record and the marks
 * carry over from one step to the next, so the order of the calls in a test matters. SummaryByMode
 * plays one scenario through for each row of kModes, and the tests after it take up single rules,
 * the last two through the whole Tick.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <vector>

#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/Widgets.h"
#include "playlist/Playlist.h"
#include "support/Form1Fixture.h"

namespace {
// Put before the name of an entry that shuffle has played, as in " #  t01.wav". The spaces count,
// since item texts are compared whole.
const QString kMark = QStringLiteral(" #  ");

// A main window whose browser shows a folder of media files, with the playlist filled from it.
class ProgressionFixture : public Form1Test {
 protected:
  void Open(const QStringList& names) {
    ASSERT_TRUE(media.isValid());
    for (const QString& name : names) {
      // Opening for writing is enough to create the file; it closes empty at the end of the pass.
      // The tests look only at the URLs set, so the contents do not matter.
      QFile f(media.filePath(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    LoadForm();
    ASSERT_TRUE(form->Dir1->SetPath(media.path()));
    // The browser may fill its list after SetPath has returned. Adding or selecting files before
    // the count is right would work on an incomplete list.
    ASSERT_TRUE(WaitUntil([&] { return form->File1->ListCount() == names.size(); }, 5000));
  }
  void Open(int files) {
    QStringList names;
    for (int i = 0; i < files; ++i) names.append(Name(i));
    Open(names);
  }

  // Opens a folder of `entries` files, switches the playlist on and adds them all.
  void OpenPlaylist(int entries, bool repeat = false, bool shuffle = false) {
    Open(entries);
    SetValue(form->Check2, 1);
    form->Command9_Click();
    // The playlist holds at most 50 entries, so a larger number of files would fail here.
    ASSERT_EQ(State().playlist.PlaylistCount, entries);
    SetValue(form->Check1, repeat ? 1 : 0);
    SetValue(form->Check3, shuffle ? 1 : 0);
    // Drops whatever the setup has started, so a test sees only URLs from its own steps.
    engine.urlsSet.clear();
  }

  // Two digits keep alphabetical and numeric order the same for up to 100 files (t02 before t10),
  // so that file i can be expected at index i.
  static QString Name(int i) { return QStringLiteral("t%1.wav").arg(i, 2, 10, QLatin1Char('0')); }
  QString Target(const QString& name) const {
    return QDir(media.path()).absolutePath() + QStringLiteral("/") + name;
  }
  QString Target(int i) const { return Target(Name(i)); }
  int EntryOf(const QString& target) const {
    for (int i = 0; i < State().playlist.PlaylistCount; ++i)
      if (State().playlist.PlaylistPaths[i] == target) return i;
    return -1;
  }

  // The current item ends; one run of the progression step.
  QStringList EndAndProgress(int state = MediaEngine::Stopped) {
    engine.state = state;
    engine.urlsSet.clear();
    form->TickPlaybackProgression();
    return engine.urlsSet;
  }

  int MarkedItems() const {
    int marked = 0;
    for (int i = 0; i < form->List1->count(); ++i)
      if (form->List1->item(i)->text().startsWith(kMark)) ++marked;
    return marked;
  }

  QTemporaryDir media;
};

// What the progression does once every entry (or the single file) has been played.
enum class AtEnd { NothingMore, RestartsFile, StartsOver, NewPass };

// In each row of kModes, ending and notEnding together hold the six states once each. No row has
// more ending states than the test has entries, as each of them uses up an entry when the playlist
// is on.
struct ModeRow {
  const char* name;
  int playlist;
  int repeat;
  int shuffle;
  // Matters for Buffering in the playlist rows without repeat: it ends an item when this is 1 and
  // not when it is 0. With repeat on, Buffering ends the item although this is 0.
  int armed;
  std::vector<int> ending;     // playState values that count as the end of the item
  std::vector<int> notEnding;  // values that leave the item alone
  AtEnd atEnd;
};

// Names the row in test output instead of dumping its bytes.
void PrintTo(const ModeRow& row, std::ostream* os) { *os << row.name; }

class SummaryByMode : public ProgressionFixture, public testing::WithParamInterface<ModeRow> {};

const int S = MediaEngine::Stopped, U = MediaEngine::Undefined, B = MediaEngine::Buffering,
          P = MediaEngine::Paused, Pl = MediaEngine::Playing, T = MediaEngine::Transitioning;

// Shuffle changes nothing while the playlist is off: the first two rows expect the same, and so do
// the next two. With both playlist and repeat off no state counts as an end.
const ModeRow kModes[] = {
    {"PlaylistOffRepeatOffShuffleOff", 0, 0, 0, 1, {}, {S, U, B, P, Pl, T}, AtEnd::NothingMore},
    {"PlaylistOffRepeatOffShuffleOn", 0, 0, 1, 1, {}, {S, U, B, P, Pl, T}, AtEnd::NothingMore},
    {"PlaylistOffRepeatOnShuffleOff", 0, 1, 0, 1, {S, U}, {B, P, Pl, T}, AtEnd::RestartsFile},
    {"PlaylistOffRepeatOnShuffleOn", 0, 1, 1, 1, {S, U}, {B, P, Pl, T}, AtEnd::RestartsFile},
    {"InOrderArmed", 1, 0, 0, 1, {S, B, U}, {P, Pl, T}, AtEnd::NothingMore},
    {"InOrderNotArmed", 1, 0, 0, 0, {S, U}, {B, P, Pl, T}, AtEnd::NothingMore},
    {"InOrderRepeat", 1, 1, 0, 0, {S, B, U}, {P, Pl, T}, AtEnd::StartsOver},
    {"ShuffleArmed", 1, 0, 1, 1, {S, B, U}, {P, Pl, T}, AtEnd::NothingMore},
    {"ShuffleNotArmed", 1, 0, 1, 0, {S, U}, {B, P, Pl, T}, AtEnd::NothingMore},
    {"ShuffleRepeat", 1, 1, 1, 0, {S, B, U}, {P, Pl, T}, AtEnd::NewPass},
};

TEST_P(SummaryByMode, EndsOfItemsAndTheEndOfTheList) {
  const ModeRow& row = GetParam();
  constexpr int kEntries = 3;
  Open(kEntries);
  if (row.playlist) {
    SetValue(form->Check2, 1);
    form->Command9_Click();
  } else {
    form->File1->SetListIndex(0);
    form->Command1_Click();
  }
  SetValue(form->Check1, row.repeat);
  SetValue(form->Check3, row.shuffle);
  // Set after the clicks and the switches, so that the first step sees the row's value.
  State().playlist.PlaylistAdvanceArmed = row.armed;

  // After STOP nothing moves, whatever the mode.
  State().playback.PlaybackStopped = -1;
  // The engine reports Stopped here, which ends an item in the rows with a playlist or repeat, so
  // it is the flag that holds the step back.
  EXPECT_TRUE(EndAndProgress().isEmpty());
  State().playback.PlaybackStopped = 0;

  QSet<int> played;
  int expectedNext = 0;
  // Captures by reference, so played and expectedNext build up over the calls. A failed ASSERT
  // leaves only the lambda, not the test.
  auto expectStarted = [&](const QStringList& urls) {
    ASSERT_EQ(urls.size(), 1);
    if (!row.playlist) {
      EXPECT_EQ(urls[0], form->SelectionTarget());
      return;
    }
    const int entry = EntryOf(urls[0]);
    ASSERT_GE(entry, 0) << urls[0].toStdString();
    EXPECT_EQ(form->List1->ListIndex(), entry);
    if (row.shuffle) {
      // The shuffled order cannot be predicted, so the check is that no entry comes twice, not
      // which one comes.
      EXPECT_FALSE(played.contains(entry)) << "entry " << entry << " twice in one pass";
      EXPECT_EQ(form->List1->item(entry)->text(), kMark + Name(entry));
      EXPECT_EQ(State().playlist.PlaylistCurrent, entry);
    } else {
      EXPECT_EQ(entry, expectedNext);
      // The place already points behind the entry just started: once entry 0 plays it is 1.
      EXPECT_EQ(State().playlist.PlaylistNext, ++expectedNext);
    }
    played.insert(entry);
  };

  for (int state : row.notEnding) EXPECT_TRUE(EndAndProgress(state).isEmpty()) << "state " << state;
  // Alternates the selected file: the first restart selects index 2, the second index 0. Index 0
  // was played at the beginning, so a restart of the old file would show at once.
  int restarts = 0;
  // Three ending states play the whole list of three here; a row with {S, U} leaves one entry for
  // the loop that follows.
  for (int state : row.ending) {
    SCOPED_TRACE(testing::Message() << "state " << state);
    // Without the playlist it is the file selected now that starts, not the one that ended.
    if (!row.playlist) form->File1->SetListIndex(restarts++ % 2 ? 0 : 2);
    expectStarted(EndAndProgress(state));
    for (int other : row.notEnding) EXPECT_TRUE(EndAndProgress(other).isEmpty()) << other;
  }
  // Play the rest of the list.
  for (int i = 0; row.playlist && i < kEntries && played.size() < kEntries; ++i)
    expectStarted(EndAndProgress());
  if (row.playlist) {
    // The loop above is bounded by kEntries, so steps that start nothing end in this assertion and
    // not in an endless loop.
    ASSERT_EQ(played.size(), kEntries);
    EXPECT_EQ(MarkedItems(), row.shuffle ? kEntries : 0);
  }

  switch (row.atEnd) {
    case AtEnd::NothingMore:
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(EndAndProgress().isEmpty());
      if (row.playlist && !row.shuffle) {
        // The place rests at 3 and does not grow with further steps.
        EXPECT_EQ(State().playlist.PlaylistNext, kEntries);
      }
      if (row.playlist) {
        EXPECT_EQ(MarkedItems(), row.shuffle ? kEntries : 0);  // marks stay
      }
      break;
    case AtEnd::RestartsFile:
      // File 1 was not selected in the rounds before, so the URL has to come from the selection
      // made now.
      form->File1->SetListIndex(1);
      EXPECT_EQ(EndAndProgress(), QStringList{Target(1)});
      EXPECT_EQ(EndAndProgress(), QStringList{Target(1)});
      break;
    case AtEnd::StartsOver:
      // Wrapping takes a step of its own: this one only moves the place from 3 to 0, and the next
      // one starts entry 0.
      EXPECT_TRUE(EndAndProgress().isEmpty());
      EXPECT_EQ(State().playlist.PlaylistNext, 0);
      EXPECT_EQ(EndAndProgress(), QStringList{Target(0)});
      EXPECT_EQ(State().playlist.PlaylistNext, 1);
      break;
    case AtEnd::NewPass:
      EXPECT_TRUE(EndAndProgress().isEmpty());
      EXPECT_EQ(MarkedItems(), 0);
      EXPECT_EQ(ShuffleUsedCount(State().playlist), 0);
      // Entries may come again in the new pass, which expectStarted would otherwise report as
      // played twice.
      played.clear();
      expectStarted(EndAndProgress());
      EXPECT_EQ(MarkedItems(), 1);
      break;
  }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, SummaryByMode, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<ModeRow>& row) { return row.param.name; });

using ProgressionTest = ProgressionFixture;

TEST_F(ProgressionTest, ThreeEntriesPlayOnceEachInOrderAndAreNamed) {
  OpenPlaylist(3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(EndAndProgress(), QStringList{Target(i)});
    EXPECT_EQ(form->List1->ListIndex(), i);
    EXPECT_EQ(State().tick.NowPlayingName, Name(i));
    EXPECT_EQ(form->Label3->text(), Name(i));
    EXPECT_EQ(form->Label4->text(), Name(i));
    // While it plays, nothing else starts.
    EXPECT_TRUE(EndAndProgress(MediaEngine::Playing).isEmpty());
  }
  EXPECT_TRUE(EndAndProgress().isEmpty());
  EXPECT_EQ(State().playlist.PlaylistNext, 3);
}

TEST_F(ProgressionTest, WithRepeatTheListWrapsOnTheTickAfterTheLastEntryEnds) {
  OpenPlaylist(3, /*repeat=*/true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(EndAndProgress(), QStringList{Target(i)});
  EXPECT_TRUE(EndAndProgress().isEmpty());
  EXPECT_EQ(State().playlist.PlaylistNext, 0);
  EXPECT_EQ(EndAndProgress(), QStringList{Target(0)});
  EXPECT_EQ(form->List1->ListIndex(), 0);
}

TEST_F(ProgressionTest, FiveShuffledEntriesEachPlayOnceAndKeepTheirMarks) {
  OpenPlaylist(5, /*repeat=*/false, /*shuffle=*/true);
  QSet<int> played;
  for (int i = 0; i < 5; ++i) {
    const QStringList urls = EndAndProgress();
    ASSERT_EQ(urls.size(), 1);
    const int entry = EntryOf(urls[0]);
    ASSERT_GE(entry, 0);
    EXPECT_FALSE(played.contains(entry));
    played.insert(entry);
    EXPECT_EQ(form->List1->item(entry)->text(), kMark + Name(entry));
    EXPECT_EQ(form->List1->ListIndex(), entry);
    // The record is in order of play: slot i holds the index of the entry that was started in turn
    // i.
    EXPECT_EQ(State().playlist.ShufflePlayed[i], entry);
    EXPECT_EQ(State().tick.NowPlayingName, Name(entry));
  }
  EXPECT_EQ(MarkedItems(), 5);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(EndAndProgress().isEmpty());
  EXPECT_EQ(MarkedItems(), 5);
  EXPECT_EQ(State().playlist.PlaylistNext, 0);  // shuffle leaves the in-order place alone
}

TEST_F(ProgressionTest, WithRepeatAnExhaustedShufflePassIsFollowedByANewOne) {
  OpenPlaylist(5, /*repeat=*/true, /*shuffle=*/true);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(EndAndProgress().size(), 1);
  ASSERT_EQ(MarkedItems(), 5);
  EXPECT_TRUE(EndAndProgress().isEmpty());
  EXPECT_EQ(MarkedItems(), 0);
  // Renewing the pass takes the prefix off again, so the plain names are back before anything is
  // started.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(form->List1->item(i)->text(), Name(i));
  EXPECT_EQ(EndAndProgress().size(), 1);
  EXPECT_EQ(MarkedItems(), 1);
}

TEST_F(ProgressionTest, AnEmptyListStartsNothingAndRepeatHoldsThePlaceAtZero) {
  // Open leaves the file in the browser without adding it, so the playlist is on but has no
  // entries.
  Open(1);
  SetValue(form->Check2, 1);
  EXPECT_TRUE(EndAndProgress().isEmpty());
  SetValue(form->Check1, 1);
  // A place other than 0 shows that the step really writes it back. With no entries 0 is already
  // the end, so later steps start nothing and leave it at 0.
  State().playlist.PlaylistNext = 3;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(EndAndProgress().isEmpty());
    EXPECT_EQ(State().playlist.PlaylistNext, 0);
  }
}

TEST_F(ProgressionTest, BranchBReadsTheEngineAgainAfterBranchA) {
  struct Case {
    bool repeat;
    bool shuffle;
    int startedInOneTick;
  } cases[] = {
      {false, false, 2},  // A starts an entry the engine refuses at once; B passes on to the next
      {false, true, 2},
      {true, false, 1},  // with Repeat on only branch A runs
  };
  OpenPlaylist(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "repeat " << c.repeat << " shuffle " << c.shuffle);
    // Each case needs a fresh list with its place at 0, because the first URL is expected to be
    // Target(0) every time.
    form->Command7_Click();
    form->Command9_Click();
    SetValue(form->Check1, c.repeat ? 1 : 0);
    SetValue(form->Check3, c.shuffle ? 1 : 0);
    // The engine is stopped again right after a URL is set. In order without repeat, A starts
    // entry 0 and B finds the engine stopped and starts entry 1: two URLs, place 2, list index 1.
    // With repeat it is one URL, place 1, index 0.
    engine.stateAfterSetURL = MediaEngine::Stopped;
    const QStringList urls = EndAndProgress();
    EXPECT_EQ(urls.size(), c.startedInOneTick);
    if (!c.shuffle) {
      EXPECT_EQ(urls.value(0), Target(0));
      EXPECT_EQ(State().playlist.PlaylistNext, c.startedInOneTick);
      EXPECT_EQ(form->List1->ListIndex(), c.startedInOneTick - 1);
    } else {
      EXPECT_EQ(MarkedItems(), c.startedInOneTick);
      EXPECT_NE(urls.value(0), urls.value(1));
    }
  }
}

TEST_F(ProgressionTest, WhileThePlaylistIsOnPlayIsDisabledAndThePanelButtonShown) {
  OpenPlaylist(1);
  engine.state = MediaEngine::Playing;
  for (bool viewerSwitchShown : {false, true}) {
    form->Check4->setVisible(viewerSwitchShown);
    // Both controls are put into the opposite state before each step, so it is the step that has
    // to disable Play and show the button.
    form->Command5->hide();
    form->Command1->setEnabled(true);
    form->TickPlaybackProgression();
    EXPECT_FALSE(form->Command1->isEnabled());
    EXPECT_EQ(Visible(form->Command5), !viewerSwitchShown);
  }
  // Stopped by the user: the step does nothing at all.
  State().playback.PlaybackStopped = -1;
  form->Command1->setEnabled(true);
  form->TickPlaybackProgression();
  EXPECT_TRUE(form->Command1->isEnabled());
}

TEST_F(ProgressionTest, RepeatingACdTrackOutsideARootShowsItsTargetOnEveryRestart) {
  Open(QStringList{QStringLiteral("Track07.cda"), QStringLiteral("TRACK08.CDA")});
  SetValue(form->Check1, 1);
  form->File1->SetListIndex(1);
  form->Command1_Click();
  // Upper case is no CD track: its path is the target and no box appears.
  EXPECT_EQ(EndAndProgress(), QStringList{Target(QStringLiteral("TRACK08.CDA"))});
  EXPECT_TRUE(CapturedTexts().isEmpty());

  form->File1->SetListIndex(0);
  EXPECT_EQ(EndAndProgress(), QStringList{QStringLiteral("wmpcd://0/07")});
  EXPECT_EQ(EndAndProgress(), QStringList{QStringLiteral("wmpcd://0/07")});
  EXPECT_EQ(CapturedTexts(),
            (QStringList{QStringLiteral("wmpcd://0/07"), QStringLiteral("wmpcd://0/07")}));
  EXPECT_EQ(CapturedMessages().back().title, QStringLiteral("QUARVELINE Media Player"));
}

TEST_F(ProgressionTest, NoSecondCdBoxWhileOneIsOpen) {
  Open(QStringList{QStringLiteral("Track07.cda")});
  SetValue(form->Check1, 1);
  // Play itself adds no box; the single text captured below comes from the restart.
  form->Command1_Click();
  // Lives outside the reaction, so the total stays at three nested steps even if a second box were
  // to open and call it again.
  int nestedTicks = 0;
  SetMessageBoxReaction([&](const QString&) {
    // Ticks go on while the box is open; the engine reports the track stopped again.
    for (; nestedTicks < 3; ++nestedTicks) {
      engine.state = MediaEngine::Stopped;
      // Calls the step directly because EndAndProgress would clear urlsSet. The outer start and
      // three nested ones make the four URLs expected below.
      form->TickPlaybackProgression();
    }
  });
  EXPECT_EQ(EndAndProgress().size(), 4);  // every tick restarts the track
  EXPECT_EQ(CapturedTexts(), QStringList{QStringLiteral("wmpcd://0/07")});
}

// Damaged state, through the whole tick: every index stays inside its array.
TEST_F(ProgressionTest, APlaceAtOrPastTheEndOfAFullListWrapsOnlyWithRepeat) {
  OpenPlaylist(0);
  ASSERT_EQ(State().playlist.PlaylistCount, 0);
  for (int i = 0; i < 50; ++i) {
    // The paths are made up and differ by their number, so the URL shows which entry was started.
    // No file has to exist.
    State().playlist.PlaylistPaths[i] = Target(0) + QString::number(i);
    State().playlist.PlaylistNames[i] = Name(i);
    form->List1->addItem(Name(i));
  }
  State().playlist.PlaylistCount = 50;
  State().playlist.PlaylistPaths[50] =
      QStringLiteral("damaged");  // the slot behind a full list is never an entry
  // 50 is the first index behind the last entry; 32767 and -32768 are the limits of int16_t.
  // Negative places are expected to behave like those past the end: idle without repeat, back to 0
  // with it.
  for (int next : {50, 51, 32767, -1, -32768}) {
    SCOPED_TRACE(next);
    SetValue(form->Check1, 0);
    State().playlist.PlaylistNext = static_cast<int16_t>(next);
    engine.state = MediaEngine::Stopped;
    engine.urlsSet.clear();
    Tick(3);
    EXPECT_TRUE(engine.urlsSet.isEmpty());
    SetValue(form->Check1, 1);
    // As in the single steps, one tick resets the place and the next one starts entry 0.
    Tick();
    EXPECT_EQ(State().playlist.PlaylistNext, 0);
    Tick();
    EXPECT_EQ(engine.urlsSet, QStringList{State().playlist.PlaylistPaths[0]});
  }
}

TEST_F(ProgressionTest, AFullShuffleRecordIsExhaustedAndRenewedOnlyWithRepeat) {
  OpenPlaylist(3, /*repeat=*/false, /*shuffle=*/true);
  // Fills every slot with entry 1. Entries 0 and 2 are not in the record, yet nothing starts: a
  // full record ends the pass whichever entries it names.
  State().playlist.ShufflePlayed.fill(1);
  engine.state = MediaEngine::Stopped;
  Tick(3);
  EXPECT_TRUE(engine.urlsSet.isEmpty());
  SetValue(form->Check1, 1);
  // The first tick with repeat only empties the record; the second picks an entry and marks it.
  Tick();
  EXPECT_EQ(ShuffleUsedCount(State().playlist), 0);
  Tick();
  EXPECT_EQ(engine.urlsSet.size(), 1);
  EXPECT_EQ(MarkedItems(), 1);
}
}  // namespace
