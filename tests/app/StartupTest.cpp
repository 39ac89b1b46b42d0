#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/frmSplash.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/Widgets.h"
#include "playback/MediaPlayer1.h"
#include "support/Form1Fixture.h"

namespace {
const QString kFirstRun = QStringLiteral("Application is starting for the first time.");

QString SettingsPath() { return QDir(TestHome()).filePath(QStringLiteral("save.vqx")); }

QByteArray ReadAll(const QString& path) { return ReadFileBytes(path); }
void WriteBytes(const QString& path, const QByteArray& bytes) { WriteFileBytes(path, bytes); }

// A complete settings file as a run with SaveSettings 1 writes it.
QByteArray FullSettingsFile(const QString& skinPath) {
  QStringList lines = {" 0 ", " 1 ", " 4 ", "9869050", " 1 ", " 0 ", " 0 ", " 0 ", " 0 ", " 2 ",
                       " 13172660 ", " 2 ", " 1200 ", " 17 ", " 2 ", " 0 ", " 1 ", " 1 "};
  for (int i = 0; i < 80; ++i) lines.append(i == 0 ? skinPath : QString());
  for (int i = 0; i < 80; ++i)
    lines.append(i == 0 ? QStringLiteral("pic ( /x/ ) ") : QString());
  lines.append(" 0 ");
  QByteArray bytes;
  for (const QString& l : lines) bytes += l.toUtf8() + "\r\n";
  return bytes;
}

class StartupTest : public Form1Test {};

// A main window on the fake engine whose timer the test drives.
Form1Services HandDriven(FakeMediaEngine& engine) {
  Form1Services services;
  services.engine = &engine;
  services.runTimer = false;
  return services;
}
}  // namespace

TEST_F(StartupTest, FirstRunShowsTheMessageOnceAndEndsWithAnEmptyFile) {
  LoadForm(QString(), /*emptySettingsFile=*/false);
  EXPECT_EQ(CapturedTexts(), QStringList{kFirstRun});
  EXPECT_EQ(CapturedMessages().front().title, "QUARVELINE Media Player");
  EXPECT_EQ(Module.settings.ThemeMode.Int(), 1);
  EXPECT_EQ(Module.settings.SaveSettings.Int(), 0);
  form->Form_Unload();
  Form1::Form_Terminate();
  ASSERT_TRUE(QFile::exists(SettingsPath()));
  EXPECT_EQ(QFileInfo(SettingsPath()).size(), 0);
}

TEST_F(StartupTest, AnEmptyFileStartsSilentlyOnDefaults) {
  LoadForm();
  EXPECT_TRUE(CapturedTexts().isEmpty());
  EXPECT_EQ(Module.settings.ScrollTitle.Int(), 1);
  EXPECT_EQ(Module.PlaybackStopped, -1);
  EXPECT_EQ(Module.TitleText, QString(161, ' ') + "QUARVELINE Media Player v 4.0.0");
  EXPECT_EQ(Module.ScrollText, Module.TitleText);
  EXPECT_EQ(Module.ScrollPos, 190);
  EXPECT_EQ(Module.NowPlayingFlicker, -1);
  EXPECT_EQ(Module.SkinWindowRaised, 1);
  for (int i = 0; i <= 50; ++i) EXPECT_EQ(Module.ShufflePlayed[i], 100);
  EXPECT_EQ(Module.settings.FixedPlayColor, "9869050");
  EXPECT_EQ(Module.settings.SkinListColor.Number(), 13172660);
}

TEST_F(StartupTest, SavedSettingsComeBackByteIdentical) {
  const QByteArray original = FullSettingsFile(QStringLiteral("/home/ü ser/My Pictures/Straße am Meer.jpg"));
  WriteBytes(SettingsPath(), original);
  LoadForm(QString(), /*emptySettingsFile=*/false);
  EXPECT_TRUE(CapturedTexts().isEmpty());
  EXPECT_EQ(Module.settings.ScrollTitle.Int(), 0);
  EXPECT_EQ(Module.settings.SkinPaths[0], QStringLiteral("/home/ü ser/My Pictures/Straße am Meer.jpg"));
  form->Form_Unload();
  Form1::Form_Terminate();
  EXPECT_EQ(ReadAll(SettingsPath()), original);
}

TEST_F(StartupTest, AShortFileShowsTheMessageAndKeepsWhatItHad) {
  QByteArray bytes;
  for (int i = 0; i < 50; ++i)
    bytes += (i == 0 ? " 0 " : i < 18 ? " 1 " : i == 18 ? "/pics/a.jpg" : "") + QByteArray("\r\n");
  WriteBytes(SettingsPath(), bytes);
  LoadForm(QString(), /*emptySettingsFile=*/false);
  EXPECT_EQ(CapturedTexts(), QStringList{kFirstRun});
  EXPECT_EQ(Module.settings.ScrollTitle.Int(), 0);
  EXPECT_EQ(Module.settings.SkinPaths[0], "/pics/a.jpg");
  EXPECT_EQ(Module.settings.ShowTipsAtStartup.Int(), 0);
}

TEST_F(StartupTest, ANonPlaylistArgumentPlaysTheFirstFileOfTheWorkingFolder) {
  QTemporaryDir media;
  WriteWav(media.filePath("first.wav"), 0.1);
  WriteWav(media.filePath("second.wav"), 0.1);
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(media.path()));
  LoadForm(QStringLiteral("\"/somewhere/else.mp3\""));
  QDir::setCurrent(previous);
  EXPECT_TRUE(CapturedTexts().isEmpty());
  EXPECT_EQ(engine.URL(), QDir(media.path()).absoluteFilePath("first.wav"));
  EXPECT_TRUE(engine.enabled());
  EXPECT_EQ(Module.PlaybackStopped, 0);
  EXPECT_EQ(Module.PlayerShown, 1);
  EXPECT_TRUE(Visible(form->Command5));
  EXPECT_TRUE(Visible(form->Command10));
  EXPECT_TRUE(Visible(form->MediaPlayer1));
  EXPECT_EQ(form->File1->ListIndex(), 0);
}

TEST_F(StartupTest, AnUnquotedPlaylistPathIsNotTakenForAPlaylist) {
  QTemporaryDir media;
  WriteWav(media.filePath("a.wav"), 0.1);
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(media.path()));
  LoadForm(QStringLiteral("/music/list.pla"));
  QDir::setCurrent(previous);
  EXPECT_EQ(Value(form->Check2), 0);
  EXPECT_EQ(engine.URL(), QDir(media.path()).absoluteFilePath("a.wav"));
}

TEST_F(StartupTest, AnArgumentInAFolderWithoutMediaFailsWithTheMessage) {
  QTemporaryDir empty;
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(empty.path()));
  LoadForm(QStringLiteral("\"x\""));
  QDir::setCurrent(previous);
  EXPECT_EQ(CapturedTexts(), QStringList{kFirstRun});
  EXPECT_TRUE(engine.urlsSet.isEmpty());
  EXPECT_EQ(Module.PlaybackStopped, -1);
}

TEST_F(StartupTest, TerminationWritesTheFileOnlyWithSaveSettings) {
  LoadForm();
  Module.settings.SaveSettings = 1;
  Form1::Form_Terminate();
  EXPECT_EQ(ReadAll(SettingsPath()).count("\r\n"), 179);
  Module.settings.SaveSettings = 0;
  Form1::Form_Terminate();
  EXPECT_EQ(QFileInfo(SettingsPath()).size(), 0);
}

TEST(Splash, FadesOver26TicksThenOpensTheMainWindowOnce) {
  QFile(QDir(TestHome()).filePath("save.vqx")).open(QIODevice::WriteOnly);
  FakeMediaEngine engine;
  Form1 main(HandDriven(engine));
  frmSplash splash([&main] { main.Show(); }, /*runTimer=*/false);
  splash.Load();
  EXPECT_EQ(splash.lblVersion->text(), "Version 4.0.0");
  EXPECT_EQ(ForeColor(splash.lblCompanyProduct), RGB(255, 0, 0));
  EXPECT_EQ(ForeColor(splash.lblVersion), RGB(255, 255, 255));

  for (int i = 0; i < 25; ++i) splash.Timer1_Timer();
  EXPECT_FALSE(main.IsLoaded());
  EXPECT_EQ(ForeColor(splash.lblCompanyProduct), RGB(15, 0, 240));  // c = 24

  Label* product = splash.lblCompanyProduct;
  Label* version = splash.lblVersion;
  splash.Timer1_Timer();  // c = 25
  EXPECT_TRUE(main.IsLoaded());
  EXPECT_FALSE(splash.IsLoaded());
  EXPECT_EQ(ForeColor(product), RGB(5, 0, 250));  // still alive until the event loop runs
  EXPECT_EQ(ForeColor(version), RGB(5, 5, 5));
}

TEST(Splash, ATickDuringTheMainWindowsLoadDoesNotOpenItAgain) {
  FakeMediaEngine engine;
  Form1 main(HandDriven(engine));
  frmSplash splash([&main] { main.Show(); }, /*runTimer=*/false);
  splash.Load();
  for (int i = 0; i < 25; ++i) splash.Timer1_Timer();
  // The first-run message box runs a nested event loop, in which the splash timer goes on.
  SetMessageBoxReaction([&](const QString&) { splash.Timer1_Timer(); });
  splash.Timer1_Timer();
  EXPECT_EQ(CapturedTexts(), QStringList{kFirstRun});
  EXPECT_TRUE(main.IsLoaded());
}

TEST(Splash, KeysAndClosingChangeNothing) {
  frmSplash splash({}, /*runTimer=*/false);
  splash.Show();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(splash.Widget(), &key);
  splash.Widget()->close();
  EXPECT_TRUE(splash.IsLoaded());
  EXPECT_EQ(splash.Counter(), 0);
}
