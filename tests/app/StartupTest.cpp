#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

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
  QStringList lines = {
      QStringLiteral(" 0 "),     QStringLiteral(" 1 "),        QStringLiteral(" 4 "),
      QStringLiteral("9869050"), QStringLiteral(" 1 "),        QStringLiteral(" 0 "),
      QStringLiteral(" 0 "),     QStringLiteral(" 0 "),        QStringLiteral(" 0 "),
      QStringLiteral(" 2 "),     QStringLiteral(" 13172660 "), QStringLiteral(" 2 "),
      QStringLiteral(" 1200 "),  QStringLiteral(" 17 "),       QStringLiteral(" 2 "),
      QStringLiteral(" 0 "),     QStringLiteral(" 1 "),        QStringLiteral(" 1 ")};
  for (int i = 0; i < 80; ++i) lines.append(i == 0 ? skinPath : QString());
  for (int i = 0; i < 80; ++i) lines.append(i == 0 ? QStringLiteral("pic ( /x/ ) ") : QString());
  lines.append(QStringLiteral(" 0 "));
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
  LoadForm({}, /*emptySettingsFile=*/false);
  EXPECT_EQ(CapturedTexts(), QStringList{kFirstRun});
  EXPECT_EQ(CapturedMessages().front().title, QStringLiteral("QUARVELINE Media Player"));
  EXPECT_EQ(State().settings.ThemeMode.Int(), 1);
  EXPECT_EQ(State().settings.SaveSettings.Int(), 0);
  form->Form_Unload();
  form->Form_Terminate();
  ASSERT_TRUE(QFile::exists(SettingsPath()));
  EXPECT_EQ(QFileInfo(SettingsPath()).size(), 0);
}

TEST_F(StartupTest, AnEmptyFileStartsSilentlyOnDefaults) {
  LoadForm();
  EXPECT_TRUE(CapturedTexts().isEmpty());
  EXPECT_EQ(State().settings.ScrollTitle.Int(), 1);
  EXPECT_EQ(State().playback.PlaybackStopped, -1);
  EXPECT_EQ(State().tick.TitleText,
            QString(161, QLatin1Char(' ')) + QStringLiteral("QUARVELINE Media Player v 4.0.0"));
  EXPECT_EQ(State().tick.ScrollText, State().tick.TitleText);
  EXPECT_EQ(State().tick.ScrollPos, 190);
  EXPECT_EQ(State().tick.NowPlayingFlicker, -1);
  EXPECT_EQ(State().skins.SkinWindowRaised, 1);
  for (int i = 0; i <= 50; ++i) EXPECT_EQ(State().playlist.ShufflePlayed[i], 100);
  EXPECT_EQ(State().settings.FixedPlayColor, QStringLiteral("9869050"));
  EXPECT_EQ(State().settings.SkinListColor.Number(), 13172660);
}

TEST_F(StartupTest, SavedSettingsComeBackByteIdentical) {
  const QByteArray original =
      FullSettingsFile(QStringLiteral("/home/ü ser/My Pictures/Straße am Meer.jpg"));
  WriteBytes(SettingsPath(), original);
  LoadForm({}, /*emptySettingsFile=*/false);
  EXPECT_TRUE(CapturedTexts().isEmpty());
  EXPECT_EQ(State().settings.ScrollTitle.Int(), 0);
  EXPECT_EQ(State().settings.SkinPaths[0],
            QStringLiteral("/home/ü ser/My Pictures/Straße am Meer.jpg"));
  form->Form_Unload();
  form->Form_Terminate();
  EXPECT_EQ(ReadAll(SettingsPath()), original);
}

// The old program wrote its paths in Windows-1252: a skin path and text with an "é" (byte E9) in
// them are written back as they were, byte for byte.
TEST_F(StartupTest, WindowsBytesInAPathComeBackByteIdentical) {
  QByteArray original = FullSettingsFile(QStringLiteral("/pics/PLACEHOLDER.jpg"));
  original.replace("PLACEHOLDER", "caf\xE9");
  original.replace("pic ( /x/ ) ", "caf\xE9 ( /pics/ ) ");
  WriteBytes(SettingsPath(), original);
  LoadForm({}, /*emptySettingsFile=*/false);
  EXPECT_TRUE(CapturedTexts().isEmpty());
  form->Form_Unload();
  form->Form_Terminate();
  EXPECT_EQ(ReadAll(SettingsPath()), original);
}

TEST_F(StartupTest, AShortFileShowsTheMessageAndKeepsWhatItHad) {
  QByteArray bytes;
  for (int i = 0; i < 50; ++i)
    bytes += (i == 0 ? " 0 " : i < 18 ? " 1 " : i == 18 ? "/pics/a.jpg" : "") + QByteArray("\r\n");
  WriteBytes(SettingsPath(), bytes);
  LoadForm({}, /*emptySettingsFile=*/false);
  EXPECT_EQ(CapturedTexts(), QStringList{kFirstRun});
  EXPECT_EQ(State().settings.ScrollTitle.Int(), 0);
  EXPECT_EQ(State().settings.SkinPaths[0], QStringLiteral("/pics/a.jpg"));
  EXPECT_EQ(State().settings.ShowTipsAtStartup.Int(), 0);
}

// Runs the load sequence with `arguments` from inside `workingFolder`.
class CommandLineTest : public StartupTest {
 protected:
  void LoadIn(const QString& workingFolder, const QStringList& arguments) {
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workingFolder));
    LoadForm(arguments);
    QDir::setCurrent(previous);
  }
  QStringList Items() const {
    QStringList texts;
    for (int i = 0; i < form->List1->count(); ++i) texts.append(form->List1->item(i)->text());
    return texts;
  }
  void ForgetEngine() {
    engine.preOpened.clear();
    engine.handedOver.clear();
    engine.dropped.clear();
    engine.urlsSet.clear();
    engine.url.clear();
    engine.state = MediaEngine::Undefined;
  }
  // The ways a desktop or a shell may name `target`, a file in `music`, and where it starts from.
  struct NamedWay {
    const char* how;
    QString folder;
    QString argument;
  };
  QList<NamedWay> WaysOfNaming(const QString& target) const {
    return {
        {"absolute, from another folder", working.path(), target},
        {"relative to the working folder", music.path(), QFileInfo(target).fileName()},
        {"with ./ and ..", music.path(),
         QStringLiteral("./../") + QDir(music.path()).dirName() + QStringLiteral("/") +
             QFileInfo(target).fileName()},
        {"as a file:// URL", working.path(), QUrl::fromLocalFile(target).toString()},
    };
  }
  static QString NotFound(const QString& name) {
    return QStringLiteral("The file ") + name + QStringLiteral(" could not be found.");
  }

  QTemporaryDir working;  // where the program is started, with media of its own
  QTemporaryDir music;    // another folder
  void SetUp() override {
    WriteWav(working.filePath(QStringLiteral("a_first.wav")), 0.1);
    WriteWav(music.filePath(QStringLiteral("a_tone.wav")), 0.1);
    WriteWav(music.filePath(QStringLiteral("b_tone.wav")), 0.1);
    WriteWav(music.filePath(QStringLiteral("c_tone.wav")), 0.1);
  }
};

// One media file, named in any of the ways a desktop or a shell passes it, plays from the browser:
// its folder is open, it is selected, and it is what the engine plays.
TEST_F(CommandLineTest, ANamedMediaFilePlaysFromItsOwnFolder) {
  const QString target = QDir(music.path()).filePath(QStringLiteral("b_tone.wav"));
  const QList<NamedWay> cases = WaysOfNaming(target);
  for (const NamedWay& c : cases) {
    SCOPED_TRACE(c.how);
    CapturedMessages().clear();
    LoadIn(c.folder, {c.argument});
    EXPECT_TRUE(CapturedTexts().isEmpty());
    EXPECT_EQ(engine.URL(), target);
    EXPECT_EQ(form->Dir1->Path(), music.path());
    EXPECT_EQ(form->File1->FileName(), QStringLiteral("b_tone.wav"));
    EXPECT_EQ(form->Label3->text(), QStringLiteral("b_tone.wav"));
    EXPECT_EQ(Value(form->Check2), 0);
    EXPECT_EQ(State().playback.PlaybackStopped, 0);
    EXPECT_EQ(State().playback.PlayerShown, 1);
    EXPECT_TRUE(engine.enabled());
    EXPECT_TRUE(Visible(form->MediaPlayer1));
    EXPECT_TRUE(Visible(form->Command10));
  }
}

TEST_F(CommandLineTest, AnAudioCdTrackFileTakesTheTargetRule) {
  WriteFileBytes(music.filePath(QStringLiteral("Track05.cda")), QByteArray(44, '\0'));
  LoadIn(working.path(), {music.filePath(QStringLiteral("Track05.cda"))});
  EXPECT_EQ(engine.URL(), QStringLiteral("wmpcd://0/05"));
}

TEST_F(CommandLineTest, SeveralFilesFillThePlaylistInOrderAndTheFirstStarts) {
  LoadIn(working.path(), {music.filePath(QStringLiteral("c_tone.wav")),
                          music.filePath(QStringLiteral("a_tone.wav")),
                          music.filePath(QStringLiteral("b_tone.wav"))});
  EXPECT_TRUE(CapturedTexts().isEmpty());
  EXPECT_EQ(Value(form->Check2), 1);
  EXPECT_TRUE(form->List1->isEnabled());
  EXPECT_EQ(Items(), (QStringList{QStringLiteral("c_tone.wav"), QStringLiteral("a_tone.wav"),
                                  QStringLiteral("b_tone.wav")}));
  EXPECT_EQ(State().playlist.PlaylistCount, 3);
  EXPECT_EQ(State().playlist.PlaylistPaths[2], music.filePath(QStringLiteral("b_tone.wav")));
  EXPECT_TRUE(engine.urlsSet.isEmpty());
  form->Timer1_Timer();
  EXPECT_EQ(engine.urlsSet, QStringList{music.filePath(QStringLiteral("c_tone.wav"))});
}

TEST_F(CommandLineTest, PlaylistsAndFilesTogetherGiveOneListInTheOrderNamed) {
  WriteFileBytes(music.filePath(QStringLiteral("one.pla")), "/m/1.mp3\r\n#kept.mp3\r\n");
  WriteFileBytes(music.filePath(QStringLiteral("TWO.M3U")), "#EXTM3U\n#EXTINF:2,Two\n/m/2.mp3\n");
  LoadIn(working.path(),
         {music.filePath(QStringLiteral("one.pla")), music.filePath(QStringLiteral("a_tone.wav")),
          music.filePath(QStringLiteral("TWO.M3U"))});
  EXPECT_TRUE(CapturedTexts().isEmpty());
  EXPECT_EQ(Items(), (QStringList{QStringLiteral("1.mp3"), QStringLiteral("#kept.mp3"),
                                  QStringLiteral("a_tone.wav"), QStringLiteral("2.mp3")}));
  EXPECT_EQ(State().playlist.PlaylistCount, 4);
}

TEST_F(CommandLineTest, OnePlaylistOfEitherKindAndAnyCaseLoads) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList items;
  };
  const QList<Case> cases = {
      {"list.pla",
       "/m/a.mp3\r\n#b.mp3\r\n",
       {QStringLiteral("a.mp3"), QStringLiteral("#b.mp3")}},  // .pla lists every line
      {"LIST.PLA", "/m/a.mp3\r\n", {QStringLiteral("a.mp3")}},
      {"list.m3u",
       "#EXTM3U\n#EXTINF:1,A\n/m/a.mp3\n",
       {QStringLiteral("a.mp3")}},  // .m3u skips directives
      {"List.M3u", "/m/a.mp3\n", {QStringLiteral("a.mp3")}},
      {"oldpla",
       "/m/a.mp3\n",
       {QStringLiteral("a.mp3")}},  // the old test: "pla" before the closing quote
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(music.filePath(QString::fromUtf8(c.name)), c.bytes);
    LoadIn(working.path(), {music.filePath(QString::fromUtf8(c.name))});
    EXPECT_TRUE(CapturedTexts().isEmpty());
    EXPECT_EQ(Value(form->Check2), 1);
    EXPECT_EQ(Items(), c.items);
    EXPECT_TRUE(engine.urlsSet.isEmpty());
  }
}

TEST_F(CommandLineTest, AMissingNameGetsItsOwnMessageAndTheOthersStillOpen) {
  LoadIn(working.path(),
         {QStringLiteral("nothing.mp3"), music.filePath(QStringLiteral("a_tone.wav")),
          QStringLiteral("/no/list.pla"), music.filePath(QStringLiteral("b_tone.wav"))});
  EXPECT_EQ(CapturedTexts(), (QStringList{NotFound(QStringLiteral("nothing.mp3")),
                                          NotFound(QStringLiteral("/no/list.pla"))}));
  EXPECT_EQ(Items(), (QStringList{QStringLiteral("a_tone.wav"), QStringLiteral("b_tone.wav")}));
}

TEST_F(CommandLineTest, OnlyMissingNamesPlayNothingAndShowNoFirstRunMessage) {
  LoadIn(working.path(), {QStringLiteral("x")});
  EXPECT_EQ(CapturedTexts(), QStringList{NotFound(QStringLiteral("x"))});
  EXPECT_TRUE(engine.urlsSet.isEmpty());
  EXPECT_EQ(State().playback.PlaybackStopped, -1);
}

TEST_F(CommandLineTest, AFolderIsOpenedInTheBrowserAndNothingPlays) {
  LoadIn(working.path(), {music.path()});
  EXPECT_TRUE(CapturedTexts().isEmpty());
  EXPECT_EQ(form->Dir1->Path(), music.path());
  EXPECT_EQ(form->File1->ListCount(), 3);
  EXPECT_TRUE(engine.urlsSet.isEmpty());
}

// Names handed over while a modal window is open wait until it has closed: the handler under it
// keeps the list it works on.
TEST_F(CommandLineTest, HandedOverNamesWaitForAModalWindowToClose) {
  QFile(SettingsPath()).open(QIODevice::WriteOnly);
  program->Splash().Load();
  for (int i = 0; i < 26; ++i) program->Splash().Timer1_Timer();
  ASSERT_TRUE(program->MainWindowOpened());
  QDialog modal;
  modal.setModal(true);
  modal.show();
  ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }, 2000));
  program->OpenHandedOver({QStringLiteral("b_tone.wav")}, music.path());
  ProcessEventsFor(600);
  EXPECT_TRUE(engine.urlsSet.isEmpty());
  modal.close();
  EXPECT_TRUE(WaitUntil([&] { return !engine.urlsSet.isEmpty(); }, 3000));
  EXPECT_EQ(engine.urlsSet, QStringList{music.filePath(QStringLiteral("b_tone.wav"))});
}

// A second start hands over its names: they wait for the main window's load, then open as its
// own command line; a new list replaces what played and starts from its first entry.
TEST_F(CommandLineTest, HandedOverNamesWaitForTheMainWindowThenOpen) {
  QFile(SettingsPath()).open(QIODevice::WriteOnly);
  program->Splash().Load();
  program->OpenHandedOver({QStringLiteral("b_tone.wav")}, music.path());
  EXPECT_TRUE(engine.urlsSet.isEmpty());
  for (int i = 0; i < 26; ++i) program->Splash().Timer1_Timer();
  ASSERT_TRUE(program->MainWindowOpened());
  EXPECT_EQ(engine.urlsSet, QStringList{music.filePath(QStringLiteral("b_tone.wav"))});

  engine.state = MediaEngine::Playing;
  program->OpenHandedOver({QStringLiteral("a_tone.wav"), QStringLiteral("c_tone.wav")},
                          music.path());
  EXPECT_EQ(engine.stopCalls, 1);
  EXPECT_EQ(Items(), (QStringList{QStringLiteral("a_tone.wav"), QStringLiteral("c_tone.wav")}));
  form->Timer1_Timer();
  EXPECT_EQ(engine.urlsSet.last(), music.filePath(QStringLiteral("a_tone.wav")));
}

// A file made after the browser listed its folder (a download, a new recording) is selected as a
// double click would select it, so that Repeat repeats it and not the file selected before.
TEST_F(CommandLineTest, AHandedOverFileMadeAfterTheFolderWasListedIsSelected) {
  QFile(SettingsPath()).open(QIODevice::WriteOnly);
  program->Splash().Load();
  for (int i = 0; i < 26; ++i) program->Splash().Timer1_Timer();
  program->OpenHandedOver({QStringLiteral("a_tone.wav")}, music.path());
  ASSERT_EQ(form->File1->FileName(), QStringLiteral("a_tone.wav"));
  WriteWav(music.filePath(QStringLiteral("d_new.wav")), 0.1);
  program->OpenHandedOver({QStringLiteral("d_new.wav")}, music.path());
  EXPECT_EQ(form->File1->FileName(), QStringLiteral("d_new.wav"));
  EXPECT_EQ(engine.urlsSet.last(), music.filePath(QStringLiteral("d_new.wav")));
}

// While the splash shows, the one media file the command line names is opened ahead; the load
// sequence then asks for that very target, so the engine plays it from there. Every form a name
// may take must lead to the same target, or the file would be opened twice.
TEST_F(CommandLineTest, TheFileOpenedAheadIsTheOneTheLoadSequencePlays) {
  const QString target = QDir(music.path()).filePath(QStringLiteral("b_tone.wav"));
  QList<NamedWay> cases = WaysOfNaming(target);
  cases.append({"after a missing name", music.path(), QStringLiteral("nothing.mp3")});
  for (const NamedWay& c : cases) {
    SCOPED_TRACE(c.how);
    const QStringList arguments = c.argument == QStringLiteral("nothing.mp3")
                                      ? QStringList{c.argument, target}
                                      : QStringList{c.argument};
    ForgetEngine();
    CapturedMessages().clear();
    QFile(SettingsPath()).open(QIODevice::WriteOnly);
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(c.folder));
    MakeProgram(arguments);
    program->Splash().Load();
    program->PreOpenCommandLine();
    EXPECT_EQ(engine.preOpened, target);
    EXPECT_TRUE(engine.urlsSet.isEmpty());
    EXPECT_TRUE(CapturedTexts().isEmpty());  // a missing name is told by the load sequence
    for (int i = 0; i < 26; ++i) program->Splash().Timer1_Timer();
    QDir::setCurrent(previous);
    ASSERT_TRUE(program->MainWindowOpened());
    EXPECT_EQ(engine.handedOver, QStringList{target});
    EXPECT_TRUE(engine.dropped.isEmpty());
    EXPECT_EQ(engine.urlsSet, QStringList{target});
  }
}

// Names that do not start one file at once open nothing ahead; the load sequence does as always.
TEST_F(CommandLineTest, OnlyOneMediaFileIsOpenedAhead) {
  WriteFileBytes(music.filePath(QStringLiteral("list.pla")), "/m/a.mp3\r\n");
  const QList<QStringList> cases = {
      {},
      {music.filePath(QStringLiteral("list.pla"))},
      {music.path()},
      {QStringLiteral("nothing.mp3")},
      {music.filePath(QStringLiteral("a_tone.wav")), music.filePath(QStringLiteral("b_tone.wav"))},
  };
  for (const QStringList& arguments : cases) {
    SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
    ForgetEngine();
    MakeProgram(arguments);
    program->PreOpenCommandLine();
    EXPECT_TRUE(engine.preOpened.isEmpty());
  }
}

// The first start ever from a file manager's "Open with": the first-run message, then the named
// file plays, from the load opened ahead; the rest of the load sequence is still skipped.
TEST_F(CommandLineTest, AFirstStartShowsTheMessageThenPlaysTheNamedFile) {
  const QString target = music.filePath(QStringLiteral("b_tone.wav"));
  MakeProgram({target});
  program->Splash().Load();
  program->PreOpenCommandLine();
  ASSERT_EQ(engine.preOpened, target);
  QStringList urlsWhenTold;
  SetMessageBoxReaction([&](const QString&) { urlsWhenTold = engine.urlsSet; });
  for (int i = 0; i < 26; ++i) program->Splash().Timer1_Timer();
  ASSERT_TRUE(program->MainWindowOpened());
  EXPECT_EQ(CapturedTexts(), QStringList{kFirstRun});
  EXPECT_TRUE(urlsWhenTold.isEmpty());  // the message came first
  EXPECT_EQ(engine.urlsSet, QStringList{target});
  EXPECT_EQ(engine.handedOver, QStringList{target});
  EXPECT_TRUE(engine.dropped.isEmpty());
  EXPECT_EQ(form->File1->FileName(), QStringLiteral("b_tone.wav"));
  EXPECT_EQ(State().playback.PlaybackStopped, 0);
}

// A damaged settings file ends the load sequence as a first start does; a named playlist still
// loads, and names of nothing are still told.
TEST_F(CommandLineTest, AfterTheFirstRunMessageTheNamesStillOpen) {
  WriteFileBytes(music.filePath(QStringLiteral("list.pla")), "/m/1.mp3\r\n/m/2.mp3\r\n");
  WriteBytes(SettingsPath(), "not a number\r\n");
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(working.path()));
  MakeProgram({music.filePath(QStringLiteral("list.pla")), QStringLiteral("nothing.mp3")});
  form->Load();
  QDir::setCurrent(previous);
  EXPECT_EQ(CapturedTexts(), (QStringList{kFirstRun, NotFound(QStringLiteral("nothing.mp3"))}));
  EXPECT_EQ(Value(form->Check2), 1);
  EXPECT_EQ(Items(), (QStringList{QStringLiteral("1.mp3"), QStringLiteral("2.mp3")}));
}

// Told once, when the main window opens over the splash; the window then works as usual.
TEST_F(StartupTest, AnEngineThatCouldNotStartIsToldOnceAndTheWindowWorks) {
  WriteBytes(SettingsPath(), {});
  engine.startFailure = QStringLiteral("libmpv could not be created.");
  program->Splash().Load();
  for (int i = 0; i < 26; ++i) program->Splash().Timer1_Timer();
  ASSERT_TRUE(program->MainWindowOpened());
  EXPECT_EQ(CapturedTexts(),
            QStringList{
                QStringLiteral("The media engine could not start: libmpv could not be created.")});
  for (int i = 0; i < 20; ++i) form->Timer1_Timer();
  EXPECT_EQ(CapturedTexts().size(), 1) << "told once, not again by the tick";
  EXPECT_TRUE(form->IsLoaded());
}

TEST_F(StartupTest, TerminationWritesTheFileOnlyWithSaveSettings) {
  LoadForm();
  State().settings.SaveSettings = 1;
  form->Form_Terminate();
  EXPECT_EQ(ReadAll(SettingsPath()).count("\r\n"), 179);
  State().settings.SaveSettings = 0;
  form->Form_Terminate();
  EXPECT_EQ(QFileInfo(SettingsPath()).size(), 0);
}

// Settings that cannot be written at exit are told once, naming the folder and why; a write that
// works says nothing.
TEST_F(StartupTest, ASettingsFileThatCannotBeWrittenAtExitIsToldOnce) {
  LoadForm();
  State().settings.SaveSettings = 1;
  form->Form_Terminate();
  EXPECT_TRUE(CapturedTexts().isEmpty());
  const QString home = TestHome();
  WriteBytes(home + QStringLiteral("/plain"), "x");
  const struct {
    const char* how;
    QString folder;
    int saveSettings;
  } cases[] = {
      {"the folder is gone, writing", home + QStringLiteral("/gone"), 1},
      {"the folder is gone, emptying", home + QStringLiteral("/gone"), 0},
      {"the folder is a file", home + QStringLiteral("/plain"), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    CapturedMessages().clear();
    qputenv("QUARVELINE_HOME", QFile::encodeName(c.folder));
    State().settings.SaveSettings = c.saveSettings;
    form->Form_Terminate();
    ASSERT_EQ(CapturedTexts().size(), 1);
    const QString text = CapturedTexts().constFirst();
    EXPECT_TRUE(text.startsWith(QStringLiteral("The settings could not be saved in the folder ") +
                                c.folder + QStringLiteral(" (")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("()"))) << "the reason is given";
  }
  qputenv("QUARVELINE_HOME", QFile::encodeName(home));
  EXPECT_EQ(ReadAll(SettingsPath()).count("\r\n"), 179);  // the file written first stayed
}

TEST(Splash, FadesOver26TicksThenOpensTheMainWindowOnce) {
  QFile(QDir(TestHome()).filePath(QStringLiteral("save.vqx"))).open(QIODevice::WriteOnly);
  FakeMediaEngine engine;
  Module1 state;
  Form1 main(state, HandDriven(engine));
  frmSplash splash([&main] { main.Show(); }, /*runTimer=*/false);
  splash.Load();
  EXPECT_EQ(splash.lblVersion->text(), QStringLiteral("Version 4.0.0"));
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
  Module1 state;
  Form1 main(state, HandDriven(engine));
  frmSplash splash([&main] { main.Show(); }, /*runTimer=*/false);
  splash.Load();
  for (int i = 0; i < 25; ++i) splash.Timer1_Timer();
  // The first-run message box runs a nested event loop, in which the splash timer goes on.
  SetMessageBoxReaction([&](const QString&) { splash.Timer1_Timer(); });
  splash.Timer1_Timer();
  EXPECT_EQ(CapturedTexts(), QStringList{kFirstRun});
  EXPECT_TRUE(main.IsLoaded());
}

TEST(Splash, TheSetUpWhileItShowsRunsOnceAfterItsFirstPaintAndBeforeTheMainWindow) {
  FakeMediaEngine engine;
  Module1 state;
  Form1 main(state, HandDriven(engine));
  QStringList order;
  frmSplash splash(
      [&] {
        order.append(QStringLiteral("main window"));
        main.Show();
      },
      /*runTimer=*/false);
  splash.SetWhileShowing([&] {
    order.append(splash.Widget()->isVisible() ? QStringLiteral("set-up, splash shown")
                                              : QStringLiteral("set-up"));
  });
  splash.Show();
  EXPECT_TRUE(order.isEmpty());  // not before the splash has painted
  ASSERT_TRUE(WaitUntil([&] { return !order.isEmpty(); }, 5000));
  for (int i = 0; i < 26; ++i) splash.Timer1_Timer();
  EXPECT_EQ(order,
            (QStringList{QStringLiteral("set-up, splash shown"), QStringLiteral("main window")}));
}

TEST(Splash, TheSetUpRunsBeforeTheMainWindowAlsoWhenTheSplashNeverPainted) {
  FakeMediaEngine engine;
  Module1 state;
  Form1 main(state, HandDriven(engine));
  QStringList order;
  frmSplash splash(
      [&] {
        order.append(QStringLiteral("main window"));
        main.Show();
      },
      /*runTimer=*/false);
  splash.SetWhileShowing([&] { order.append(QStringLiteral("set-up")); });
  splash.Load();
  for (int i = 0; i < 26; ++i) splash.Timer1_Timer();
  EXPECT_EQ(order, (QStringList{QStringLiteral("set-up"), QStringLiteral("main window")}));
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
