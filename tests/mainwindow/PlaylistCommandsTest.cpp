/*
 * Drives the playlist commands of the main window: adding, clearing, deleting, starting an entry,
 * and switching playlist and shuffle on and off. Files go from a temporary folder into the browser
 * File1, from there into the arrays in State().playlist and the visible List1, and from an entry
 * to the fake engine, whose URL shows what was started. The tests compare these places with each
 * other, since list and arrays must stay in step. PlaylistNext is the entry the tick starts next
 * and PlaylistCurrent the place shuffle works from; many tests set them by hand before a command.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/Widgets.h"
#include "playlist/Playlist.h"
#include "support/Form1Fixture.h"

namespace {
// Compared whole with the captured message, so the spelling has to match the program's to the
// letter.
const QString kFull = QStringLiteral("Maximun files possible is 50");

// A main window whose browser shows a folder of `files` media files t00.wav, t01.wav, ...
class PlaylistCommandsTest : public Form1Test {
 protected:
  void Open(int files) {
    ASSERT_TRUE(media.isValid());
    for (int i = 0; i < files; ++i) {
      // The files stay empty; these tests need only their names, as the engine is a fake.
      QFile f(media.filePath(Name(i)));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    LoadForm();
    ASSERT_TRUE(form->Dir1->SetPath(media.path()));
    // The list may fill with a delay, so the test waits up to five seconds for the full count
    // before using any index.
    ASSERT_TRUE(WaitUntil([&] { return form->File1->ListCount() == files; }, 5000));
  }

  // Two digits with a leading zero, so 7 gives t07.wav. Sorting by name then equals sorting by
  // number, and index i in the browser is file i, up to 99.
  static QString Name(int i) { return QStringLiteral("t%1.wav").arg(i, 2, 10, QLatin1Char('0')); }
  // The full path as the program stores it and hands it to the engine: folder, slash, name.
  QString Target(int i) const {
    return QDir(media.path()).absolutePath() + QStringLiteral("/") + Name(i);
  }

  // Opens the folder, switches the playlist on and adds the first `entries` files.
  void OpenWithEntries(int files, int entries) {
    Open(files);
    SetValue(form->Check2, 1);
    for (int i = 0; i < entries; ++i) {
      // Adding works on the browser's selection, so each file is selected first. `entries` must
      // not exceed `files`.
      form->File1->SetListIndex(i);
      form->Command6_Click();
    }
    ASSERT_EQ(State().playlist.PlaylistCount, entries);
  }

  // The visible texts, including the " #  " mark that shuffle puts in front of played entries.
  QStringList Items() const {
    QStringList texts;
    for (int i = 0; i < form->List1->count(); ++i) texts.append(form->List1->item(i)->text());
    return texts;
  }

  // The controls that come and go with the playlist. Check2 is left out because it is the switch
  // itself.
  QList<QWidget*> PlaylistControls() const {
    return {form->Command6, form->Command9, form->Label1, form->Command7,  form->List1,
            form->Check3,   form->Label5,   form->Label6, form->Command17, form->Command18};
  }

  QTemporaryDir media;
};

TEST_F(PlaylistCommandsTest, AddingTheSelectedFileStoresItsTargetAndListsItsName) {
  Open(3);
  form->File1->SetListIndex(1);
  // The playlist box is off here; the add command works regardless.
  form->Command6_Click();
  EXPECT_EQ(State().playlist.PlaylistCount, 1);
  EXPECT_EQ(State().playlist.PlaylistPaths[0], Target(1));
  EXPECT_EQ(State().playlist.PlaylistNames[0], Name(1));
  EXPECT_EQ(Items(), QStringList{Name(1)});
  EXPECT_TRUE(CapturedTexts().isEmpty());
}

TEST_F(PlaylistCommandsTest, DoubleClickAndEnterInTheBrowserAddWhileThePlaylistIsOn) {
  Open(3);
  SetValue(form->Check2, 1);
  // Emptied first, so that an empty list at the end proves that neither gesture started a file.
  engine.urlsSet.clear();
  form->File1->SetListIndex(0);
  form->File1_DblClick();
  form->File1->SetListIndex(2);
  form->File1_KeyPress(13);
  EXPECT_EQ(Items(), (QStringList{Name(0), Name(2)}));
  EXPECT_TRUE(engine.urlsSet.isEmpty());
}

TEST_F(PlaylistCommandsTest, AddWithNoFileSelectedDoesNothing) {
  Open(2);
  // Index -1 means no selection.
  form->File1->SetListIndex(-1);
  form->Command6_Click();
  EXPECT_EQ(State().playlist.PlaylistCount, 0);
  EXPECT_EQ(form->List1->count(), 0);
  EXPECT_TRUE(CapturedTexts().isEmpty());
}

TEST_F(PlaylistCommandsTest, TheFiftyFirstAddShowsTheMessageAndKeepsFifty) {
  OpenWithEntries(51, 50);
  // Index 50 is the 51st file, the first one that finds no room.
  form->File1->SetListIndex(50);
  form->Command6_Click();
  EXPECT_EQ(CapturedTexts(), QStringList{kFull});
  EXPECT_EQ(CapturedMessages().front().title, QStringLiteral("QUARVELINE Media Player"));
  EXPECT_EQ(State().playlist.PlaylistCount, 50);
  EXPECT_EQ(form->List1->count(), 50);
  // Entries use slots 0 to 49; slot 50 exists in the array and has to stay empty when the add is
  // refused.
  EXPECT_EQ(State().playlist.PlaylistPaths[50], QStringLiteral(""));
  // Through the browser, too.
  form->File1_DblClick();
  EXPECT_EQ(CapturedTexts().size(), 2);
  EXPECT_EQ(form->List1->count(), 50);
}

TEST_F(PlaylistCommandsTest, AddAllOverSixtyFilesAddsFiftyWithOneMessage) {
  Open(60);
  ASSERT_EQ(Value(form->Check2), 0);  // add-all does not look at the playlist box
  // Stops at the first file that does not fit. Going on through the remaining nine would show the
  // message ten times instead of once.
  form->Command9_Click();
  EXPECT_EQ(CapturedTexts(), QStringList{kFull});
  EXPECT_EQ(State().playlist.PlaylistCount, 50);
  ASSERT_EQ(form->List1->count(), 50);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(form->List1->item(i)->text(), Name(i));
    EXPECT_EQ(State().playlist.PlaylistPaths[i], Target(i));
  }
  EXPECT_EQ(State().playlist.PlaylistNames[50], QStringLiteral(""));
  // The selection rests on the file that did not fit.
  EXPECT_EQ(form->File1->ListIndex(), 50);
  EXPECT_EQ(form->File1->FileName(), Name(50));
}

TEST_F(PlaylistCommandsTest, AddAllAppendsBehindTheEntriesAndLeavesTheLastFileSelected) {
  OpenWithEntries(4, 2);
  form->Command9_Click();
  EXPECT_TRUE(CapturedTexts().isEmpty());
  // Two entries plus all four files make six; t00 and t01 appear twice because duplicates are
  // kept.
  EXPECT_EQ(Items(), (QStringList{Name(0), Name(1), Name(0), Name(1), Name(2), Name(3)}));
  EXPECT_EQ(form->File1->ListIndex(), 3);
}

TEST_F(PlaylistCommandsTest, ClearEmptiesTheListWhileTheFileGoesOnPlaying) {
  OpenWithEntries(3, 3);
  form->List1->SetListIndex(1);
  form->List1_DblClick();
  engine.state = MediaEngine::Playing;
  // Pretends that shuffle has already played entry 2, so the check below sees the record being
  // wiped.
  State().playlist.ShufflePlayed[0] = 2;
  form->Command7_Click();
  EXPECT_EQ(form->List1->count(), 0);
  EXPECT_EQ(State().playlist.PlaylistCount, 0);
  EXPECT_EQ(State().playlist.PlaylistNext, 0);
  EXPECT_EQ(State().playlist.PlaylistCurrent, -1);
  EXPECT_EQ(State().playlist.ShufflePlayed[0], kShuffleFree);
  EXPECT_EQ(engine.stopCalls, 0);
  EXPECT_EQ(engine.state, MediaEngine::Playing);
  // The engine keeps its address: clearing the list does not touch the file that is playing.
  EXPECT_EQ(engine.URL(), Target(1));
  // The next entry added becomes entry 0.
  form->File1->SetListIndex(2);
  form->Command6_Click();
  EXPECT_EQ(State().playlist.PlaylistPaths[0], Target(2));
  EXPECT_EQ(Items(), QStringList{Name(2)});
}

TEST_F(PlaylistCommandsTest, EscDeletesTheSelectedEntry) {
  struct Case {
    int k;
    QStringList left;
    int selected;
  } cases[] = {
      {2, {Name(0), Name(1)}, -1},  // the last: no item selected
      {1, {Name(0), Name(2)}, 1},   // the middle: the entry that moved up is selected
      {0, {Name(1), Name(2)}, 0},
  };
  Open(3);
  SetValue(form->Check2, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    // Empties and refills the list, so each case starts from the same three entries, whatever the
    // case before deleted.
    form->Command7_Click();
    form->Command9_Click();
    // A mark left by a shuffle pass goes with the delete.
    form->List1->item(0)->setText(QStringLiteral(" #  ") + Name(0));
    // Together with the mark on item 0 this gives the state after shuffle has played entry 0.
    State().playlist.ShufflePlayed[0] = 0;
    form->List1->SetListIndex(c.k);
    // Key code 27 is Esc. The index stays where it was, so the entry moving up takes over the
    // selection: deleting 1 of 0, 1, 2 leaves old entry 2 selected at index 1. After deleting 2 no
    // item has that index.
    form->List1_KeyPress(27);
    EXPECT_EQ(Items(), c.left);
    EXPECT_EQ(form->List1->ListIndex(), c.selected);
    EXPECT_EQ(State().playlist.PlaylistCount, 2);
    // The last entry's old slot is emptied once the others have moved up.
    EXPECT_EQ(State().playlist.PlaylistPaths[2], QStringLiteral(""));
    EXPECT_EQ(State().playlist.ShufflePlayed[0], kShuffleFree);
  }
}

TEST_F(PlaylistCommandsTest, DeletingThePlayingEntryDoesNotStopItNorMoveThePlace) {
  OpenWithEntries(3, 3);
  form->List1->SetListIndex(1);
  form->List1_DblClick();
  engine.state = MediaEngine::Playing;
  form->List1->SetListIndex(1);
  form->List1_KeyPress(27);
  EXPECT_EQ(engine.stopCalls, 0);
  EXPECT_EQ(engine.URL(), Target(1));
  // The double click on entry 1 set next to 2 and current to 1. The delete leaves both numbers
  // alone, even though only entries 0 and 1 remain.
  EXPECT_EQ(State().playlist.PlaylistNext, 2);
  EXPECT_EQ(State().playlist.PlaylistCurrent, 1);
}

TEST_F(PlaylistCommandsTest, DoubleClickRestartsInOrderPlaybackFromTheEntryAndEnterDoesNot) {
  struct Case {
    bool doubleClick;
    int nextAfterwards;  // what the tick starts when the entry ends
  } cases[] = {{true, 5}, {false, 2}};
  OpenWithEntries(6, 6);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doubleClick ? "double click" : "Enter");
    // Every case begins with in-order playback at entry 1, entry 2 due next, and a leftover
    // shuffle record for entry 3.
    State().playlist.PlaylistNext = 2;
    State().playlist.PlaylistCurrent = 1;
    State().playlist.ShufflePlayed[0] = 3;
    form->List1->item(3)->setText(QStringLiteral(" #  ") + Name(3));
    form->List1->SetListIndex(4);
    if (c.doubleClick)
      form->List1_DblClick();
    else
      form->List1_KeyPress(13);
    EXPECT_EQ(engine.URL(), Target(4));
    // Both gestures play entry 4 and wipe the shuffle record. The double click also moves the
    // place, to next 5 and current 4, while Enter plays the entry in between and leaves 2 and 1 as
    // they were.
    EXPECT_EQ(State().playlist.PlaylistNext, c.doubleClick ? 5 : 2);
    EXPECT_EQ(State().playlist.PlaylistCurrent, c.doubleClick ? 4 : 1);
    EXPECT_EQ(State().playlist.ShufflePlayed[0], kShuffleFree);
    EXPECT_EQ(form->List1->item(3)->text(), Name(3));
    engine.state = MediaEngine::Stopped;  // entry 4 ends
    // The tick sees a stopped engine and starts entry PlaylistNext: 5 after the double click, 2
    // after Enter.
    form->TickPlaybackProgression();
    EXPECT_EQ(engine.URL(), Target(c.nextAfterwards));
  }
}

TEST_F(PlaylistCommandsTest, ListKeysAndDoubleClickWithoutASelectionDoNothing) {
  OpenWithEntries(2, 2);
  form->List1->SetListIndex(-1);
  engine.urlsSet.clear();
  // A value other than the starting 0, so a reset by any of these calls would be noticed.
  State().playlist.PlaylistNext = 1;
  form->List1_DblClick();
  form->List1_KeyPress(13);
  form->List1_KeyPress(27);
  // A key with no function in the list.
  form->List1_KeyPress('a');
  EXPECT_TRUE(engine.urlsSet.isEmpty());
  EXPECT_EQ(form->List1->count(), 2);
  EXPECT_EQ(State().playlist.PlaylistNext, 1);
}

TEST_F(PlaylistCommandsTest, SwitchingThePlaylistOnShowsItsControlsAndStartsPlayback) {
  Open(1);
  State().playback.PlaybackStopped = -1;
  SetValue(form->Check3, 1);
  ASSERT_EQ(State().playlist.ShufflePlaylist, 1);
  SetValue(form->Check3, 0);
  // Disarmed only after the shuffle box was toggled, because toggling arms the advance itself and
  // would hide whether switching the playlist on does it.
  State().playlist.PlaylistAdvanceArmed = 0;
  State().playlist.ShufflePlayed[3] = 1;
  SetValue(form->Check2, 1);
  for (QWidget* c : PlaylistControls()) EXPECT_TRUE(Visible(c)) << c->metaObject()->className();
  EXPECT_TRUE(form->List1->isEnabled());
  EXPECT_EQ(State().playback.PlaybackStopped, 0);
  EXPECT_TRUE(engine.enabled());
  EXPECT_EQ(State().playlist.PlaylistAdvanceArmed, 1);
  EXPECT_EQ(State().playlist.ShufflePlaylist, 0);
  EXPECT_EQ(State().playlist.ShufflePlayed[3], kShuffleFree);
}

TEST_F(PlaylistCommandsTest, SwitchingThePlaylistOffKeepsItsControlsOnlyWithThemeOne) {
  struct Case {
    double themeMode;
    bool controlsStay;
  } cases[] = {{1, true}, {0, false}, {2, false}};
  Open(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.themeMode);
    State().settings.ThemeMode = c.themeMode;
    SetValue(form->Check2, 1);
    form->Command6_Click();
    form->List1->item(0)->setText(QStringLiteral(" #  x"));
    // PLAY has to be disabled beforehand, otherwise the later check could not show that switching
    // off enables it again.
    form->TickPlaybackProgression();  // disables PLAY while the playlist is on
    ASSERT_FALSE(form->Command1->isEnabled());
    SetValue(form->Check2, 0);
    for (QWidget* w : PlaylistControls()) EXPECT_EQ(Visible(w), c.controlsStay);
    EXPECT_FALSE(form->List1->isEnabled());
    EXPECT_TRUE(form->Command1->isEnabled());
    // The contents outlive the mode; only the marks go.
    EXPECT_EQ(form->List1->item(0)->text(), Name(0));
    EXPECT_EQ(State().playlist.PlaylistPaths[0], Target(0));
    // Cleared so that the next case adds its file as entry 0 again.
    form->Command7_Click();
  }
}

TEST_F(PlaylistCommandsTest, SwitchingShuffleKeepsThePlaceOfInOrderPlayback) {
  OpenWithEntries(10, 10);
  // The tick picks entry 7 (direction draw first, then the start).
  ScriptedRandom random;
  // The second draw gives the start entry: 0.75 of 10 entries is 7.5, cut to 7.
  random.Queue({0.0, 0.75});
  SetValue(form->Check3, 1);
  EXPECT_EQ(State().playlist.PlaylistCurrent, -1);  // PlaylistNext 0 - 1
  EXPECT_EQ(State().playlist.ShufflePlaylist, 1);
  engine.state = MediaEngine::Stopped;
  form->TickPlaybackProgression();
  ASSERT_EQ(State().playlist.PlaylistCurrent, 7);
  ASSERT_EQ(form->List1->item(7)->text(), QStringLiteral(" #  ") + Name(7));
  SetValue(form->Check3, 0);
  // Leaving shuffle continues behind the current entry: 7 + 1 = 8.
  EXPECT_EQ(State().playlist.PlaylistNext, 8);
  EXPECT_EQ(State().playlist.ShufflePlaylist, 0);
  EXPECT_EQ(form->List1->item(7)->text(), Name(7));
  EXPECT_EQ(State().playlist.ShufflePlayed[0], kShuffleFree);
  engine.state = MediaEngine::Stopped;
  form->TickPlaybackProgression();
  EXPECT_EQ(engine.URL(), Target(8));
  // Back to shuffle: the entry before the place counts as the current one.
  SetValue(form->Check3, 1);
  // The tick that started entry 8 moved next to 9, so 9 - 1 gives 8.
  EXPECT_EQ(State().playlist.PlaylistCurrent, 8);
}

TEST_F(PlaylistCommandsTest, SwitchingShuffleWithThePlaylistOffOnlyArmsAndResets) {
  Open(1);
  // Next and current are deliberately unrelated here. Had the switch converted one into the other,
  // current would become 2 or next 7.
  State().playlist.PlaylistNext = 3;
  State().playlist.PlaylistCurrent = 6;
  State().playlist.ShufflePlayed[0] = 1;
  SetValue(form->Check3, 1);
  SetValue(form->Check3, 0);
  EXPECT_EQ(State().playlist.PlaylistNext, 3);
  EXPECT_EQ(State().playlist.PlaylistCurrent, 6);
  EXPECT_EQ(State().playlist.PlaylistAdvanceArmed, 1);
  EXPECT_EQ(State().playlist.ShufflePlayed[0], kShuffleFree);
}

TEST_F(PlaylistCommandsTest, DamagedStateKeepsTheCommandsInsideTheArrays) {
  OpenWithEntries(3, 3);
  // More list items than entry slots.
  for (int i = 0; i < 55; ++i) form->List1->addItem(QStringLiteral("extra"));
  State().playlist.ShufflePlayed.fill(2);
  form->RelabelList();
  EXPECT_EQ(form->List1->item(0)->text(), Name(0));
  engine.urlsSet.clear();
  // No entry slot belongs to item 52, so the double click must start nothing.
  form->List1->SetListIndex(52);
  form->List1_DblClick();
  EXPECT_TRUE(engine.urlsSet.isEmpty());
  EXPECT_EQ(State().playlist.ShufflePlayed[51], kShuffleFree);
  form->List1->SetListIndex(51);
  form->List1_KeyPress(27);
  // An item without an entry can still be deleted from the list: 58 - 1 = 57.
  EXPECT_EQ(form->List1->count(), 57);
  // A count outside 0..50.
  State().playlist.PlaylistCount = 70;
  // A count above the limit counts as full, so each of the two commands shows the message once.
  form->Command6_Click();
  form->Command9_Click();
  EXPECT_EQ(CapturedTexts(), (QStringList{kFull, kFull}));
  State().playlist.PlaylistCount = -5;
  form->File1->SetListIndex(1);
  form->Command6_Click();
  // The negative count is treated as 0, so the file lands in slot 0 and the count becomes 1.
  EXPECT_EQ(State().playlist.PlaylistCount, 1);
  EXPECT_EQ(State().playlist.PlaylistPaths[0], Target(1));
  // PlaylistNext at 50 and a place far outside while switching shuffle.
  State().playlist.PlaylistNext = 50;
  SetValue(form->Check3, 1);
  // 50 - 1 = 49, the last valid entry.
  EXPECT_EQ(State().playlist.PlaylistCurrent, 49);
  State().playlist.PlaylistCurrent = 5000;
  SetValue(form->Check3, 0);
  // 5000 + 1 is cut back to 50, the highest value next may have.
  EXPECT_EQ(State().playlist.PlaylistNext, 50);
}
}  // namespace
