/*
 * Tests the drive, folder and file lists of the main window and the ways to start or stop a file
 * from them. A path set in Dir1 passes on to File1, whose selection is joined to the folder and
 * given to the engine. The engine here records the addresses and stop calls it gets, and the tests
 * set its state by hand, so nothing has to play for real.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/Widgets.h"
#include "playback/MediaPlayer1.h"
#include "support/Form1Fixture.h"

namespace {
// Leaves an empty file, which is enough where a test looks only at names.
void Touch(const QString& path) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
}

class BrowserTest : public Form1Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(media.isValid());
    WriteWav(media.filePath(QStringLiteral("a.wav")), 0.2);
    Touch(media.filePath(QStringLiteral("SONG.MP3")));
    Touch(media.filePath(QStringLiteral("notes.txt")));
    LoadForm();
    ASSERT_TRUE(form->Dir1->SetPath(media.path()));
  }
  // The absolute form without a trailing slash, as the expected addresses add their own.
  QString Folder() const { return QDir(media.path()).absolutePath(); }
  QTemporaryDir media;
};
}  // namespace

TEST_F(BrowserTest, AFolderChangeListsItsMediaAndSelectsTheFirst) {
  EXPECT_EQ(form->File1->Path(), Folder());
  ASSERT_EQ(form->File1->ListCount(), 2);  // notes.txt is no media file
  EXPECT_EQ(form->File1->List(0), QStringLiteral("a.wav"));
  EXPECT_EQ(form->File1->List(1), QStringLiteral("SONG.MP3"));
  EXPECT_EQ(form->File1->FileName(), QStringLiteral("a.wav"));
}

TEST_F(BrowserTest, DoubleClickStartsTheSelectedFile) {
  form->File1->SetListIndex(1);
  // The player is hidden first because starting a file shows Command5 only when it also has to
  // bring the player back; the next test covers the other case.
  form->MediaPlayer1->hide();
  form->File1_DblClick();
  EXPECT_EQ(engine.URL(), Folder() + QStringLiteral("/SONG.MP3"));
  EXPECT_TRUE(engine.enabled());
  EXPECT_EQ(State().playback.PlaybackStopped, 0);
  EXPECT_EQ(State().playback.PlayerShown, 1);
  EXPECT_TRUE(Visible(form->MediaPlayer1));
  EXPECT_TRUE(Visible(form->Command5));
  EXPECT_TRUE(Visible(form->Command10));
  EXPECT_EQ(form->Label3->text(), QStringLiteral("SONG.MP3"));
  EXPECT_EQ(form->Label4->text(), QStringLiteral("SONG.MP3"));
}

TEST_F(BrowserTest, DoubleClickLeavesAShownPlayerAndItsButtonAlone) {
  ASSERT_TRUE(Visible(form->MediaPlayer1));
  ASSERT_FALSE(Visible(form->Command5));
  form->File1_DblClick();
  EXPECT_FALSE(Visible(form->Command5));
  EXPECT_EQ(engine.URL(), Folder() + QStringLiteral("/a.wav"));
}

// Enter differs from a double click in two ways: it shows Command5 even though the player was
// visible all along, and it leaves Label3 as it was.
TEST_F(BrowserTest, EnterStartsTheFileAndShowsThePanelButtonButLeavesTheLabels) {
  form->Label3->setText(QStringLiteral("before"));
  form->File1_KeyPress('x');
  EXPECT_TRUE(engine.urlsSet.isEmpty());  // only Enter acts
  form->File1_KeyPress(13);
  // Comparing the whole list also proves that Enter set the address exactly once.
  EXPECT_EQ(engine.urlsSet, QStringList{Folder() + QStringLiteral("/a.wav")});
  EXPECT_TRUE(Visible(form->Command5));
  EXPECT_EQ(form->Label3->text(), QStringLiteral("before"));
  EXPECT_EQ(State().playback.PlaybackStopped, 0);
}

TEST_F(BrowserTest, PlayWithoutASelectionHandsTheFolderToTheEngine) {
  // An index of -1 clears the selection made when the folder was listed, which would otherwise be
  // a.wav.
  form->File1->SetListIndex(-1);
  ASSERT_EQ(form->File1->FileName(), QStringLiteral(""));
  form->Command1_Click();
  EXPECT_EQ(engine.URL(), Folder() + QStringLiteral("/"));
  EXPECT_EQ(form->Label3->text(), QStringLiteral(""));
  EXPECT_EQ(State().playback.PlaybackStopped, 0);
  EXPECT_TRUE(Visible(form->Command10));
}

TEST_F(BrowserTest, PlayStartsTheSelectionAndNamesIt) {
  form->MediaPlayer1->hide();
  form->Command1_Click();
  EXPECT_EQ(engine.URL(), Folder() + QStringLiteral("/a.wav"));
  EXPECT_TRUE(Visible(form->MediaPlayer1));
  EXPECT_TRUE(Visible(form->Command5));
  EXPECT_EQ(form->Label4->text(), QStringLiteral("a.wav"));
}

TEST_F(BrowserTest, StopStopsAndUnticksThePlaylistBox) {
  form->Command1_Click();
  // Set by hand, so that the Stopped state checked below can only come from the button.
  engine.state = MediaEngine::Playing;
  SetValue(form->Check2, 1);
  form->Command10_Click();
  EXPECT_EQ(engine.stopCalls, 1);
  EXPECT_EQ(engine.playState(), MediaEngine::Stopped);
  // The flag is -1 when stopped and 0 once a file has been started, not 1 and 0.
  EXPECT_EQ(State().playback.PlaybackStopped, -1);
  EXPECT_EQ(Value(form->Check2), 0);
  // STOP hides neither the player nor itself.
  EXPECT_TRUE(Visible(form->MediaPlayer1));
  EXPECT_TRUE(Visible(form->Command10));
}

TEST_F(BrowserTest, WhilePlaylistIsOnDoubleClickAndEnterDoNotPlay) {
  SetValue(form->Check2, 1);
  // Forgets any address that ticking the box may have set, so only the double click and Enter are
  // judged.
  engine.urlsSet.clear();
  form->File1_DblClick();
  form->File1_KeyPress(13);
  EXPECT_TRUE(engine.urlsSet.isEmpty());
}

TEST_F(BrowserTest, AnUnreadableDriveFallsBackToTheRootWithOneMessage) {
  // The path does not exist, so both lists must end at the root, and the one-element list below
  // shows that the message came once.
  form->Drive1->SetDrive(media.filePath(QStringLiteral("no-such-volume")));
  EXPECT_EQ(CapturedTexts(),
            QStringList{QStringLiteral("The program is unable to access the drive")});
  EXPECT_EQ(form->Drive1->Drive(), QStringLiteral("/"));
  EXPECT_EQ(form->Dir1->Path(), QStringLiteral("/"));
}

TEST_F(BrowserTest, EnterInTheFolderListOpensTheHighlightedFolder) {
  QDir(media.path()).mkdir(QStringLiteral("sub"));
  WriteWav(media.filePath(QStringLiteral("sub/b.wav")), 0.1);
  // The subfolder was made after SetUp had listed its parent, so going in and back makes Dir1 read
  // the parent again.
  ASSERT_TRUE(form->Dir1->SetPath(media.filePath(QStringLiteral("sub"))));
  ASSERT_TRUE(form->Dir1->SetPath(media.path()));
  int sub = -1;
  // The row is searched for by name because its index depends on what else the list shows, and
  // trimmed so that padding in a row does not matter.
  for (int i = 0; i < form->Dir1->ListCount(); ++i)
    if (form->Dir1->List(i).trimmed() == QStringLiteral("sub")) sub = i;
  ASSERT_GE(sub, 0);
  form->Dir1->SetListIndex(sub);
  ASSERT_EQ(form->Dir1->HighlightedPath(), Folder() + QStringLiteral("/sub"));
  // Highlighting alone leaves the path as it is; Enter opens the folder, and the file list follows
  // and selects its first file.
  form->Dir1_KeyPress(13);
  EXPECT_EQ(form->Dir1->Path(), Folder() + QStringLiteral("/sub"));
  EXPECT_EQ(form->File1->Path(), Folder() + QStringLiteral("/sub"));
  EXPECT_EQ(form->File1->FileName(), QStringLiteral("b.wav"));
}

// Both lists are hidden first, so each focus call has one to bring back: the drive list shows the
// folders, the folder list the files.
TEST_F(BrowserTest, FocusShowsTheNextList) {
  form->Dir1->hide();
  form->File1->hide();
  form->Drive1_GotFocus();
  EXPECT_TRUE(Visible(form->Dir1));
  form->Dir1_GotFocus();
  EXPECT_TRUE(Visible(form->File1));
}

// Holds the reading of one folder until the test lets go, to prove that the window does not block
// on it and still selects the first file later.
TEST_F(BrowserTest, ASlowFolderSelectsItsFirstFileWhenItsListingArrives) {
  QDir(media.path()).mkdir(QStringLiteral("slow"));
  WriteWav(media.filePath(QStringLiteral("slow/late.wav")), 0.1);
  const QString slow = QDir(media.filePath(QStringLiteral("slow"))).absolutePath();
  // Atomic because the reading waits on another thread while this one clears it. Were the reading
  // done on this thread, SetPath would never return.
  std::atomic<bool> hold{true};
  SetFolderReadHook([&](const QString& folder) {
    while (hold && folder == slow) QThread::msleep(5);
  });
  ASSERT_TRUE(form->Dir1->SetPath(slow));
  EXPECT_EQ(form->File1->FileName(),
            QStringLiteral(""));  // not listed yet: the window did not wait for it
  hold = false;
  EXPECT_TRUE(
      WaitUntil([&] { return form->File1->FileName() == QStringLiteral("late.wav"); }, 5000));
  // The hook refers to local variables of this test, so it must be gone before they are.
  SetFolderReadHook({});
}
