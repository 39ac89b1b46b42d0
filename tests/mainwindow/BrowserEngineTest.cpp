/*
 * Runs the main window against the real mpv engine with a half-second tone, from the file list to
 * the end of playback. Starting a file returns before it plays, so the tests wait for the engine's
 * states, up to five seconds for each, instead of checking them straight away.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/Module1.h"
#include "mainwindow/Form1.h"
#include "platform/BrowserLists.h"
#include "playback/MpvEngine.h"
#include "support/Form1Fixture.h"
#include "support/TestSupport.h"

namespace {
class BrowserEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    QFile(QDir(TestHome()).filePath(QStringLiteral("save.vqx"))).open(QIODevice::WriteOnly);
    WriteWav(media.filePath(QStringLiteral("tone.wav")), 0.5);
    // Plain text under a media name: it gives the list a second entry and is never played here.
    QFile mp3(media.filePath(QStringLiteral("SONG.MP3")));
    mp3.open(QIODevice::WriteOnly);
    mp3.write("not really an mp3");
    mp3.close();
    ASSERT_TRUE(engine.isReady());
    form = LoadedMainWindow(state, engine);
    ASSERT_TRUE(form->Dir1->SetPath(media.path()));
  }
  // The window was built on the engine and the state, so it goes first, and pending events then
  // run while both still exist.
  void TearDown() override {
    form.reset();
    ProcessEventsFor(0);
  }

  QTemporaryDir media;
  MpvEngine engine;
  Module1 state;  // the program would own it
  std::unique_ptr<Form1> form;
};
}  // namespace

TEST_F(BrowserEngineTest, DoubleClickOnTheWavPlaysItToItsEnd) {
  ASSERT_EQ(form->File1->ListCount(), 2);  // SONG.MP3 is listed too, whatever its case
  // The order of the two files is not assumed: if the tone is not at 0, it must be at 1.
  form->File1->SetListIndex(form->File1->List(0) == QStringLiteral("tone.wav") ? 0 : 1);
  QList<int> states;
  QObject::connect(&engine, &MpvEngine::stateChanged, [&](int s) { states.append(s); });
  form->File1_DblClick();
  EXPECT_EQ(engine.playState(), MediaEngine::Transitioning);
  // Playing is awaited before Stopped, so a file that fails to start does not pass as one that
  // reached its end.
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Playing; }, 5000));
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Stopped; }, 5000));
  EXPECT_TRUE(states.contains(MediaEngine::Playing));
  EXPECT_EQ(engine.mpvPath(), QDir(media.path()).absoluteFilePath(QStringLiteral("tone.wav")));
}

// Without a selection the file name is empty, so the address is just the folder and a slash. The
// engine must come to rest on that instead of staying in transition.
TEST_F(BrowserEngineTest, PlayWithoutASelectionHandsOverTheFolderAndEndsStopped) {
  form->File1->SetListIndex(-1);
  form->Command1_Click();
  EXPECT_EQ(engine.URL(), QDir(media.path()).absolutePath() + QStringLiteral("/"));
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Stopped; }, 5000));
  // The window goes on working: a file starts afterwards.
  form->File1->SetListIndex(form->File1->List(0) == QStringLiteral("tone.wav") ? 0 : 1);
  form->Command1_Click();
  EXPECT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Playing; }, 5000));
}
