// The real program, started as a process as a desktop or a shell starts it: offscreen, with a
// program folder and a runtime folder of its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <unistd.h>

#include "support/PrivateBus.h"
#include "support/TestSupport.h"

namespace {
constexpr int kStartMs = 30000;  // the sanitised build starts slowly on a busy machine

QString SettingsPath() { return QDir(TestHome()).filePath(QStringLiteral("save.vqx")); }

// The targets of the process's open descriptors.
QStringList OpenFiles(qint64 pid) {
  QStringList targets;
  const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
  for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
    targets.append(fd.symLinkTarget());
  return targets;
}

// The targets as the kernel names them, byte for byte (QFileInfo would turn bytes that are no
// UTF-8 into U+FFFD).
QList<QByteArray> OpenFileBytes(qint64 pid) {
  QList<QByteArray> targets;
  const QByteArray folder = "/proc/" + QByteArray::number(pid) + "/fd/";
  for (int fd = 0; fd < 1024; ++fd) {
    char target[4096];
    const QByteArray link = folder + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), target, sizeof target);
    if (n > 0) targets.append(QByteArray(target, static_cast<qsizetype>(n)));
  }
  return targets;
}

// The process has a handler of its own for the signal (its SigCgt mask in /proc).
bool Catches(const QProcess& p, int signal) {
  const QList<QByteArray> lines =
      ReadFileBytes(QStringLiteral("/proc/%1/status").arg(p.processId())).split('\n');
  for (const QByteArray& line : lines) {
    if (!line.startsWith("SigCgt:")) continue;
    bool ok = false;
    const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
    return ok && (caught & (1ULL << (signal - 1))) != 0;
  }
  return false;
}

bool Sleep(int ms) {
  QThread::msleep(static_cast<unsigned long>(ms));
  return true;
}

bool PollUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    QCoreApplication::processEvents();  // a QProcess learns of its child's end here
    if (condition()) return true;
    if (clock.elapsed() > timeoutMs) return false;
    Sleep(20);
  }
  return true;
}

// A settings file as a run with SaveSettings 1 writes it, with the lines given replaced
// (1-based line number, text).
QByteArray SettingsFile(const QList<std::pair<int, QByteArray>>& changed) {
  QList<QByteArray> lines = {" 1 ",   " 1 ", " 4 ", "9869050", " 1 ",        " 0 ",
                             " 0 ",   " 0 ", " 0 ", " 1 ",     " 13172660 ", " 1 ",
                             " 300 ", " 0 ", " 1 ", " 0 ",     " 0 ",        " 1 "};
  for (int i = 0; i < 160; ++i) lines.append(QByteArray());
  lines.append(" 0 ");
  for (const auto& [line, text] : changed) lines[line - 1] = text;
  QByteArray bytes;
  for (const QByteArray& l : lines) bytes += l + "\r\n";
  return bytes;
}

QList<QByteArray> Lines(const QByteArray& bytes) { return bytes.split('\n'); }

class ProgramProcessTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void TearDown() override {
    for (auto& p : players) {
      if (p->state() == QProcess::NotRunning) continue;
      p->kill();
      p->waitForFinished(10000);
    }
  }

  virtual QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen, or where scripts/test-wayland runs them a native client of its compositor.
    const QString platform =
        qEnvironmentVariable("QUARVELINE_TEST_PLATFORM", QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (platform == QLatin1String("wayland")) {
      // The runtime folder below is the program's own: it finds the compositor by its full path.
      QString display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
      if (!display.startsWith(QLatin1Char('/')))
        display = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(display);
      env.insert(QStringLiteral("WAYLAND_DISPLAY"), display);
    }
    env.insert(QStringLiteral("QUARVELINE_HOME"), TestHome());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // libmpv's SDL audio output leaves a few bytes behind: no leak of ours.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // Its milestones tell when the main window has opened.
    env.insert(QStringLiteral("QUARVELINE_TRACE_STARTUP"), QStringLiteral("1"));
    return env;
  }

  QProcess& Start(const QStringList& arguments, const QString& folder = QString(),
                  const QProcessEnvironment& environment = {}) {
    return Launch(QStringLiteral(QUARVELINE_EXECUTABLE), arguments, folder, environment);
  }

  // The program with one argument given as bytes, through the shell: QProcess would encode a
  // QString argument as UTF-8.
  QProcess& StartWithArgumentBytes(const QByteArray& argument, const QString& folder) {
    const QString file = logs.filePath(QStringLiteral("argument%1").arg(players.size() + 1));
    WriteFileBytes(file, argument);
    return Launch(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(cat \"$1\")\""),
                   QStringLiteral(QUARVELINE_EXECUTABLE), file},
                  folder, {});
  }

  QProcess& Launch(const QString& program, const QStringList& arguments, const QString& folder,
                   const QProcessEnvironment& environment) {
    players.push_back(std::make_unique<QProcess>());
    QProcess& p = *players.back();
    p.setProcessEnvironment(environment.isEmpty() ? Environment() : environment);
    p.setWorkingDirectory(folder.isEmpty() ? working.path() : folder);
    // Into a file: a pipe that nobody reads would stall a chatty child.
    p.setStandardOutputFile(Log(players.size()));
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (launcher.isEmpty())
      p.start(program, arguments);
    else
      p.start(launcher.first(), launcher.mid(1) + QStringList{program} + arguments);
    EXPECT_TRUE(p.waitForStarted(kStartMs));
    return p;
  }

  // Waits until the process has `path` open, as the engine does while it plays it.
  static bool Opens(const QProcess& p, const QString& path, int timeoutMs = kStartMs) {
    return PollUntil(
        [&] {
          return p.state() != QProcess::NotRunning && OpenFiles(p.processId()).contains(path);
        },
        timeoutMs);
  }

  // The files in the order the process first opened them, until it has opened them all or ended.
  static QStringList OpenedInOrder(const QProcess& p, const QStringList& files,
                                   int timeoutMs = kStartMs) {
    QStringList seen;
    PollUntil(
        [&] {
          for (const QString& f : OpenFiles(p.processId()))
            if (files.contains(f) && !seen.contains(f)) seen.append(f);
          return seen.size() == files.size() || p.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return seen;
  }

  static bool OpensBytes(const QProcess& p, const QByteArray& path) {
    return PollUntil(
        [&] {
          return p.state() != QProcess::NotRunning && OpenFileBytes(p.processId()).contains(path);
        },
        kStartMs);
  }

  // Waits until the main window of the process started last has painted: its load sequence has
  // run to its end. (A file named on the command line is open before that: the splash opens it.)
  bool MainWindowShown(int timeoutMs = kStartMs) const {
    const QString log = Log(players.size());
    return PollUntil([&] { return ReadFileBytes(log).contains("quarveline-trace window "); },
                     timeoutMs);
  }

  QString Log(size_t player) const {
    return logs.filePath(QStringLiteral("player%1.log").arg(player));
  }
  std::string Logs() const {
    std::string all;
    for (size_t i = 1; i <= players.size(); ++i) all += ReadFileBytes(Log(i)).toStdString();
    return all;
  }

  // Ends the process as a log-out does and waits for it.
  void Terminate(QProcess& p) const { End(p, SIGTERM); }
  void End(QProcess& p, int signal) const {
    ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), signal), 0);
    ASSERT_TRUE(p.waitForFinished(kStartMs)) << Logs();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << Logs();
  }

  bool Listening() const {
    return !QDir(runtime.path())
                .entryList({QStringLiteral("quarveline-*")}, QDir::System)
                .filter(QRegularExpression(QStringLiteral("[0-9a-f]$")))
                .isEmpty();
  }

  QTemporaryDir runtime;  // the user's runtime folder, where the running copy listens
  QTemporaryDir working;  // where the program is started, with a media file of its own
  QTemporaryDir music;    // another folder
  QTemporaryDir logs;
  std::vector<std::unique_ptr<QProcess>> players;
  QStringList launcher;  // runs the program through another (setpriv), when not empty
};

TEST_F(ProgramProcessTest, HelpAndVersionPrintAndExitWithoutADisplay) {
  for (const char* option : {"--version", "--help"}) {
    SCOPED_TRACE(option);
    QProcess p;
    QProcessEnvironment env = Environment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
      env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUARVELINE_EXECUTABLE), {QString::fromLatin1(option)});
    ASSERT_TRUE(p.waitForFinished(kStartMs));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains(std::string(option) == "--version" ? QStringLiteral("4.0.0")
                                                                : QStringLiteral("--version")))
        << out.toStdString();
  }
  EXPECT_FALSE(QFile::exists(SettingsPath()));  // no run, so no settings written
}

TEST_F(ProgramProcessTest, ANamedMp3InAnotherFolderIsWhatTheEnginePlays) {
  WriteFileBytes(SettingsPath(), {});
  WriteWav(working.filePath(QStringLiteral("a_first.wav")), 2);
  const QString mp3 = music.filePath(QStringLiteral("b_tone.mp3"));
  ASSERT_EQ(
      QProcess::execute(QStringLiteral("ffmpeg"),
                        {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
                         QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("sine=frequency=440:duration=3"), QStringLiteral("-ac"),
                         QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("22050"), mp3}),
      0);
  QProcess& p = Start({mp3});
  EXPECT_TRUE(Opens(p, mp3));
  EXPECT_FALSE(OpenFiles(p.processId()).contains(working.filePath(QStringLiteral("a_first.wav"))));
  Terminate(p);
}

TEST_F(ProgramProcessTest, ThreeNamedFilesPlayInTheOrderNamed) {
  WriteFileBytes(SettingsPath(), {});
  const QStringList files = {music.filePath(QStringLiteral("c.wav")),
                             music.filePath(QStringLiteral("a.wav")),
                             music.filePath(QStringLiteral("b.wav"))};
  for (const QString& f : files) WriteWav(f, 1.0);
  QProcess& p = Start(files);
  EXPECT_EQ(OpenedInOrder(p, files), files);
  Terminate(p);
}

TEST_F(ProgramProcessTest, AThreeEntryMetafilePlaysItsEntriesInOrder) {
  WriteFileBytes(SettingsPath(), {});
  const QStringList files = {music.filePath(QStringLiteral("one.wav")),
                             music.filePath(QStringLiteral("two.wav")),
                             music.filePath(QStringLiteral("three.wav"))};
  for (const QString& f : files) WriteWav(f, 1.0);
  const QString list = music.filePath(QStringLiteral("mix.wmx"));
  WriteFileBytes(
      list,
      "<ASX version=\"3.0\"><Entry><Ref href=\"one.wav\"/></Entry>"
      "<Entry><Ref href=\"two.wav\"/></Entry><Entry><Ref href=\"three.wav\"/></Entry></ASX>");
  QProcess& p = Start({list});
  // Three entries of a second each, one after the other: a few seconds more than one start.
  EXPECT_EQ(OpenedInOrder(p, files, kStartMs + 4000), files) << Logs();
  Terminate(p);
}

TEST_F(ProgramProcessTest, ASecondStartHandsItsFileToTheFirstAndExits) {
  WriteFileBytes(SettingsPath(), {});
  const QString wav = music.filePath(QStringLiteral("handed.wav"));
  WriteWav(wav, 3);
  QProcess& first = Start({});
  ASSERT_TRUE(PollUntil([&] { return Listening(); }, kStartMs));
  QProcess& second =
      Start({QStringLiteral("handed.wav")}, music.path());  // relative to its own folder
  ASSERT_TRUE(second.waitForFinished(kStartMs));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(Opens(first, wav));
  EXPECT_EQ(first.state(), QProcess::Running);
  Terminate(first);
}

TEST_F(ProgramProcessTest, StartsAtTheSameMomentEndWithOneCopy) {
  WriteFileBytes(SettingsPath(), {});
  QList<QProcess*> started;
  for (int i = 0; i < 3; ++i) started.append(&Start({}));
  // The later ones hand over (nothing) and end; one goes on.
  ASSERT_TRUE(PollUntil(
      [&] {
        return std::count_if(started.begin(), started.end(),
                             [](QProcess* p) { return p->state() == QProcess::NotRunning; }) == 2;
      },
      kStartMs));
  Sleep(500);
  QProcess* running = nullptr;
  for (QProcess* p : started) {
    if (p->state() == QProcess::Running)
      running = p;
    else
      EXPECT_EQ(p->exitCode(), 0);
  }
  ASSERT_NE(running, nullptr);
  Terminate(*running);
}

TEST_F(ProgramProcessTest, ASocketLeftByACrashedCopyDoesNotStopTheNextStart) {
  WriteFileBytes(SettingsPath(), {});
  QProcess& crashed = Start({});
  ASSERT_TRUE(PollUntil([&] { return Listening(); }, kStartMs));
  crashed.kill();  // SIGKILL: the socket file stays behind
  ASSERT_TRUE(crashed.waitForFinished(kStartMs));
  ASSERT_TRUE(Listening());
  const QString wav = music.filePath(QStringLiteral("next.wav"));
  WriteWav(wav, 3);
  QProcess& next = Start({wav});
  EXPECT_TRUE(Opens(next, wav));
  Terminate(next);
}

// Automatic skin change every 5 s, due at the first tick: the change happens during the run, and
// each ending signal must write it as closing the window does.
TEST_F(ProgramProcessTest, EndingSignalsWriteTheSettingsOfTheRun) {
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(music.filePath(QStringLiteral("one.bmp"))));
  ASSERT_TRUE(picture.save(music.filePath(QStringLiteral("two.bmp"))));
  const QString wav = music.filePath(QStringLiteral("playing.wav"));
  WriteWav(wav, 5);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    WriteFileBytes(SettingsPath(),
                   SettingsFile({{8, " 1 "},   // AutoChangeSkin
                                 {10, " 0 "},  // every 5 s
                                 {13, " 50 "},
                                 {14, " 60 "},  // the change is due
                                 {17, " 2 "},
                                 {19, music.filePath(QStringLiteral("one.bmp")).toUtf8()},
                                 {20, music.filePath(QStringLiteral("two.bmp")).toUtf8()},
                                 {99, "one"},
                                 {100, "two"}}));
    QProcess& p = Start({wav});
    ASSERT_TRUE(MainWindowShown());
    ASSERT_TRUE(Opens(p, wav));
    Sleep(1000);  // several ticks
    End(p, signal);
    const QList<QByteArray> lines = Lines(ReadFileBytes(SettingsPath()));
    ASSERT_GE(lines.size(), 179);
    EXPECT_EQ(lines[15], " 1 \r");   // SkinRotationIndex moved on from 0: the change was written
    EXPECT_NE(lines[13], " 60 \r");  // the tick counter started again
  }
}

// Before the main window opens the settings are not read yet: ending then must leave the file
// as it was, not write the defaults (which would empty it).
TEST_F(ProgramProcessTest, ASignalDuringTheSplashLeavesTheSettingsFileAlone) {
  const QByteArray saved = SettingsFile({{19, "/pics/a.jpg"}, {17, " 1 "}});
  WriteFileBytes(SettingsPath(), saved);
  QProcess& p = Start({});
  // The splash shows for 1.3 s; the signal is sent as soon as the program catches it.
  ASSERT_TRUE(PollUntil([&] { return Catches(p, SIGTERM); }, kStartMs));
  End(p, SIGTERM);
  EXPECT_EQ(ReadFileBytes(SettingsPath()), saved);
}

TEST_F(ProgramProcessTest, ADamagedSettingsFileSurvivesAsItsBackup) {
  // Line 12 is no number; a skin path holds a Windows-1252 "é".
  const QByteArray damaged =
      SettingsFile({{12, " x "}, {17, " 1 "}, {19, "/pics/caf\xE9.jpg"}, {99, "caf\xE9"}});
  WriteFileBytes(SettingsPath(), damaged);
  QProcess& p = Start({});
  const QString backup = SettingsPath() + QStringLiteral(".bak");
  ASSERT_TRUE(PollUntil([&] { return QFile::exists(backup); }, kStartMs));
  Terminate(p);  // the first-run message is open: it is closed, then the run ends
  EXPECT_EQ(ReadFileBytes(backup), damaged);
}

// Each test process starts its own locale's check (the test main): here the program itself, in
// the locale the run names, plays; LC_NUMERIC stays the user's for nothing the user reads.
TEST_F(ProgramProcessTest, ANamedFilePlaysInTheLocaleOfTheRun) {
  WriteFileBytes(SettingsPath(), {});
  const QString wav = music.filePath(QStringLiteral("in-locale.wav"));
  WriteWav(wav, 3);
  QProcess& p = Start({wav});
  EXPECT_TRUE(Opens(p, wav)) << Logs();
  EXPECT_FALSE(QString::fromStdString(Logs()).contains(QStringLiteral("Non-C locale"))) << Logs();
  Terminate(p);
}

// Named on the command line, absolute and relative, and handed to a running copy: the engine
// opens exactly the bytes of the name.
TEST_F(ProgramProcessTest, NamesThatAreNoUtf8PlayFromTheCommandLineAndAHandOver) {
  WriteFileBytes(SettingsPath(), {});
  const QByteArray latin1 = WriteWavNamed(music.path(), "latin1\xe9.wav", 3);
  const QByteArray broken = WriteWavNamed(music.path(), "bad\xff\xfe.wav", 3);
  const QByteArray colon = WriteWavNamed(music.path(), ":colon.wav", 3);
  const struct {
    const char* name;
    QByteArray argument;
    QByteArray opened;
  } cases[] = {
      {"absolute", latin1, latin1},
      {"relative", "bad\xff\xfe.wav", broken},
      {"relative, starting with a colon", ":colon.wav", colon},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QProcess& p = StartWithArgumentBytes(c.argument, music.path());
    EXPECT_TRUE(OpensBytes(p, c.opened)) << Logs();
    Terminate(p);
  }

  SCOPED_TRACE("handed over");
  QProcess& first = Start({});
  ASSERT_TRUE(PollUntil([&] { return Listening(); }, kStartMs));
  QProcess& second = StartWithArgumentBytes("bad\xff\xfe.wav", music.path());
  ASSERT_TRUE(second.waitForFinished(kStartMs));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(OpensBytes(first, broken)) << Logs();
  Terminate(first);
}

// libmpv made unable to start: the user is told, the window opens and works, and the run ends
// as usual.
TEST_F(ProgramProcessTest, WithoutTheEngineTheProgramSaysSoAndGoesOn) {
  WriteFileBytes(SettingsPath(), {});
  const QString wav = music.filePath(QStringLiteral("unheard.wav"));
  WriteWav(wav, 3);
  QProcessEnvironment env = Environment();
  env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QUARVELINE_NO_MPV));
  // The preloaded library comes before the sanitizer's runtime.
  env.insert(QStringLiteral("ASAN_OPTIONS"),
             QStringLiteral("detect_leaks=0:verify_asan_link_order=0"));
  QProcess& p = Start({wav}, {}, env);
  ASSERT_TRUE(MainWindowShown()) << Logs();
  EXPECT_TRUE(PollUntil(
      [&] {
        return QString::fromStdString(Logs()).contains(
            QStringLiteral("The media engine could not start"));
      },
      kStartMs))
      << Logs();
  Sleep(500);
  EXPECT_EQ(p.state(), QProcess::Running);
  EXPECT_FALSE(OpenFiles(p.processId()).contains(wav));
  Terminate(p);  // closes the message, then ends as usual
}

TEST_F(ProgramProcessTest, AFileThatCannotPlayLeavesItsReasonOnStandardError) {
  WriteFileBytes(SettingsPath(), {});
  const QString broken = music.filePath(QStringLiteral("broken.mp3"));
  QByteArray noise(64 * 1024, '\0');
  for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) % 251);
  WriteFileBytes(broken, noise);
  QProcess& p = Start({broken});
  EXPECT_TRUE(PollUntil(
      [&] {
        const QString log = QString::fromStdString(Logs());
        return log.contains(QStringLiteral("Not played: \"") + broken +
                            QStringLiteral("\" - libmpv:"));
      },
      kStartMs))
      << Logs();
  Terminate(p);
}

TEST_F(ProgramProcessTest, WithoutADisplayItSaysWhichInOneLineAndExitsWithCode1) {
  struct Case {
    const char* how;
    const char* platform;  // nullptr: Qt's default
    const char* variable;  // the display variable set; the others are unset
    const char* value;
    const char* named;  // what the line names
  };
  const Case cases[] = {
      {"an X display with no server", nullptr, "DISPLAY", ":4242", "\":4242\" (DISPLAY)"},
      {"no display at all", nullptr, nullptr, nullptr, "DISPLAY is not set"},
      {"xcb asked for", "xcb", "DISPLAY", "nowhere:7", "\"nowhere:7\" (DISPLAY)"},
      {"a Wayland display with no compositor", "wayland", "WAYLAND_DISPLAY", "quarveline-none",
       "\"quarveline-none\" (WAYLAND_DISPLAY)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    QProcess p;
    QProcessEnvironment env = Environment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
      env.remove(QString::fromLatin1(name));
    if (c.platform) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));
    if (c.variable) env.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUARVELINE_EXECUTABLE), {});
    ASSERT_TRUE(p.waitForFinished(kStartMs));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "an abort is a crash exit";
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
    EXPECT_TRUE(err.startsWith(QStringLiteral("quarveline: cannot open the display ")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromLatin1(c.named))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("Reinstalling"))) << err.toStdString();
  }
  EXPECT_FALSE(QFile::exists(SettingsPath()));  // nothing of the program ran
}

// The program on an X server of the test's own, where the test answers its message boxes as a
// user would (xdotool), and on a session bus of its own, where playerctl asks what it plays.
class ProgramOnDisplayTest : public ProgramProcessTest {
 protected:
  void SetUp() override {
    ProgramProcessTest::SetUp();
    ASSERT_FALSE(display.Name().isEmpty()) << "Xvfb did not start";
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
  }
  QProcessEnvironment Environment() const override {
    QProcessEnvironment env = ProgramProcessTest::Environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display.Name());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    if (!home.isEmpty()) env.insert(QStringLiteral("QUARVELINE_HOME"), home);
    if (!userHome.isEmpty()) {
      env.insert(QStringLiteral("HOME"), userHome);
      for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        env.remove(QString::fromLatin1(name));
    }
    return env;
  }

  // What a tool prints, run with the test's display and bus.
  QString Run(const QString& tool, const QStringList& arguments) const {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start(tool, arguments);
    if (!p.waitForFinished(kStartMs)) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }
  QString Status() const {
    return Run(QStringLiteral("playerctl"),
               {QStringLiteral("-p"), QStringLiteral("quarveline"), QStringLiteral("status")});
  }
  // The window of the program's message box (titled with the program's name alone), once shown.
  QString MessageBox(int timeoutMs = kStartMs) const {
    QString window;
    PollUntil(
        [&] {
          window =
              Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                              QStringLiteral("^QUARVELINE Media Player$")})
                  .section(QLatin1Char('\n'), 0, 0);
          return !window.isEmpty();
        },
        timeoutMs);
    return window;
  }
  // Presses Enter on its OK button.
  void Answer(const QString& window) const {
    Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                                    QStringLiteral("key"), QStringLiteral("Return")});
  }

  PrivateDisplay display;
  PrivateBus bus;
  QString home;      // the program folder, when not the test's own
  QString userHome;  // HOME, when not the test runner's
};

// The first start ever from a file manager's "Open with": the first-run message, and once it is
// answered the named file plays.
TEST_F(ProgramOnDisplayTest, AFirstStartWithANamedFilePlaysItAfterTheMessage) {
  ASSERT_FALSE(QFile::exists(SettingsPath()));
  const QString wav = music.filePath(QStringLiteral("opened.wav"));
  WriteWav(wav, 20);
  QProcess& p = Start({wav});
  const QString box = MessageBox();
  ASSERT_FALSE(box.isEmpty()) << "no first-run message: " << Logs();
  ProcessEventsFor(500);
  EXPECT_NE(Status(), QStringLiteral("Playing")) << "it played before the message was answered";
  Answer(box);
  EXPECT_TRUE(PollUntil([&] { return Status() == QStringLiteral("Playing"); }, kStartMs)) << Logs();
  EXPECT_EQ(
      Run(QStringLiteral("playerctl"), {QStringLiteral("-p"), QStringLiteral("quarveline"),
                                        QStringLiteral("metadata"), QStringLiteral("xesam:title")}),
      QStringLiteral("opened.wav"));
  Terminate(p);
  EXPECT_TRUE(QFile::exists(SettingsPath()));  // the run ended as any run: the file was written
}

// A program folder the user cannot write: at exit the user is told, naming the folder, and the
// old file stays as it was.
TEST_F(ProgramOnDisplayTest, AReadOnlyProgramFolderIsToldAtExitAndTheOldFileStays) {
  QTemporaryDir readOnly;
  ASSERT_TRUE(readOnly.isValid());
  home = readOnly.path();
  // Restored however the test ends, so that the folder can be removed.
  struct Writable {
    QString folder;
    ~Writable() {
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
  } restore{home};
  const QByteArray old = "kept as it was\r\n";
  if (::geteuid() == 0) {
    // Folder permissions do not bind the superuser: the program runs as nobody.
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    QTemporaryDir* owned[] = {&runtime, &working};
    for (QTemporaryDir* dir : owned)
      ASSERT_EQ(::chown(QFile::encodeName(dir->path()).constData(), nobody->pw_uid, nobody->pw_gid),
                0);
    QFile::setPermissions(working.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther);
    userHome = working.path();
    launcher = {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                QStringLiteral("--regid=") + QString::number(nobody->pw_gid),
                QStringLiteral("--clear-groups")};
  }
  WriteFileBytes(QDir(home).filePath(QStringLiteral("save.vqx")), old);
  // A file too short to be settings: the first-run message, and the run goes on on defaults.
  QFile::setPermissions(home, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                  QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
  QProcess& p = Start({});
  const QString first = MessageBox();
  ASSERT_FALSE(first.isEmpty()) << Logs();
  Answer(first);
  ASSERT_TRUE(MainWindowShown()) << Logs();
  ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGTERM), 0);
  const QString told = MessageBox();
  ASSERT_FALSE(told.isEmpty()) << "nothing was told at exit: " << Logs();
  EXPECT_EQ(p.state(), QProcess::Running) << "the message waits for the user";
  EXPECT_TRUE(ReadFileBytes(Log(players.size()))
                  .contains((QStringLiteral("could not be written in ") + home).toUtf8()))
      << Logs();
  Answer(told);
  ASSERT_TRUE(p.waitForFinished(kStartMs)) << Logs();
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_EQ(ReadFileBytes(QDir(home).filePath(QStringLiteral("save.vqx"))), old);
  EXPECT_EQ(QDir(home).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("save.vqx")});
}
}  // namespace
