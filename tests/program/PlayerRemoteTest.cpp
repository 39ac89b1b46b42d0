// The desktop's media commands as the main window answers them, on the fake engine.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/Module1.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/Widgets.h"
#include "program/PlayerRemote.h"
#include "support/Form1Fixture.h"
#include "support/TestSupport.h"

namespace {
class PlayerRemoteTest : public Form1Test {
 protected:
  // The main window with the playlist on and three entries.
  void LoadWithPlaylist() {
    ASSERT_TRUE(media.isValid());
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
      WriteFileBytes(media.filePath(QString::fromLatin1(name)), {});
    LoadForm();
    ASSERT_TRUE(form->Dir1->SetPath(media.path()));
    ASSERT_TRUE(WaitUntil([&] { return form->File1->ListCount() == 3; }, 5000));
    SetValue(form->Check2, 1);
    form->Command9_Click();
    ASSERT_EQ(State().playlist.PlaylistCount, 3);
  }
  QString Entry(const char* name) const {
    return QDir(media.path()).absoluteFilePath(QString::fromLatin1(name));
  }

  QTemporaryDir media;
};

TEST_F(PlayerRemoteTest, StatusFollowsTheEngine) {
  LoadForm();
  PlayerRemote remote(*form, {});
  const std::vector<std::pair<int, RemotePlayer::Status>> cases = {
      {MediaEngine::Undefined, RemotePlayer::Status::Stopped},
      {MediaEngine::Stopped, RemotePlayer::Status::Stopped},
      {MediaEngine::Paused, RemotePlayer::Status::Paused},
      {MediaEngine::Playing, RemotePlayer::Status::Playing},
      {MediaEngine::Buffering, RemotePlayer::Status::Playing},
      {MediaEngine::MediaEnded, RemotePlayer::Status::Stopped},
      {MediaEngine::Transitioning, RemotePlayer::Status::Playing},
      {MediaEngine::Ready, RemotePlayer::Status::Stopped}};
  for (const auto& [state, status] : cases) {
    engine.state = state;
    EXPECT_EQ(remote.PlaybackStatus(), status) << state;
  }
}

TEST_F(PlayerRemoteTest, LoopIsRepeatOfTheFileOrOfTheList) {
  LoadForm();
  PlayerRemote remote(*form, {});
  struct Case {
    int repeat, playlist;
    RemotePlayer::Loop loop;
  };
  for (const Case c :
       {Case{0, 0, RemotePlayer::Loop::None}, Case{0, 1, RemotePlayer::Loop::None},
        Case{1, 0, RemotePlayer::Loop::Track}, Case{1, 1, RemotePlayer::Loop::Playlist}}) {
    SetValue(form->Check1, c.repeat);
    SetValue(form->Check2, c.playlist);
    EXPECT_EQ(remote.LoopStatus(), c.loop) << c.repeat << c.playlist;
    EXPECT_EQ(remote.CanGoNext(), c.playlist == 1);
  }
  remote.SetLoopStatus(RemotePlayer::Loop::Track);
  EXPECT_EQ(Value(form->Check1), 1);
  remote.SetLoopStatus(RemotePlayer::Loop::None);
  EXPECT_EQ(Value(form->Check1), 0);
}

TEST_F(PlayerRemoteTest, NothingHappensBeforeTheMainWindowHasLoaded) {
  PlayerRemote remote(*form, {});
  remote.Play();
  remote.Raise();
  remote.Quit();
  remote.SetShuffle(true);
  EXPECT_FALSE(form->IsLoaded());  // its load sequence has not run early
  EXPECT_TRUE(engine.urlsSet.isEmpty());
  EXPECT_EQ(remote.CurrentItem().serial, 0u);
}

TEST_F(PlayerRemoteTest, PlayInPlaylistModeStartsOverOnlyAfterTheLastEntry) {
  LoadWithPlaylist();
  PlayerRemote remote(*form, {});
  engine.state = MediaEngine::Stopped;
  // Between two entries the tick starts the next one; Play adds nothing.
  State().playlist.PlaylistNext = 1;
  remote.Play();
  EXPECT_TRUE(engine.urlsSet.isEmpty());
  // After the last entry the list starts over from the top.
  State().playlist.PlaylistNext = 3;
  remote.Play();
  EXPECT_EQ(engine.urlsSet, QStringList{Entry("a.wav")});
  EXPECT_EQ(State().playlist.PlaylistNext, 1);
  EXPECT_EQ(form->List1->ListIndex(), 0);
}

// Each press moves one entry at once, however many come before the next tick: the entry starts
// as the tick would start it, and the tick then finds it playing.
TEST_F(PlayerRemoteTest, EveryNextAndPreviousMovesOneEntryBeforeAnyTick) {
  LoadWithPlaylist();
  PlayerRemote remote(*form, {});
  Tick();  // the engine is idle: entry 0 starts
  ASSERT_EQ(engine.url, Entry("a.wav"));
  struct Step {
    const char* press;
    int times;
    const char* playing;
    int next;
  };
  const Step steps[] = {
      {"next", 2, "c.wav", 3},
      {"previous", 1, "b.wav", 2},
      {"previous", 3, "a.wav", 1},  // at the first entry it starts again
      {"next", 1, "b.wav", 2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.press) + " x" + std::to_string(step.times));
    for (int i = 0; i < step.times; ++i) {
      engine.state = MediaEngine::Transitioning;  // still opening when the next press comes
      std::string(step.press) == "next" ? remote.Next() : remote.Previous();
    }
    EXPECT_EQ(engine.url, Entry(step.playing));
    EXPECT_EQ(State().playlist.PlaylistNext, step.next);
    EXPECT_EQ(form->List1->ListIndex(), step.next - 1);
    EXPECT_EQ(State().playback.PlaybackStopped, 0);  // not STOP: the playlist goes on
    Tick();
    EXPECT_EQ(engine.url, Entry(step.playing)) << "the tick moved on once more";
  }
}

// Next at the last entry ends the list as its end would; with Repeat it starts over.
TEST_F(PlayerRemoteTest, NextAtTheLastEntryEndsTheListOrWrapsWithRepeat) {
  LoadWithPlaylist();
  PlayerRemote remote(*form, {});
  Tick();
  for (int i = 0; i < 2; ++i) remote.Next();
  ASSERT_EQ(engine.url, Entry("c.wav"));
  const int started = static_cast<int>(engine.urlsSet.size());
  remote.Next();
  EXPECT_EQ(engine.playState(), MediaEngine::Stopped);
  EXPECT_EQ(engine.urlsSet.size(), started);
  SetValue(form->Check1, 1);
  remote.Next();
  Tick();
  EXPECT_EQ(engine.url, Entry("a.wav"));
}

// After STOP the desktop's Play starts the item that was stopped, not the browser's selection;
// before anything has played it is PLAY.
TEST_F(PlayerRemoteTest, PlayAfterStopReplaysTheItemThatWasStopped) {
  LoadWithPlaylist();
  PlayerRemote remote(*form, {});
  SetValue(form->Check2, 0);
  form->File1->SetListIndex(2);
  remote.Play();
  EXPECT_EQ(engine.urlsSet, QStringList{Entry("c.wav")});  // nothing played yet: PLAY

  SetValue(form->Check2, 1);
  State().playlist.PlaylistNext = 0;
  engine.state = MediaEngine::Stopped;
  Tick();
  remote.Next();
  ASSERT_EQ(engine.url, Entry("b.wav"));
  engine.state = MediaEngine::Playing;
  remote.Stop();
  ASSERT_EQ(Value(form->Check2), 0);
  form->File1->SetListIndex(0);
  remote.Play();
  EXPECT_EQ(engine.url, Entry("b.wav"));
  EXPECT_EQ(State().playback.PlaybackStopped, 0);
  EXPECT_EQ(form->Label3->text(), QStringLiteral("b.wav"));
  // At the natural end of a file (no STOP) Play is PLAY again.
  engine.state = MediaEngine::Stopped;
  remote.Play();
  EXPECT_EQ(engine.url, Entry("a.wav"));
}

TEST_F(PlayerRemoteTest, NextAndPreviousDoNothingWithThePlaylistOff) {
  LoadForm();
  PlayerRemote remote(*form, {});
  engine.state = MediaEngine::Playing;
  remote.Next();
  remote.Previous();
  EXPECT_EQ(engine.stopCalls, 0);
  EXPECT_TRUE(engine.positionsSet.isEmpty());
}
}  // namespace
