#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "app/Module1.h"
#include "mainwindow/Form1.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/Widgets.h"
#include "playback/MpvEngine.h"
#include "support/Form1Fixture.h"
#include "support/TestSupport.h"

namespace {
constexpr int kTimeoutMs = 10000;

// The main window on the real engine, headless, with its own 100 ms timer running; every item
// the engine was seen playing, in order.
class PlaylistEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine.isReady());
    ASSERT_TRUE(media.isValid());
    QObject::connect(&engine, &MpvEngine::stateChanged, &engine, [this](int playState) {
      if (playState == MediaEngine::Playing) played.push_back(engine.URL());
    });
    QFile settings(QDir(TestHome()).filePath(QStringLiteral("save.vqx")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.close();
  }
  void TearDown() override {
    form.reset();
    ProcessEventsFor(0);
  }

  QString Wav(const QString& name, double seconds) {
    const QString path = QDir(media.path()).absoluteFilePath(name);
    WriteWav(path, seconds);
    return path;
  }

  void LoadFormOn(int files) {
    form = LoadedMainWindow(state, engine, /*runTimer=*/true);
    ASSERT_TRUE(form->Dir1->SetPath(media.path()));
    ASSERT_TRUE(WaitUntil([&] { return form->File1->ListCount() == files; }, kTimeoutMs));
  }

  // Three short items in a playlist, switched on.
  void PlayThreeWavs(bool repeat) {
    for (const QString& name :
         {QStringLiteral("a.wav"), QStringLiteral("b.wav"), QStringLiteral("c.wav")})
      targets.append(Wav(name, 0.4));
    LoadFormOn(3);
    SetValue(form->Check1, repeat ? 1 : 0);
    SetValue(form->Check2, 1);
    form->Command9_Click();
    ASSERT_EQ(state.playlist.PlaylistCount, 3);
  }

  MpvEngine engine;
  QTemporaryDir media;
  Module1 state;  // the program would own it
  std::unique_ptr<Form1> form;
  std::vector<QString> played;
  QStringList targets;
};

TEST_F(PlaylistEngineTest, EachEntryPlaysOnceInOrderAndThenNothingMoreStarts) {
  PlayThreeWavs(/*repeat=*/false);
  ASSERT_TRUE(
      WaitUntil([&] { return played.size() >= 3 && engine.playState() == MediaEngine::Stopped; },
                kTimeoutMs));
  const int requests = engine.loadRequests();
  ProcessEventsFor(1500);  // fifteen ticks with the engine stopped
  EXPECT_EQ(played, (std::vector<QString>{targets[0], targets[1], targets[2]}));
  EXPECT_EQ(engine.loadRequests(), requests);
  EXPECT_EQ(engine.playState(), MediaEngine::Stopped);
  EXPECT_EQ(state.playlist.PlaylistNext, 3);
  EXPECT_EQ(form->List1->ListIndex(), 2);
}

TEST_F(PlaylistEngineTest, WithRepeatTheListStartsOver) {
  PlayThreeWavs(/*repeat=*/true);
  ASSERT_TRUE(WaitUntil([&] { return played.size() >= 5; }, kTimeoutMs));
  form->Command10_Click();  // STOP ends it
  EXPECT_EQ(std::vector<QString>(played.begin(), played.begin() + 5),
            (std::vector<QString>{targets[0], targets[1], targets[2], targets[0], targets[1]}));
  const size_t seen = played.size();
  ProcessEventsFor(800);
  EXPECT_EQ(played.size(), seen);
  EXPECT_EQ(engine.playState(), MediaEngine::Stopped);
}

TEST_F(PlaylistEngineTest, AnABLoopKeepsThePositionBetweenAAndB) {
  Wav(QStringLiteral("long.wav"), 3.0);
  LoadFormOn(1);
  form->File1->SetListIndex(0);
  form->Command1_Click();
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Playing; }, kTimeoutMs));
  SetValue(form->Check5, 1);
  ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() >= 0.4; }, kTimeoutMs));
  form->Command14_Click();
  ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() >= 1.0; }, kTimeoutMs));
  form->Command14_Click();
  ASSERT_TRUE(state.playback.ABLoopActive);
  const double a = state.playback.ABPointA;
  const double b = state.playback.ABPointB;
  ASSERT_LT(a, b);

  // Right after every tick the position is at most B: a tick that reads more than B sets A.
  double highestAfterATick = 0;
  QObject watcher;  // connected after the window's own tick, so it runs right after it
  QObject::connect(form->Timer1, &QTimer::timeout, &watcher, [&] {
    highestAfterATick = std::max(highestAfterATick, engine.currentPosition());
  });

  // Three seconds of playing: several passes through [A, B], never past the end of the item.
  int jumps = 0;
  double last = engine.currentPosition();
  double lowest = last;
  WaitUntil(
      [&] {
        const double now = engine.currentPosition();
        lowest = std::min(lowest, now);
        if (now < last - 0.2) ++jumps;
        last = now;
        return false;
      },
      3000);
  // An exact seek drops only the whole samples before A, so playback resumes on the sample
  // boundary at most one sample period below A; A also reaches the engine rounded to 1 us.
  const double seekGranularity = 1.0 / kWavSampleRate + 1e-6;
  EXPECT_GE(lowest, a - seekGranularity);
  EXPECT_LE(highestAfterATick, b);
  EXPECT_GE(jumps, 3);
  EXPECT_EQ(engine.playState(), MediaEngine::Playing);
}
}  // namespace
