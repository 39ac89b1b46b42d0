#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/Module1.h"
#include "mainwindow/Form1.h"
#include "playback/MpvEngine.h"
#include "support/TestSupport.h"

// Started with the relative name of a WAV that is not the folder's first file, the real engine
// plays that file to its end.
TEST(StartupEngine, TheNamedFilePlaysToItsEnd) {
  QFile(QDir(TestHome()).filePath("save.vqx")).open(QIODevice::WriteOnly);
  QTemporaryDir media;
  WriteWav(media.filePath("a.wav"), 0.6);
  WriteWav(media.filePath("b.wav"), 0.6);
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(media.path()));

  MpvEngine engine;
  ASSERT_TRUE(engine.isReady());
  QList<int> states;
  QObject::connect(&engine, &MpvEngine::stateChanged, [&](int s) { states.append(s); });
  Form1Services services;
  services.engine = &engine;
  services.arguments = {QStringLiteral("b.wav")};
  Form1 form(services);
  form.Load();
  QDir::setCurrent(previous);

  EXPECT_EQ(engine.URL(), QDir(media.path()).absoluteFilePath("b.wav"));
  EXPECT_EQ(engine.playState(), MediaEngine::Transitioning);
  ASSERT_TRUE(WaitUntil([&] { return states.contains(MediaEngine::Playing); }, 5000));
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Stopped; }, 5000));
  const auto playing = states.indexOf(MediaEngine::Playing);
  EXPECT_GT(states.lastIndexOf(MediaEngine::Stopped), playing);
  // Repeat is off and no playlist is on: nothing starts again.
  ProcessEventsFor(400);
  EXPECT_EQ(engine.playState(), MediaEngine::Stopped);
  EXPECT_EQ(engine.URL(), QDir(media.path()).absoluteFilePath("b.wav"));
  form.Unload();
}
