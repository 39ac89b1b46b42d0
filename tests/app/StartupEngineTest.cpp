#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/Module1.h"
#include "mainwindow/Form1.h"
#include "playback/MpvEngine.h"
#include "program/Program.h"
#include "support/TestSupport.h"

namespace {
// The real engine, the states it reports, and services that start the program with `arguments`.
struct StartedEngine {
  explicit StartedEngine(const QStringList& arguments) {
    QObject::connect(&engine, &MpvEngine::stateChanged, [this](int s) { states.append(s); });
    services.engine = &engine;
    services.arguments = arguments;
  }
  MpvEngine engine;
  QList<int> states;
  Form1Services services;
};
}  // namespace

// Started with the relative name of a WAV that is not the folder's first file, the real engine
// plays that file to its end.
TEST(StartupEngine, TheNamedFilePlaysToItsEnd) {
  QFile(QDir(TestHome()).filePath(QStringLiteral("save.vqx"))).open(QIODevice::WriteOnly);
  QTemporaryDir media;
  WriteWav(media.filePath(QStringLiteral("a.wav")), 0.6);
  WriteWav(media.filePath(QStringLiteral("b.wav")), 0.6);
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(media.path()));

  StartedEngine started({QStringLiteral("b.wav")});
  ASSERT_TRUE(started.engine.isReady());
  MpvEngine& engine = started.engine;
  const QList<int>& states = started.states;
  Module1 state;
  Form1 form(state, started.services);
  form.Load();
  QDir::setCurrent(previous);

  EXPECT_EQ(engine.URL(), QDir(media.path()).absoluteFilePath(QStringLiteral("b.wav")));
  EXPECT_EQ(engine.playState(), MediaEngine::Transitioning);
  ASSERT_TRUE(WaitUntil([&] { return states.contains(MediaEngine::Playing); }, 5000));
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Stopped; }, 5000));
  const auto playing = states.indexOf(MediaEngine::Playing);
  EXPECT_GT(states.lastIndexOf(MediaEngine::Stopped), playing);
  // Repeat is off and no playlist is on: nothing starts again.
  ProcessEventsFor(400);
  EXPECT_EQ(engine.playState(), MediaEngine::Stopped);
  EXPECT_EQ(engine.URL(), QDir(media.path()).absoluteFilePath(QStringLiteral("b.wav")));
  form.Unload();
}

// The named file, opened by the real engine while the splash shows, is what the main window's
// load sequence plays: libmpv opens it once. On a first run it plays after the first-run message.
TEST(StartupEngine, TheFileOpenedWhileTheSplashShowsIsTheOneThatPlays) {
  QTemporaryDir media;
  WriteWav(media.filePath(QStringLiteral("a.wav")), 0.6);
  WriteWav(media.filePath(QStringLiteral("b.wav")), 0.6);
  const QString target = QDir(media.path()).absoluteFilePath(QStringLiteral("b.wav"));
  for (const bool firstRun : {false, true}) {
    SCOPED_TRACE(firstRun ? "first run" : "settings file present");
    CapturedMessages().clear();
    const QString settings = QDir(TestHome()).filePath(QStringLiteral("save.vqx"));
    QFile::remove(settings);
    if (!firstRun) QFile(settings).open(QIODevice::WriteOnly);
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(media.path()));

    StartedEngine started({QStringLiteral("b.wav")});
    ASSERT_TRUE(started.engine.isReady());
    MpvEngine& engine = started.engine;
    const QList<int>& states = started.states;
    Program program(started.services, /*runTimers=*/false);
    program.Splash().Load();
    program.PreOpenCommandLine();
    const bool held = WaitUntil([&] { return engine.mpvPath() == target; }, 5000);
    QList<int> statesWhenTold{-1};
    SetMessageBoxReaction([&](const QString&) { statesWhenTold = states; });
    for (int i = 0; i < 26; ++i) program.Splash().Timer1_Timer();
    QDir::setCurrent(previous);
    ASSERT_TRUE(held);
    ASSERT_TRUE(program.MainWindowOpened());
    EXPECT_EQ(engine.loadRequests(), 1);
    EXPECT_EQ(CapturedTexts().size(), firstRun ? 1 : 0);
    if (firstRun) {
      EXPECT_TRUE(statesWhenTold.isEmpty()) << "nothing played before the message";
    }
    EXPECT_EQ(engine.URL(), target);
    ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Stopped; }, 5000));
    EXPECT_EQ(states,
              (QList<int>{MediaEngine::Transitioning, MediaEngine::Playing, MediaEngine::Stopped}));
    program.MainWindow().Unload();
  }
}
