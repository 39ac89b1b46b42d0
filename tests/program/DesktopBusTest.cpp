// The player on a session bus of its own, started by each test: the media player interfaces as
// a desktop's media keys and widgets use them, and the screensaver inhibit during a video.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "app/Module1.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/DesktopBus.h"
#include "platform/InstallLayout.h"
#include "platform/Widgets.h"
#include "playback/MediaPlayer1.h"
#include "playback/MpvEngine.h"
#include "program/PlayerRemote.h"
#include "program/Program.h"
#include "support/PrivateBus.h"
#include "support/TestSupport.h"

namespace {
// Upper limit in milliseconds for a bus call and for a wait. Waits end as soon as their condition
// holds, so a passing test rarely comes near it.
constexpr int kTimeoutMs = 10000;
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Calls are asynchronous: the player answers on this same thread, which must go on running.
QDBusMessage Call(QDBusConnection& bus, const QString& service, const QString& interface,
                  const QString& method, const QVariantList& arguments = {}) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, kPath, interface, method);
  call.setArguments(arguments);
  QDBusPendingCall pending = bus.asyncCall(call, kTimeoutMs);
  // The result is not looked at: a call that has not finished yields an invalid message, which the
  // callers' checks of the type turn down.
  WaitUntil([&] { return pending.isFinished(); }, kTimeoutMs);
  return pending.reply();
}

QVariant Get(QDBusConnection& bus, const QString& service, const QString& interface,
             const QString& property) {
  const QDBusMessage reply =
      Call(bus, service, kProperties, QStringLiteral("Get"), {interface, property});
  // A failed read comes back as an invalid QVariant, which converts to false or to an empty
  // string.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  // Properties.Get wraps its value in a D-Bus variant, so the reply has to be unwrapped twice.
  return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

QVariantMap Metadata(QDBusConnection& bus, const QString& service) {
  QVariantMap map;
  // A map inside a variant arrives still marshalled, as a QDBusArgument, and has to be streamed
  // out into a QVariantMap. Every call asks the player again, so the result is current.
  qvariant_cast<QDBusArgument>(Get(bus, service, kPlayer, QStringLiteral("Metadata"))) >> map;
  return map;
}

// The MimeType list of the desktop entry the build installs.
QStringList DesktopEntryMimeTypes() {
  const QString entry = QStringLiteral(QUARVELINE_GENERATED_DIR "/") + QString::fromLatin1(kAppId) +
                        QStringLiteral(".desktop");
  for (const QByteArray& line : ReadFileBytes(entry).split('\n')) {
    if (!line.startsWith("MimeType=")) continue;
    // The 9 is the length of "MimeType=". A list that ends in a semicolon splits into one empty
    // part too many, which the next line removes.
    QStringList types = QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'));
    types.removeAll(QString());
    return types;
  }
  return {};
}

// Every PropertiesChanged and Seeked the player sends.
class Recorder : public QObject {
  Q_OBJECT
 public:
  // One map for each signal, in the order received. Nothing clears the lists during a test, so
  // they hold its whole history.
  QList<QVariantMap> changes;
  QList<QVariantMap> rootChanges;  // of the root interface
  QList<qlonglong> seeks;

  // Searches every change so far, so it also finds a value that has since been replaced.
  bool Saw(const QString& property, const QVariant& value) const {
    for (const QVariantMap& change : changes)
      if (change.contains(property) && change.value(property) == value) return true;
    return false;
  }

 public slots:
  // Both interfaces announce their changes through this one signal, and the first argument tells
  // whose properties they are. The names of invalidated properties are ignored.
  void PropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
    if (interface == kPlayer) changes.append(changed);
    if (interface == kRoot) rootChanges.append(changed);
  }
  // Positions are in microseconds, so 3'000'000 is three seconds.
  void Seeked(qlonglong position) { seeks.append(position); }
};

// The program on the real engine, its timers running, on a bus of its own.
class DesktopBusTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    // A connection of its own, so the test talks to the player over the bus as another program
    // would, although both run in this process.
    client = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("test-client"));
    ASSERT_TRUE(client.isConnected());
    ASSERT_TRUE(engine.isReady());
    ASSERT_TRUE(media.isValid());
    // Opening for writing truncates the file, so no settings left by an earlier test reach this
    // program.
    QFile settings(QDir(TestHome()).filePath(QStringLiteral("save.vqx")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  }
  void TearDown() override {
    // The program goes first, while the engine it points to and the bus are still there.
    program.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("test-client"));
    ProcessEventsFor(0);
  }

  QString Wav(const QString& name, double seconds) {
    // Absolute, because tests compare this path with the one the engine reports.
    const QString path = QDir(media.path()).absoluteFilePath(name);
    WriteWav(path, seconds);
    return path;
  }

  // Files must be written before this call, and files is the number the browser will list, which
  // can be less than the folder holds. The steps run in order: connect to the bus, subscribe the
  // recorder, then load the form, so that no change made by loading is missed.
  void StartProgram(int files) {
    Form1Services services;
    // The program uses the fixture's engine, so a test can read the true playing state beside what
    // the bus says.
    services.engine = &engine;
    program = std::make_unique<Program>(services);
    program->ConnectDesktop(bus.Address());
    ASSERT_TRUE(program->Desktop()->IsConnected());
    service = program->Desktop()->ServiceName();
    ASSERT_EQ(service, QStringLiteral("org.mpris.MediaPlayer2.quarveline"));
    // PropertiesChanged belongs to the shared properties interface, while Seeked below belongs to
    // the player's own, so they are subscribed separately.
    for (const QString& signal : {QStringLiteral("PropertiesChanged")})
      ASSERT_TRUE(client.connect(service, kPath, kProperties, signal, &recorder,
                                 SLOT(PropertiesChanged(QString, QVariantMap, QStringList))));
    ASSERT_TRUE(client.connect(service, kPath, kPlayer, QStringLiteral("Seeked"), &recorder,
                               SLOT(Seeked(qlonglong))));
    form().Load();
    ASSERT_TRUE(form().Dir1->SetPath(media.path()));
    // The folder is listed asynchronously, and tests select files by index right after this.
    ASSERT_TRUE(WaitUntil([&] { return form().File1->ListCount() == files; }, kTimeoutMs));
  }

  Form1& form() { return program->MainWindow(); }
  Module1& State() { return program->State(); }
  QString Status() {
    return Get(client, service, kPlayer, QStringLiteral("PlaybackStatus")).toString();
  }
  QDBusMessage Player(const QString& method, const QVariantList& arguments = {}) {
    return Call(client, service, kPlayer, method, arguments);
  }
  // State and path must match at the same moment: the state alone could still be that of the track
  // before.
  bool Playing(const QString& path) {
    return WaitUntil(
        [&] { return engine.playState() == MediaEngine::Playing && engine.URL() == path; },
        kTimeoutMs);
  }

  // Declared first and so destroyed last, after the client and the program that are connected to
  // it.
  PrivateBus bus;
  // QDBusConnection has no default constructor, so a placeholder is built here and SetUp assigns
  // the real connection.
  QDBusConnection client{QString()};
  MpvEngine engine;
  QTemporaryDir media;
  // Held by pointer so that a test can end the program early and watch what its exit does.
  std::unique_ptr<Program> program;
  QString service;
  Recorder recorder;
};

TEST_F(DesktopBusTest, RootInterfaceNamesTheDesktopEntry) {
  Wav(QStringLiteral("a.wav"), 1);
  StartProgram(1);
  EXPECT_EQ(Get(client, service, kRoot, QStringLiteral("Identity")).toString(),
            QStringLiteral("QUARVELINE Media Player"));
  // The id comes without the .desktop suffix, which DesktopEntryMimeTypes adds to find the file.
  EXPECT_EQ(Get(client, service, kRoot, QStringLiteral("DesktopEntry")).toString(),
            QString::fromLatin1(kAppId));
  EXPECT_TRUE(Get(client, service, kRoot, QStringLiteral("CanQuit")).toBool());
  // The types the desktop entry offers "Open with" for, exactly.
  const QStringList types =
      Get(client, service, kRoot, QStringLiteral("SupportedMimeTypes")).toStringList();
  // Compares the order of the types as well.
  EXPECT_EQ(types, DesktopEntryMimeTypes());
  // Named types as well, since two empty lists would also be equal.
  for (const char* type : {"audio/x-wav", "audio/x-iriver-pla", "audio/x-mpegurl"})
    EXPECT_TRUE(types.contains(QString::fromLatin1(type))) << type;
  EXPECT_EQ(Status(), QStringLiteral("Stopped"));
  // Nothing loaded: the track is the "no track" path.
  EXPECT_EQ(qvariant_cast<QDBusObjectPath>(
                Metadata(client, service).value(QStringLiteral("mpris:trackid")))
                .path(),
            QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
}

// Full screen is the player's own: the desktop may ask for it while the player shows, and is told
// when it changes, whoever changed it.
TEST_F(DesktopBusTest, FullscreenIsThePlayersAndFollowsIt) {
  Wav(QStringLiteral("a.wav"), 1);
  StartProgram(1);
  form().Show();
  ProcessEventsFor(50);
  ::MediaPlayer1* player = form().MediaPlayer1;
  auto get = [&](const char* property) {
    return Get(client, service, kRoot, QString::fromLatin1(property)).toBool();
  };
  // The reply is not checked: whether a request was accepted shows in the player's state
  // afterwards. The value is wrapped because Properties.Set takes a variant.
  auto set = [&](bool on) {
    Call(client, service, kProperties, QStringLiteral("Set"),
         {kRoot, QStringLiteral("Fullscreen"), QVariant::fromValue(QDBusVariant(on))});
  };
  auto told = [&](bool on) {
    // The signal can arrive before or after this call, so the whole history is searched until the
    // time runs out.
    return WaitUntil(
        [&] {
          for (const QVariantMap& c : recorder.rootChanges)
            if (c.value(QStringLiteral("Fullscreen")) == QVariant(on)) return true;
          return false;
        },
        kTimeoutMs);
  };
  // True only because the form was shown above; the later part of the test hides the player and
  // gets false.
  EXPECT_TRUE(get("CanSetFullscreen"));
  EXPECT_FALSE(get("Fullscreen"));

  set(true);
  // Checked without waiting, since the request has been carried out by the time its answer is
  // back.
  EXPECT_TRUE(player->IsFullScreen());
  EXPECT_TRUE(get("Fullscreen"));
  EXPECT_TRUE(told(true));
  // Left by the player itself (Esc, a double click): the desktop hears of it.
  player->SetFullScreen(false);
  // The property follows at once, while the signal may come later and is waited for.
  EXPECT_FALSE(get("Fullscreen"));
  EXPECT_TRUE(told(false));

  // The picture viewer hides the player: no full screen to be had.
  SetValue(form().Check4, 1);
  EXPECT_FALSE(get("CanSetFullscreen"));
  set(true);
  EXPECT_FALSE(player->IsFullScreen());
  EXPECT_FALSE(get("Fullscreen"));
}

TEST_F(DesktopBusTest, PlayPauseAndStopGoThroughTheProgramsOwnHandlers) {
  // Six seconds leave room to pause, and to jump to the third second, before the sound ends by
  // itself.
  const QString a = Wav(QStringLiteral("a.wav"), 6);
  StartProgram(1);
  form().File1->SetListIndex(0);

  // Play with nothing loaded is PLAY: the browser's selection starts.
  EXPECT_EQ(Player(QStringLiteral("Play")).type(), QDBusMessage::ReplyMessage);
  ASSERT_TRUE(Playing(a));
  // 0 while playback is wanted; the Stop at the end of this test turns it to -1.
  EXPECT_EQ(State().playback.PlaybackStopped, 0);
  EXPECT_EQ(form().Label3->text(), QStringLiteral("a.wav"));
  EXPECT_EQ(Status(), QStringLiteral("Playing"));
  ASSERT_TRUE(WaitUntil(
      [&] { return recorder.Saw(QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")); },
      kTimeoutMs));
  const QVariantMap metadata = Metadata(client, service);
  EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("a.wav"));
  EXPECT_EQ(metadata.value(QStringLiteral("xesam:url")).toString(),
            QUrl::fromLocalFile(a).toString());
  // The length is not there from the first moment of playing, so the test waits for the key to
  // appear.
  ASSERT_TRUE(
      WaitUntil([&] { return Metadata(client, service).contains(QStringLiteral("mpris:length")); },
                kTimeoutMs));
  // The length is in microseconds, so about 6'000'000 is divided down to 6.0 seconds.
  EXPECT_NEAR(Metadata(client, service).value(QStringLiteral("mpris:length")).toDouble() / 1e6, 6.0,
              0.1);

  // Pausing also makes the position stand still, so the seeks below can be checked to a hundredth
  // of a second.
  Player(QStringLiteral("Pause"));
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Paused; }, kTimeoutMs));
  EXPECT_EQ(Status(), QStringLiteral("Paused"));
  ASSERT_TRUE(WaitUntil(
      [&] { return recorder.Saw(QStringLiteral("PlaybackStatus"), QStringLiteral("Paused")); },
      kTimeoutMs));

  // SetPosition names the track it means; the jump is told by Seeked.
  const QDBusObjectPath track = qvariant_cast<QDBusObjectPath>(
      Metadata(client, service).value(QStringLiteral("mpris:trackid")));
  // The position has to be a qlonglong: the D-Bus method takes a 64-bit integer, and a plain int
  // would be sent as another type.
  Player(QStringLiteral("SetPosition"), {QVariant::fromValue(track), qlonglong(3'000'000)});
  EXPECT_NEAR(engine.currentPosition(), 3.0, 0.01);
  ASSERT_TRUE(WaitUntil([&] { return !recorder.seeks.isEmpty(); }, kTimeoutMs));
  EXPECT_EQ(recorder.seeks.constLast(), 3'000'000);
  // Another track's id changes nothing.
  Player(
      QStringLiteral("SetPosition"),
      {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/other/track"))), qlonglong(1'000'000)});
  // Still at 3.0: had the foreign id been accepted, the position would be 1.0.
  EXPECT_NEAR(engine.currentPosition(), 3.0, 0.01);

  Player(QStringLiteral("PlayPause"));
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Playing; }, kTimeoutMs));

  // STOP: the engine stops and the program counts playback as stopped by the user.
  Player(QStringLiteral("Stop"));
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Stopped; }, kTimeoutMs));
  // This value sets a stop by the user apart from a track that simply ended.
  EXPECT_EQ(State().playback.PlaybackStopped, -1);
  EXPECT_EQ(Status(), QStringLiteral("Stopped"));
}

TEST_F(DesktopBusTest, NextStartsTheFollowingEntryAndStopEndsThePlaylist) {
  // Eight seconds each, so that a change of track comes from the calls and not from a track
  // running out.
  const QString a = Wav(QStringLiteral("a.wav"), 8);
  const QString b = Wav(QStringLiteral("b.wav"), 8);
  Wav(QStringLiteral("c.wav"), 8);
  StartProgram(3);
  // Files in the browser alone give nothing to go on to; the playlist has to be switched on and
  // filled.
  EXPECT_FALSE(Get(client, service, kPlayer, QStringLiteral("CanGoNext")).toBool());
  SetValue(form().Check2, 1);
  // Fills the playlist with the three listed files and starts the first.
  form().Command9_Click();
  ASSERT_EQ(State().playlist.PlaylistCount, 3);
  ASSERT_TRUE(Playing(a));
  EXPECT_TRUE(Get(client, service, kPlayer, QStringLiteral("CanGoNext")).toBool());
  EXPECT_TRUE(recorder.Saw(QStringLiteral("CanGoNext"), true));

  Player(QStringLiteral("Next"));
  ASSERT_TRUE(Playing(b));
  // PlaylistNext is one past the entry that plays: b is entry 1, so it is 2, while the list
  // selects 1. After Previous, a is entry 0 and it is 1.
  EXPECT_EQ(State().playlist.PlaylistNext, 2);
  EXPECT_EQ(form().List1->ListIndex(), 1);
  EXPECT_EQ(Metadata(client, service).value(QStringLiteral("xesam:title")).toString(),
            QStringLiteral("b.wav"));

  Player(QStringLiteral("Previous"));
  ASSERT_TRUE(Playing(a));
  EXPECT_EQ(State().playlist.PlaylistNext, 1);

  // Repeat and shuffle are the program's own boxes.
  ASSERT_EQ(Call(client, service, kProperties, QStringLiteral("Set"),
                 {kPlayer, QStringLiteral("LoopStatus"),
                  QVariant::fromValue(QDBusVariant(QStringLiteral("Playlist")))})
                .type(),
            QDBusMessage::ReplyMessage);
  // The loop mode has no state of its own: asking for "Playlist" ticks the repeat box.
  EXPECT_EQ(Value(form().Check1), 1);
  Call(client, service, kProperties, QStringLiteral("Set"),
       {kPlayer, QStringLiteral("Shuffle"), QVariant::fromValue(QDBusVariant(true))});
  EXPECT_EQ(Value(form().Check3), 1);
  EXPECT_EQ(State().playlist.ShufflePlaylist, 1);  // the box's handler ran
  ASSERT_TRUE(WaitUntil([&] { return recorder.Saw(QStringLiteral("Shuffle"), true); }, kTimeoutMs));

  Player(QStringLiteral("Stop"));
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Stopped; }, kTimeoutMs));
  EXPECT_EQ(Value(form().Check2), 0);  // STOP switched the playlist off through its handler
  EXPECT_EQ(State().playback.PlaybackStopped, -1);
  EXPECT_FALSE(Get(client, service, kPlayer, QStringLiteral("CanGoNext")).toBool());
  // The answer depends on the playlist as well as on repeat: what was set as "Playlist" reads
  // "Track" once the playlist is off.
  EXPECT_EQ(Get(client, service, kPlayer, QStringLiteral("LoopStatus")).toString(),
            QStringLiteral("Track"));
}

// Every URI the player does not open is answered with an error, and nothing changes; the gate and
// the file checks are those of every other target.
TEST_F(DesktopBusTest, OpenUriPlaysLocalFilesAndAnswersAnErrorForAnythingElse) {
  Wav(QStringLiteral("a.wav"), 1);
  const QString b = Wav(QStringLiteral("b.wav"), 6);
  const QDir dir(media.path());
  // Opening a FIFO for reading normally waits for a writer, so it has to be turned down before
  // anything opens it, or the player would hang.
  MakeSpecialFile(SpecialFile::Fifo, dir.filePath(QStringLiteral("pipe.wav")));
  // The two links point at each other, so following them never reaches a file. The first dangles
  // until the second is made.
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("loop2.wav")),
                          dir.filePath(QStringLiteral("loop1.wav"))));
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("loop1.wav")),
                          dir.filePath(QStringLiteral("loop2.wav"))));
  // A folder with a sound file's ending: the name alone must not be enough.
  ASSERT_TRUE(dir.mkdir(QStringLiteral("folder.wav")));
  WriteFileBytes(dir.filePath(QStringLiteral("notes.txt")), "x");
  // Two, since the browser lists only a.wav and b.wav out of everything made above.
  StartProgram(2);
  const QString url = QUrl::fromLocalFile(media.path()).toString();
  // b.wav does exist, so the file URIs that name it are refused for their form: a foreign host, a
  // query, an encoded zero byte. The others fail on the scheme, the line break, the file type or
  // what lies at the path.
  const QString refused[] = {
      QStringLiteral("av://lavfi:sine"),
      url + QStringLiteral("/notes.txt"),
      url + QStringLiteral("/missing.wav"),
      url + QStringLiteral("/pipe.wav"),
      url + QStringLiteral("/loop1.wav"),
      url + QStringLiteral("/folder.wav"),
      QStringLiteral("file://otherhost") + media.path() + QStringLiteral("/b.wav"),
      url + QStringLiteral("/b.wav?x=1"),
      url + QStringLiteral("/b%00.wav"),
      QStringLiteral("http://example.org/a\nb.mp3"),
      QStringLiteral("ftp://example.org/b.wav"),
  };
  for (const QString& uri : refused) {
    SCOPED_TRACE(uri.toStdString());
    EXPECT_EQ(Player(QStringLiteral("OpenUri"), {uri}).type(), QDBusMessage::ErrorMessage);
  }
  // Checked once after all the refusals: none of them reached the engine or the name label.
  EXPECT_TRUE(engine.URL().isEmpty());
  EXPECT_TRUE(form().Label3->text().isEmpty());

  // In a file URI, localhost means this machine just as an empty host does, so both forms must
  // open the same file.
  for (const QString& uri :
       {QUrl::fromLocalFile(b).toString(), QStringLiteral("file://localhost") + b}) {
    SCOPED_TRACE(uri.toStdString());
    ASSERT_EQ(Player(QStringLiteral("OpenUri"), {uri}).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(Playing(b));
    EXPECT_EQ(form().File1->FileName(), QStringLiteral("b.wav"));  // the browser followed
    // Stops before the next round; otherwise Playing would be satisfied by the file still running
    // from this one.
    form().Command10_Click();
  }
}

// A playlist that cannot be read, and a full playlist, are errors too.
TEST_F(DesktopBusTest, OpenUriOfAPlaylistLoadsItOrAnswersAnError) {
  const QString a = Wav(QStringLiteral("a.wav"), 6);
  const QDir dir(media.path());
  WriteFileBytes(dir.filePath(QStringLiteral("list.m3u")), "#EXTM3U\n" + a.toUtf8() + "\n");
  // Its ending is that of a playlist, so the refusal comes from reading it and not from its type.
  MakeSpecialFile(SpecialFile::HundredMegabytes, dir.filePath(QStringLiteral("huge.pla")));
  StartProgram(1);
  EXPECT_EQ(Player(QStringLiteral("OpenUri"),
                   {QUrl::fromLocalFile(dir.filePath(QStringLiteral("huge.pla"))).toString()})
                .type(),
            QDBusMessage::ErrorMessage);
  // The failed load must not switch the playlist on, which the successful one below does.
  EXPECT_EQ(Value(form().Check2), 0);
  ASSERT_EQ(Player(QStringLiteral("OpenUri"),
                   {QUrl::fromLocalFile(dir.filePath(QStringLiteral("list.m3u"))).toString()})
                .type(),
            QDBusMessage::ReplyMessage);
  ASSERT_TRUE(Playing(a));
  EXPECT_EQ(Value(form().Check2), 1);

  // With the playlist on, opening a file adds an entry. The start value is read once, so from one
  // entry the loop makes 49 calls and ends at 50.
  for (int i = State().playlist.PlaylistCount; i < 50; ++i)
    ASSERT_EQ(Player(QStringLiteral("OpenUri"), {QUrl::fromLocalFile(a).toString()}).type(),
              QDBusMessage::ReplyMessage);
  ASSERT_EQ(State().playlist.PlaylistCount, 50);
  EXPECT_EQ(Player(QStringLiteral("OpenUri"), {QUrl::fromLocalFile(a).toString()}).type(),
            QDBusMessage::ErrorMessage);
  // A web address needs an entry too, so the full list turns it down in the same way.
  EXPECT_EQ(Player(QStringLiteral("OpenUri"), {QStringLiteral("https://example.org/a.mp3")}).type(),
            QDBusMessage::ErrorMessage);
  // The comparison is of the whole list: one message for each of the two refused adds, and none
  // for the huge file.
  EXPECT_EQ(CapturedTexts(), (QStringList{QStringLiteral("Maximun files possible is 50"),
                                          QStringLiteral("Maximun files possible is 50")}));
}

// A second copy on the same bus: a name of its own beside the first, and both are listed.
TEST_F(DesktopBusTest, ASecondCopyOnTheBusTakesANameOfItsOwn) {
  Wav(QStringLiteral("a.wav"), 1);
  StartProgram(1);
  // Declared before the bus object built on it, so it is destroyed after it.
  PlayerRemote second(form(), {});
  DesktopBus other(second, bus.Address());
  ASSERT_TRUE(other.IsConnected());
  // The plain name is already taken by the first copy, so the second adds .instance and the
  // process id to it.
  EXPECT_EQ(other.ServiceName(), QStringLiteral("org.mpris.MediaPlayer2.quarveline.instance%1")
                                     .arg(QCoreApplication::applicationPid()));
  const QDBusMessage names =
      Call(client, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("org.freedesktop.DBus"),
           QStringLiteral("ListNames"));
  // Call addresses the player's object path; the bus answers ListNames on any path.
  ASSERT_EQ(names.type(), QDBusMessage::ReplyMessage);
  const QStringList listed = names.arguments().constFirst().toStringList();
  EXPECT_TRUE(listed.contains(service));
  EXPECT_TRUE(listed.contains(other.ServiceName()));
}

TEST_F(DesktopBusTest, QuitClosesTheMainWindowAsTheUserWould) {
  Wav(QStringLiteral("a.wav"), 1);
  StartProgram(1);
  // The reply is not checked, and the window is waited for because it may close only after the
  // call was answered.
  Call(client, service, kRoot, QStringLiteral("Quit"));
  EXPECT_TRUE(WaitUntil([&] { return !form().IsLoaded(); }, kTimeoutMs));
}

// ---- playerctl, a desktop's command-line client ----

class PlayerctlTest : public DesktopBusTest {
 protected:
  // code stays -1 when the client did not start, did not finish in time or crashed, so a test for
  // 0 covers all of these.
  struct Ran {
    int code = -1;
    QString out;
    QString err;
  };
  // Runs the client on the test's bus; the player answers on this thread, which runs meanwhile.
  Ran Client(const QString& command, const QStringList& arguments) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without this the client would look on the session bus of whoever runs the tests.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    p.setProcessEnvironment(env);
    p.start(command, arguments);
    Ran ran;
    if (!p.waitForStarted(kTimeoutMs)) return ran;
    // Waits by running events. QProcess's own waitForFinished would block this thread, and the
    // client would wait for a player that cannot answer.
    if (!WaitUntil([&] { return p.state() == QProcess::NotRunning; }, kTimeoutMs)) return ran;
    ran.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    ran.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    ran.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return ran;
  }
  Ran Playerctl(const QStringList& arguments) {
    return Client(QStringLiteral("playerctl"),
                  QStringList{QStringLiteral("-p"), QStringLiteral("quarveline")} + arguments);
  }
  QString Said(const QStringList& arguments) { return Playerctl(arguments).out; }
};

TEST_F(PlayerctlTest, FindsThePlayerByItsNameAndDrivesIt) {
  const QString a = Wav(QStringLiteral("a.wav"), 8);
  Wav(QStringLiteral("b.wav"), 8);
  StartProgram(2);
  // Run without -p, since this asks for every player on the bus; the names come one to a line.
  EXPECT_TRUE(Client(QStringLiteral("playerctl"), {QStringLiteral("-l")})
                  .out.split(QLatin1Char('\n'))
                  .contains(QStringLiteral("quarveline")));
  EXPECT_EQ(Said({QStringLiteral("status")}), QStringLiteral("Stopped"));

  form().File1->SetListIndex(0);
  ASSERT_EQ(Playerctl({QStringLiteral("play")}).code, 0);
  ASSERT_TRUE(Playing(a));
  EXPECT_EQ(Said({QStringLiteral("status")}), QStringLiteral("Playing"));
  EXPECT_EQ(Said({QStringLiteral("metadata"), QStringLiteral("xesam:title")}),
            QStringLiteral("a.wav"));
  EXPECT_EQ(Said({QStringLiteral("metadata"), QStringLiteral("xesam:url")}),
            QUrl::fromLocalFile(a).toString());

  ASSERT_EQ(Playerctl({QStringLiteral("play-pause")}).code, 0);
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Paused; }, kTimeoutMs));
  EXPECT_EQ(Said({QStringLiteral("status")}), QStringLiteral("Paused"));
  ASSERT_EQ(Playerctl({QStringLiteral("play-pause")}).code, 0);
  ASSERT_TRUE(Playing(a));

  // Stop, then play: the item that was stopped, not the browser's selection.
  ASSERT_EQ(Playerctl({QStringLiteral("stop")}).code, 0);
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Stopped; }, kTimeoutMs));
  EXPECT_EQ(Said({QStringLiteral("status")}), QStringLiteral("Stopped"));
  // Selects b.wav, so that starting the selection would show as the wrong file below.
  form().File1->SetListIndex(1);
  ASSERT_EQ(Playerctl({QStringLiteral("play")}).code, 0);
  ASSERT_TRUE(Playing(a));
  EXPECT_EQ(Said({QStringLiteral("metadata"), QStringLiteral("xesam:title")}),
            QStringLiteral("a.wav"));
}

// Three presses faster than the tick: each counts.
TEST_F(PlayerctlTest, ThreeQuickNextsMoveThreeEntries) {
  // From entry 0 three steps lead to entry 3, which is d.wav. The fifth file lies behind it, so
  // one step too many would show as well.
  const QString a = Wav(QStringLiteral("a.wav"), 8);
  for (const char* name : {"b.wav", "c.wav", "d.wav", "e.wav"}) Wav(QString::fromLatin1(name), 8);
  StartProgram(5);
  SetValue(form().Check2, 1);
  form().Command9_Click();
  ASSERT_TRUE(Playing(a));
  form().Timer1->stop();  // no tick runs between the presses
  // One shell runs all three, keeping the presses close together, and && ends the chain at the
  // first failure, so exit code 0 means that each was accepted.
  const Ran presses =
      Client(QStringLiteral("sh"),
             {QStringLiteral("-c"),
              QStringLiteral("playerctl -p quarveline next && playerctl -p quarveline next && "
                             "playerctl -p quarveline next")});
  EXPECT_EQ(presses.code, 0) << presses.err.toStdString();
  form().Timer1->start();
  const QString d = QDir(media.path()).absoluteFilePath(QStringLiteral("d.wav"));
  ASSERT_TRUE(Playing(d)) << engine.URL().toStdString();
  // A tick that took the quick changes for the end of a track would move on from d.wav in this
  // time.
  ProcessEventsFor(300);  // the ticks that follow leave it playing
  EXPECT_EQ(engine.URL(), d);
  EXPECT_EQ(form().List1->ListIndex(), 3);
  EXPECT_EQ(Said({QStringLiteral("metadata"), QStringLiteral("xesam:title")}),
            QStringLiteral("d.wav"));
}

TEST_F(PlayerctlTest, OpenOfAFifoIsAnErrorAndOfAFileItPlays) {
  const QString a = Wav(QStringLiteral("a.wav"), 8);
  const QString pipe = QDir(media.path()).filePath(QStringLiteral("pipe.mp3"));
  MakeSpecialFile(SpecialFile::Fifo, pipe);
  StartProgram(1);  // the browser lists no pipe
  const Ran fifo = Playerctl({QStringLiteral("open"), QUrl::fromLocalFile(pipe).toString()});
  // The D-Bus error has to reach the person at the command line, as an exit code and a message.
  EXPECT_NE(fifo.code, 0);
  EXPECT_FALSE(fifo.err.isEmpty());
  EXPECT_TRUE(engine.URL().isEmpty());
  ASSERT_EQ(Playerctl({QStringLiteral("open"), QUrl::fromLocalFile(a).toString()}).code, 0);
  EXPECT_TRUE(Playing(a));
}

// ---- the screensaver ----

// Records the inhibits taken and given back. It answers on a thread of its own, so that the
// player's last release at exit, which waits for its answer, is answered; or, hung, it takes the
// calls and never answers.
class FakeScreenSaver : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
 public:
  // Called on the test's thread while the slots run on the saver's, so every access to the fields
  // takes the mutex.
  void Hang() {
    QMutexLocker lock(&mutex_);
    hung_ = true;
  }
  // Counts every request, even those left unanswered. Taken counts only those granted, and Held
  // those granted and not yet given back.
  int Asked() const {
    QMutexLocker lock(&mutex_);
    return asked_;
  }
  int Held() const {
    QMutexLocker lock(&mutex_);
    return static_cast<int>(held_.size());
  }
  int Taken() const {
    QMutexLocker lock(&mutex_);
    return taken_;
  }

 public slots:
  uint Inhibit(const QString& application, const QString&) {
    QMutexLocker lock(&mutex_);
    ++asked_;
    if (hung_) {
      // Tells Qt not to send the return value as the answer. As nothing sends one later, the
      // caller waits in vain and the 0 below is dropped.
      setDelayedReply(true);
      return 0;
    }
    // A request that does not name its application gets no inhibit, and Taken shows that it is
    // missing.
    if (application.isEmpty()) return 0;
    ++taken_;
    // Counted up before use, so the first cookie is 1 and 0 is never handed out as one.
    held_.append(++cookie_);
    return cookie_;
  }
  void UnInhibit(uint cookie) {
    QMutexLocker lock(&mutex_);
    // A cookie that is not held removes nothing, so giving one back twice does no harm to the
    // others.
    held_.removeAll(cookie);
  }

 private:
  // Mutable because the const getters have to lock it too.
  mutable QMutex mutex_;
  QList<uint> held_;
  uint cookie_ = 0;
  int taken_ = 0;
  int asked_ = 0;
  bool hung_ = false;
};

// A two-second video made by ffmpeg (a test dependency).
QString MakeVideo(const QString& folder) {
  // Sorted by name it comes after a.wav, which makes it entry 1 in the browser when both are
  // there.
  const QString path = QDir(folder).filePath(QStringLiteral("film.avi"));
  QProcess process;
  // Draws a plain red picture of 160 by 120 at ten frames a second for two seconds, without sound.
  process.start(QStringLiteral("ffmpeg"),
                {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("color=c=red:s=160x120:d=2:r=10"), QStringLiteral("-c:v"),
                 QStringLiteral("mpeg4"), path});
  // Empty when ffmpeg is absent, too slow or fails, which the callers assert on. Blocking is fine
  // here, as the tests call this before the program starts.
  if (!process.waitForFinished(20000) || process.exitCode() != 0) return {};
  return path;
}

class ScreenSaverTest : public DesktopBusTest {
 protected:
  void SetUp() override {
    DesktopBusTest::SetUp();
    // A failed assertion in the base SetUp leaves only that function, so it has to be asked for
    // here.
    if (HasFatalFailure()) return;
    saverThread.start();
    // Qt delivers the calls on the thread the object belongs to, so it is moved before it is
    // registered and can be called.
    saver.moveToThread(&saverThread);
    saverBus = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("fake-screensaver"));
    // Only the slots are offered on the bus, so the counters stay out of reach of the player.
    ASSERT_TRUE(saverBus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                        QDBusConnection::ExportAllSlots));
    // The name comes last: once it can be found, the object behind it is ready to answer.
    ASSERT_TRUE(saverBus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
  }
  void TearDown() override {
    // Ends the program while the saver's thread still runs, because the release at exit waits for
    // an answer from it.
    DesktopBusTest::TearDown();
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-screensaver"));
    saverThread.quit();
    // A QThread must not be destroyed while it runs, so the end of the thread is waited for.
    saverThread.wait();
  }

  QThread saverThread;
  FakeScreenSaver saver;
  QDBusConnection saverBus{QString()};
};

TEST_F(ScreenSaverTest, AVideoKeepsTheScreenOnUntilPausedEndedOrTheProgramEnds) {
  const QString wav = Wav(QStringLiteral("a.wav"), 3);
  const QString video = MakeVideo(media.path());
  ASSERT_FALSE(video.isEmpty()) << "ffmpeg could not make the test video";
  StartProgram(2);

  // Sound alone lets the screensaver be.
  form().File1->SetListIndex(0);
  form().Command1_Click();
  ASSERT_TRUE(Playing(wav));
  // Gives an unwanted inhibit half a second to arrive, as its absence cannot be waited for.
  ProcessEventsFor(500);
  // Taken rather than Held, so that an inhibit taken and already given back would show too.
  EXPECT_EQ(saver.Taken(), 0);

  // The video holds one inhibit while it plays; pausing gives it back, playing takes it again.
  form().File1->SetListIndex(1);
  // Makes sure that index 1 is the video before anything is concluded from playing it.
  ASSERT_EQ(form().File1->FileName(), QStringLiteral("film.avi"));
  form().Command1_Click();
  ASSERT_TRUE(WaitUntil([&] { return saver.Held() == 1; }, kTimeoutMs));
  Player(QStringLiteral("Pause"));
  ASSERT_TRUE(WaitUntil([&] { return saver.Held() == 0; }, kTimeoutMs));
  Player(QStringLiteral("Play"));
  ASSERT_TRUE(WaitUntil([&] { return saver.Held() == 1; }, kTimeoutMs));
  // One for the first start and one for playing again after the pause.
  EXPECT_EQ(saver.Taken(), 2);

  // The end of the video gives it back.
  ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Stopped; }, kTimeoutMs));
  ASSERT_TRUE(WaitUntil([&] { return saver.Held() == 0; }, kTimeoutMs));

  // The program ending with a video playing gives it back too.
  form().Command1_Click();
  ASSERT_TRUE(WaitUntil([&] { return saver.Held() == 1; }, kTimeoutMs));
  // Destroys the program in the middle of the video, so only its own clean-up can give the inhibit
  // back.
  program.reset();
  EXPECT_TRUE(WaitUntil([&] { return saver.Held() == 0; }, kTimeoutMs));
  // The third is from the restart after the video had ended; none was taken twice during a single
  // run.
  EXPECT_EQ(saver.Taken(), 3);
}

TEST_F(ScreenSaverTest, AHungScreensaverDoesNotHoldUpTheExit) {
  // Set before the program starts, so that its very first request is already left unanswered.
  saver.Hang();
  ASSERT_FALSE(MakeVideo(media.path()).isEmpty()) << "ffmpeg could not make the test video";
  StartProgram(1);
  form().File1->SetListIndex(0);
  form().Command1_Click();
  // Asked, because a hung saver grants nothing and Taken would stay 0.
  ASSERT_TRUE(WaitUntil([&] { return saver.Asked() == 1; }, kTimeoutMs));

  // The inhibit is never answered; D-Bus itself would wait 25 s for it.
  QElapsedTimer exit;
  exit.start();
  program.reset();
  // The limit lies well above a normal exit and well below the 25 seconds, so waiting for the
  // inhibit's answer would fail here.
  EXPECT_LT(exit.elapsed(), 10000);
}

// ---- no bus ----

TEST(DesktopBusWithoutBus, OffersNothingAndShowsNothing) {
  QFile settings(QDir(TestHome()).filePath(QStringLiteral("save.vqx")));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  // Closed by hand, because the object lives to the end of the test while the programs below use
  // the file.
  settings.close();
  // A variable that is not set gives a null array and an empty one does not, so the end of the
  // test can restore either state.
  const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  // The session bus is looked for where the variable says; a display's bus launcher is not asked.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quarveline-test-bus");
  for (const QString& address :
       {QStringLiteral("unix:path=/nonexistent/quarveline-test-bus"), QString()}) {
    MpvEngine engine;
    Form1Services services;
    services.engine = &engine;
    // Without timers no tick refreshes the desktop side, so the test calls Refresh itself.
    Program program(services, /*runTimers=*/false);
    program.ConnectDesktop(address);
    EXPECT_FALSE(program.Desktop()->IsConnected());
    EXPECT_TRUE(program.Desktop()->ServiceName().isEmpty());
    program.MainWindow().Load();
    program.MainWindow().Command1_Click();  // the engine changes; nothing is told
    // Refresh has to be harmless without a connection, since the program goes on running when
    // there is no bus.
    program.Desktop()->Refresh();
    ProcessEventsFor(100);
  }
  if (saved.isNull())
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  else
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
  // Covers both rounds: a missing bus is no reason to show the user a message.
  EXPECT_TRUE(CapturedTexts().isEmpty()) << CapturedTexts().join(QLatin1Char('|')).toStdString();
}
}  // namespace

#include "DesktopBusTest.moc"
