#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/OpticalDrive.h"
#include "playback/EngineTarget.h"
#include "playback/MpvEngine.h"
#include "playback/MpvVideoOutput.h"
#include "playback/VideoFrameSource.h"
#include "support/LogRecorder.h"
#include "support/TestSupport.h"

namespace {
constexpr int kTimeoutMs = 6000;

// A real engine, headless (no sound device: it plays on into libmpv's null output), and every
// state it reported, in order.
class MpvEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine.isReady());
    QObject::connect(&engine, &MpvEngine::stateChanged, &engine,
                     [this](int state) { states.push_back(state); });
  }
  static QString Media(const QString& name) { return QDir(TestHome()).filePath(name); }
  static QString Wav(const QString& name, double seconds) {
    const QString path = Media(name);
    WriteWav(path, seconds);
    return path;
  }
  bool WaitForState(int state, int ms = kTimeoutMs) {
    return WaitUntil([&] { return engine.playState() == state; }, ms);
  }
  // The states reported from `from` on.
  std::vector<int> StatesSince(size_t from) const {
    return {states.begin() + std::min(from, states.size()), states.end()};
  }

  MpvEngine engine;
  std::vector<int> states;
};
}  // namespace

TEST_F(MpvEngineTest, AWavPlaysThenStopsAtItsEnd) {
  const QString wav = Wav(QStringLiteral("tone.wav"), 1.0);
  EXPECT_EQ(engine.playState(), MediaEngine::Undefined);

  engine.setURL(wav);
  EXPECT_EQ(engine.playState(), MediaEngine::Transitioning);  // inside the call
  EXPECT_EQ(engine.URL(), wav);
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  EXPECT_EQ(engine.mpvPath(), wav);
  ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() > 0.2; }, kTimeoutMs));
  EXPECT_NEAR(engine.duration(), 1.0, 0.05);
  ASSERT_TRUE(WaitForState(MediaEngine::Stopped));

  // Never Buffering for a local file, nothing after the end.
  ProcessEventsFor(300);
  EXPECT_EQ(states, (std::vector<int>{MediaEngine::Transitioning, MediaEngine::Playing,
                                      MediaEngine::Stopped}));
  EXPECT_EQ(engine.currentPosition(), 0);
  EXPECT_EQ(engine.URL(), wav);  // the target stays readable after the end
}

// libmpv would report the position at the audio frame rate; the window needs it ten times a
// second, as often as its tick, and the engine asks no more often than that.
TEST_F(MpvEngineTest, APlayingItemWakesTheWindowNoMoreOftenThanTheTick) {
  const QString wav = Wav(QStringLiteral("steady.wav"), 4.0);
  engine.setURL(wav);
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() > 0.3; }, kTimeoutMs));
  int changes = 0;
  QObject::connect(&engine, &MpvEngine::transportChanged, &engine, [&] { ++changes; });
  const double from = engine.currentPosition();
  const int wakeupsBefore = engine.wakeups();
  ProcessEventsFor(2000);
  const int wakeups = engine.wakeups() - wakeupsBefore;
  EXPECT_EQ(engine.playState(), MediaEngine::Playing);
  EXPECT_GT(engine.currentPosition() - from, 1.5) << "the position goes on";
  EXPECT_GE(changes, 15) << "the window hears of it about ten times a second";
  EXPECT_LE(wakeups, 2 * 10 + 4) << "at most one answer per tick, and a few other events";
}

// A song's cover picture is a video track to libmpv: decoded only where a video area shows it.
TEST_F(MpvEngineTest, ASongsCoverPictureIsDecodedOnlyWhereAVideoAreaShowsIt) {
  const QString song = Media(QStringLiteral("with-cover.mp3"));
  ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"),
                                                         QStringLiteral("error"),
                                                         QStringLiteral("-f"),
                                                         QStringLiteral("lavfi"),
                                                         QStringLiteral("-i"),
                                                         QStringLiteral("sine=duration=3"),
                                                         QStringLiteral("-f"),
                                                         QStringLiteral("lavfi"),
                                                         QStringLiteral("-i"),
                                                         QStringLiteral("color=red:s=64x64:d=1"),
                                                         QStringLiteral("-map"),
                                                         QStringLiteral("0"),
                                                         QStringLiteral("-map"),
                                                         QStringLiteral("1"),
                                                         QStringLiteral("-frames:v"),
                                                         QStringLiteral("1"),
                                                         QStringLiteral("-c:v"),
                                                         QStringLiteral("mjpeg"),
                                                         QStringLiteral("-disposition:v"),
                                                         QStringLiteral("attached_pic"),
                                                         QStringLiteral("-id3v2_version"),
                                                         QStringLiteral("3"),
                                                         song}),
            0);
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "a video area shows it" : "no video area");
    MpvEngine player;
    ASSERT_NE(player.videoFrames(), nullptr);
    QObject view;
    if (shown) player.videoFrames()->setViewSize(&view, QSize(160, 120));
    int frames = 0;
    QObject::connect(player.videoFrames(), &VideoFrameSource::frameChanged, &player,
                     [&] { ++frames; });
    bool decoded = false;
    QObject::connect(&player, &MpvEngine::transportChanged, &player,
                     [&] { decoded = decoded || player.decodesVideo(); });
    player.setURL(song);
    ASSERT_TRUE(WaitUntil([&] { return player.playState() == MediaEngine::Playing; }, kTimeoutMs));
    ProcessEventsFor(800);
    EXPECT_FALSE(player.hasVideo()) << "a cover picture is no video";
    EXPECT_EQ(decoded, shown);
    EXPECT_EQ(frames > 0, shown);
    player.stop();
  }
}

TEST_F(MpvEngineTest, AnEngineStartedLaterRefusesItemsUntilStartedThenPlays) {
  const QString wav = Wav(QStringLiteral("late.wav"), 0.5);
  MpvEngine late{MpvEngine::StartLater{}};
  EXPECT_FALSE(late.isReady());
  EXPECT_EQ(late.videoFrames(), nullptr);
  late.setURL(wav);
  ASSERT_TRUE(WaitUntil([&] { return late.playState() == MediaEngine::Stopped; }, kTimeoutMs));

  late.Start();
  late.Start();  // once only
  ASSERT_TRUE(late.isReady());
  EXPECT_NE(late.videoFrames(), nullptr);
  late.setURL(wav);
  EXPECT_TRUE(WaitUntil([&] { return late.playState() == MediaEngine::Playing; }, kTimeoutMs));
}

TEST_F(MpvEngineTest, RelativePathsAreTakenAgainstTheWorkingFolder) {
  Wav(QStringLiteral("rel.wav"), 0.5);
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(TestHome()));
  engine.setURL(QStringLiteral("rel.wav"));
  QDir::setCurrent(before);
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  EXPECT_EQ(QFileInfo(engine.mpvPath()).canonicalFilePath(),
            QFileInfo(Media(QStringLiteral("rel.wav"))).canonicalFilePath());
  EXPECT_EQ(engine.URL(), QStringLiteral("rel.wav"));
}

TEST_F(MpvEngineTest, SeekReadsBackAsSetAndPlaysOnFromThere) {
  engine.setURL(Wav(QStringLiteral("long.wav"), 4.0));
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() > 0.1; }, kTimeoutMs));

  engine.setCurrentPosition(2.5);
  EXPECT_DOUBLE_EQ(engine.currentPosition(), 2.5);
  // Until the seek is done no older position shows; afterwards time goes on from 2.5.
  double lowest = 10;
  ASSERT_TRUE(WaitUntil(
      [&] {
        lowest = std::min(lowest, engine.currentPosition());
        return engine.currentPosition() > 2.8;
      },
      kTimeoutMs));
  EXPECT_GE(lowest, 2.5 - 1e-9);
  EXPECT_EQ(engine.playState(), MediaEngine::Playing);
  // 1.5 s were left: it ends well before the 4 s of the whole item.
  ASSERT_TRUE(WaitForState(MediaEngine::Stopped, 3000));
}

TEST_F(MpvEngineTest, ASeekWhilePausedStaysThereAndPlaysOnWhenResumed) {
  engine.setURL(Wav(QStringLiteral("long.wav"), 4.0));
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  engine.setPaused(true);
  engine.setCurrentPosition(3.0);
  EXPECT_DOUBLE_EQ(engine.currentPosition(), 3.0);
  ProcessEventsFor(500);
  EXPECT_NEAR(engine.currentPosition(), 3.0, 0.01);
  EXPECT_EQ(engine.playState(), MediaEngine::Paused);
  engine.setPaused(false);
  ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() > 3.2; }, kTimeoutMs));
  ASSERT_TRUE(WaitForState(MediaEngine::Stopped, 3000));
}

TEST_F(MpvEngineTest, APositionSetWhileOpeningIsWhereItStarts) {
  engine.setURL(Wav(QStringLiteral("long.wav"), 3.0));
  engine.setCurrentPosition(2.0);
  EXPECT_DOUBLE_EQ(engine.currentPosition(), 2.0);
  EXPECT_EQ(engine.playState(), MediaEngine::Transitioning);
  double lowest = 10;
  ASSERT_TRUE(WaitUntil(
      [&] {
        lowest = std::min(lowest, engine.currentPosition());
        return engine.playState() == MediaEngine::Playing && engine.currentPosition() > 2.2;
      },
      kTimeoutMs));
  EXPECT_GE(lowest, 2.0 - 1e-9);
}

TEST_F(MpvEngineTest, StopReportsStoppedAtOnceAndStaysStopped) {
  engine.setURL(Wav(QStringLiteral("long.wav"), 3.0));
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() > 0.1; }, kTimeoutMs));
  const size_t before = states.size();

  engine.stop();
  EXPECT_EQ(engine.playState(), MediaEngine::Stopped);
  EXPECT_EQ(engine.currentPosition(), 0);
  ASSERT_TRUE(
      WaitUntil([&] { return engine.mpvPath().isEmpty(); }, kTimeoutMs));  // libmpv let go of it
  ProcessEventsFor(300);
  EXPECT_EQ(StatesSince(before), std::vector<int>{MediaEngine::Stopped});
  EXPECT_EQ(engine.currentPosition(), 0);
}

TEST_F(MpvEngineTest, PauseAndResume) {
  engine.setURL(Wav(QStringLiteral("long.wav"), 3.0));
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  engine.setPaused(true);
  EXPECT_EQ(engine.playState(), MediaEngine::Paused);
  EXPECT_TRUE(engine.paused());
  ProcessEventsFor(200);
  const double at = engine.currentPosition();
  ProcessEventsFor(400);
  EXPECT_EQ(engine.playState(), MediaEngine::Paused);
  EXPECT_DOUBLE_EQ(engine.currentPosition(), at);

  engine.setPaused(false);
  EXPECT_EQ(engine.playState(), MediaEngine::Playing);
  ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() > at + 0.2; }, kTimeoutMs));
}

// libmpv's echo of a pause set can come after a later set; it must not undo it, not even for a
// moment.
TEST_F(MpvEngineTest, QuickPausesAndResumesReadBackAsLastSet) {
  engine.setURL(Wav(QStringLiteral("long.wav"), 5.0));
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  int readsOtherThanSet = 0;
  for (int i = 0; i < 100; ++i) {
    const bool paused = i % 2 == 0;
    engine.setPaused(paused);
    const size_t sinceTheSet = states.size();
    ProcessEventsFor(1 + i % 5);
    if (engine.paused() != paused || !StatesSince(sinceTheSet).empty()) ++readsOtherThanSet;
  }
  EXPECT_EQ(readsOtherThanSet, 0);
  const size_t afterTheLast = states.size();
  ProcessEventsFor(300);
  EXPECT_EQ(StatesSince(afterTheLast), std::vector<int>{});
  EXPECT_EQ(engine.playState(), MediaEngine::Playing);
}

TEST_F(MpvEngineTest, ANewItemPlaysEvenWhenTheLastWasPaused) {
  engine.setURL(Wav(QStringLiteral("a.wav"), 3.0));
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  engine.setPaused(true);
  engine.setURL(Wav(QStringLiteral("b.wav"), 3.0));
  EXPECT_FALSE(engine.paused());
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() > 0.2; }, kTimeoutMs));
}

TEST_F(MpvEngineTest, FilesThatCannotBeOpenedEndStopped) {
  QFile noise(Media(QStringLiteral("noise.mp3")));
  ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
  QRandomGenerator random(7);
  QByteArray bytes(8192, '\0');
  for (char& b : bytes) b = static_cast<char>(random.bounded(256));
  noise.write(bytes);
  noise.close();

  for (const QString& target : {noise.fileName(), TestHome()}) {
    const size_t before = states.size();
    engine.setURL(target);
    EXPECT_EQ(engine.playState(), MediaEngine::Transitioning) << target.toStdString();
    ASSERT_TRUE(WaitForState(MediaEngine::Stopped)) << target.toStdString();
    EXPECT_EQ(StatesSince(before),
              (std::vector<int>{MediaEngine::Transitioning, MediaEngine::Stopped}))
        << target.toStdString();
  }
  EXPECT_EQ(engine.loadRequests(), 2);  // these were handed over, and failed there
}

namespace {
// The paths libmpv reports while the engine plays, each once in the order they come.
class PathRecorder {
 public:
  explicit PathRecorder(MpvEngine& engine) {
    QObject::connect(&engine, &MpvEngine::transportChanged, &context_, [this, &engine] {
      const QString path = engine.mpvPath();
      if (!path.isEmpty() && (paths.isEmpty() || paths.last() != path)) paths.append(path);
    });
  }
  QStringList paths;

 private:
  QObject context_;
};
}  // namespace

// The entries of a metafile play one after another as one item: one Playing, one Stopped after
// the last; a ref that opens nothing hands over to the next ref of its entry.
TEST_F(MpvEngineTest, AMetafilePlaysItsEntriesInOrderAsOneItem) {
  const QString a = Wav(QStringLiteral("a.wav"), 0.6);
  const QString b = Wav(QStringLiteral("b.wav"), 0.6);
  const QString c = Wav(QStringLiteral("c.wav"), 2.0);
  const QString broken = Media(QStringLiteral("broken.wav"));
  WriteFileBytes(broken, QByteArray(4096, '\x5A'));  // passes the gate, opens nothing
  const QString unreachable = QStringLiteral("http://127.0.0.1:1/c.wav");
  const QString list = Media(QStringLiteral("three.wmx"));
  WriteFileBytes(list,
                 "<ASX version=\"3.0\"><Entry><Ref href=\"a.wav\"/></Entry>"
                 "<Entry><Ref href=\"broken.wav\"/><Ref href=\"b.wav\"/></Entry>"
                 "<Entry><Ref href=\"" +
                     unreachable.toUtf8() + "\"/><Ref href=\"c.wav\"/></Entry></ASX>");
  LogRecorder log("quarveline.metafile");
  PathRecorder played(engine);
  engine.setURL(list);
  EXPECT_EQ(engine.playState(), MediaEngine::Transitioning);
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  ASSERT_TRUE(WaitUntil([&] { return engine.mpvPath() == c; }, kTimeoutMs))
      << played.paths.join(QLatin1Char(' ')).toStdString();
  // Position and duration are the entry's own.
  ASSERT_TRUE(WaitUntil([&] { return std::abs(engine.duration() - 2.0) < 0.05; }, kTimeoutMs));
  ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() > 0.3; }, kTimeoutMs));
  EXPECT_LT(engine.currentPosition(), 2.0);
  EXPECT_EQ(engine.playState(), MediaEngine::Playing);
  ASSERT_TRUE(WaitForState(MediaEngine::Stopped));
  ProcessEventsFor(300);
  // A ref that fails may be gone before libmpv reports its path; the log tells of those.
  QStringList heard = played.paths;
  heard.removeIf([&](const QString& path) { return path == broken || path == unreachable; });
  EXPECT_EQ(heard.join(QLatin1Char(' ')).toStdString(),
            QStringList({a, b, c}).join(QLatin1Char(' ')).toStdString());
  EXPECT_EQ(states, (std::vector<int>{MediaEngine::Transitioning, MediaEngine::Playing,
                                      MediaEngine::Stopped}));
  EXPECT_EQ(engine.URL(), list);
  EXPECT_EQ(engine.loadRequests(), 5);
  EXPECT_TRUE(log.saidInOrder(
      {QStringLiteral("entry 2 of 3: \"") + broken + QStringLiteral("\" could not be opened"),
       QStringLiteral("entry 3 of 3: \"") + unreachable +
           QStringLiteral("\" could not be opened")}))
      << log.messages().join(QLatin1Char('\n')).toStdString();
}

// Stop, or another item, ends the metafile: none of its later entries plays.
TEST_F(MpvEngineTest, StopOrANewItemEndsAMetafileBeforeItsLaterEntries) {
  const QString a = Wav(QStringLiteral("a.wav"), 1.0);
  Wav(QStringLiteral("b.wav"), 0.5);
  const QString other = Wav(QStringLiteral("other.wav"), 0.4);
  const QString list = Media(QStringLiteral("two.asx"));
  WriteFileBytes(
      list, "<asx><entry><ref href=\"a.wav\"/></entry><entry><ref href=\"b.wav\"/></entry></asx>");
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "another item" : "stop");
    PathRecorder played(engine);
    engine.setURL(list);
    ASSERT_TRUE(WaitForState(MediaEngine::Playing));
    ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() > 0.2; }, kTimeoutMs));
    const size_t before = states.size();
    if (replace)
      engine.setURL(other);  // short: it may have played and ended by the next look
    else
      engine.stop();
    ASSERT_TRUE(WaitForState(MediaEngine::Stopped));
    ProcessEventsFor(1200);  // longer than the rest of a.wav: b.wav would have started
    EXPECT_EQ(
        played.paths.join(QLatin1Char(' ')).toStdString(),
        (replace ? QStringList{a, other} : QStringList{a}).join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(StatesSince(before),
              replace ? (std::vector<int>{MediaEngine::Transitioning, MediaEngine::Playing,
                                          MediaEngine::Stopped})
                      : std::vector<int>{MediaEngine::Stopped});
  }
}

TEST_F(MpvEngineTest, ACdTrackWithoutADiscEndsStopped) {
  // With a drive libmpv fails on the missing disc; without one nothing is opened.
  engine.setURL(QStringLiteral("wmpcd://0/05"));
  EXPECT_EQ(engine.playState(), MediaEngine::Transitioning);
  ASSERT_TRUE(WaitForState(MediaEngine::Stopped, 15000));
  EXPECT_EQ(states, (std::vector<int>{MediaEngine::Transitioning, MediaEngine::Stopped}));
  EXPECT_EQ(engine.loadRequests(), FirstOpticalDrive().isEmpty() ? 0 : 1);
}

TEST_F(MpvEngineTest, RefusedTargetsOpenNothing) {
  const QStringList refused = {
      QStringLiteral("av://lavfi:sine"),
      QStringLiteral("edl://%1,0,1").arg(Wav(QStringLiteral("e.wav"), 1.0)),
      QStringLiteral("fd://0"), QStringLiteral("ytdl://x"), QStringLiteral("lavf://x"),
      QStringLiteral("memory://abc"), QStringLiteral("wmpcd://0/xy"), QString(),
      // Names no regular file: the engine would read the program's own input or wait on a pipe.
      Media(QStringLiteral("missing.wav")), QStringLiteral("/dev/stdin"),
      QStringLiteral("/proc/self/fd/0"), QStringLiteral("/dev/zero"),
      QStringLiteral("file:///dev/stdin"), QStringLiteral(":av://lavfi:sine"),
      QStringLiteral("file://%1%00.txt").arg(Wav(QStringLiteral("cut.wav"), 1.0))};
  for (const QString& target : refused) {
    const size_t before = states.size();
    engine.setURL(target);
    // The caller's own handler still reads Transitioning; the next pass of the event loop Stopped.
    EXPECT_EQ(engine.playState(), MediaEngine::Transitioning) << target.toStdString();
    ASSERT_TRUE(WaitForState(MediaEngine::Stopped)) << target.toStdString();
    EXPECT_EQ(StatesSince(before),
              (std::vector<int>{MediaEngine::Transitioning, MediaEngine::Stopped}));
    EXPECT_EQ(engine.URL(), target);
  }
  ProcessEventsFor(300);
  EXPECT_EQ(engine.loadRequests(), 0);
  EXPECT_TRUE(engine.mpvPath().isEmpty());
}

TEST_F(MpvEngineTest, ARefusedTargetStopsTheItemPlaying) {
  engine.setURL(Wav(QStringLiteral("long.wav"), 3.0));
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  ASSERT_FALSE(engine.mpvPath().isEmpty());
  engine.setURL(QStringLiteral("fd://0"));
  ASSERT_TRUE(WaitForState(MediaEngine::Stopped));
  ASSERT_TRUE(WaitUntil([&] { return engine.mpvPath().isEmpty(); }, kTimeoutMs));
  EXPECT_EQ(engine.loadRequests(), 1);
}

TEST_F(MpvEngineTest, TheEndOfAReplacedItemDoesNotStopTheNewOne) {
  const QString a = Wav(QStringLiteral("a.wav"), 0.3);
  const QString b = Wav(QStringLiteral("b.wav"), 1.5);
  engine.setURL(a);
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  // Item a ends inside libmpv while its end event still waits for the user-interface thread.
  QThread::msleep(1200);
  const size_t before = states.size();
  engine.setURL(b);
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  EXPECT_EQ(StatesSince(before),
            (std::vector<int>{MediaEngine::Transitioning, MediaEngine::Playing}));
  ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() > 0.3; }, kTimeoutMs));
  EXPECT_EQ(engine.mpvPath(), b);
  ASSERT_TRUE(WaitForState(MediaEngine::Stopped));
}

TEST_F(MpvEngineTest, SettingTheUrlAgainReplacesTheItem) {
  const QString a = Wav(QStringLiteral("a.wav"), 3.0);
  const QString b = Wav(QStringLiteral("b.wav"), 3.0);
  const QString c = Wav(QStringLiteral("c.wav"), 1.0);
  engine.setURL(a);
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() > 0.5; }, kTimeoutMs));

  // Replaced while playing, then twice in one handler: only the last one counts.
  const size_t before = states.size();
  engine.setURL(b);
  engine.setURL(c);
  EXPECT_EQ(engine.playState(), MediaEngine::Transitioning);
  EXPECT_EQ(engine.currentPosition(), 0);
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  EXPECT_EQ(engine.URL(), c);
  EXPECT_EQ(engine.mpvPath(), c);
  EXPECT_LT(engine.currentPosition(), 0.5);  // c's own position, not a's
  ASSERT_TRUE(WaitUntil([&] { return std::abs(engine.duration() - 1.0) < 0.05; }, kTimeoutMs))
      << engine.duration();
  ASSERT_TRUE(WaitForState(MediaEngine::Stopped));
  EXPECT_EQ(StatesSince(before), (std::vector<int>{MediaEngine::Transitioning, MediaEngine::Playing,
                                                   MediaEngine::Stopped}));
}

namespace {
// A protocol of the test's own: serves files named *.qvt from disk through stream callbacks.
int OpenQvt(void*, char* uri, mpv_stream_cb_info* info) {
  const char* path = uri + qstrlen("qvtest://");
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return MPV_ERROR_LOADING_FAILED;
  info->cookie = file;
  info->read_fn = [](void* cookie, char* buffer, uint64_t bytes) -> int64_t {
    const size_t got = std::fread(buffer, 1, bytes, static_cast<std::FILE*>(cookie));
    return std::ferror(static_cast<std::FILE*>(cookie)) ? -1 : static_cast<int64_t>(got);
  };
  info->seek_fn = [](void* cookie, int64_t offset) -> int64_t {
    return std::fseek(static_cast<std::FILE*>(cookie), offset, SEEK_SET) == 0
               ? offset
               : int64_t{MPV_ERROR_GENERIC};
  };
  info->size_fn = [](void* cookie) -> int64_t {
    auto* f = static_cast<std::FILE*>(cookie);
    const long at = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, at, SEEK_SET);
    return size;
  };
  info->close_fn = [](void* cookie) { std::fclose(static_cast<std::FILE*>(cookie)); };
  return 0;
}
}  // namespace

TEST_F(MpvEngineTest, AProtocolOfTheProgramsOwnPlaysTheLocalFilesItClaims) {
  MpvEngine::OwnProtocol own;
  own.scheme = QStringLiteral("qvtest");
  own.claims = [](const QString& path) { return path.endsWith(QLatin1String(".qvt")); };
  own.open = &OpenQvt;
  ASSERT_TRUE(engine.addOwnProtocol(own));
  EXPECT_FALSE(engine.addOwnProtocol(own));  // once only
  MpvEngine::OwnProtocol http = own;
  http.scheme = QStringLiteral("http");
  EXPECT_FALSE(engine.addOwnProtocol(http));

  const QString file = Media(QStringLiteral("tone.qvt"));
  WriteWav(file, 0.6);
  engine.setURL(file);
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  EXPECT_EQ(engine.mpvPath(), QStringLiteral("qvtest://") + file);
  ASSERT_TRUE(WaitForState(MediaEngine::Stopped));

  // Naming the protocol in a target does not reach it.
  const int loads = engine.loadRequests();
  engine.setURL(QStringLiteral("qvtest://") + file);
  ASSERT_TRUE(WaitForState(MediaEngine::Stopped));
  EXPECT_EQ(engine.loadRequests(), loads);
}

namespace {
// Serves one file over HTTP from a thread of its own: the head of it at once, the rest only once
// released, so the wait does not depend on how fast the engine starts.
class StallingHttpServer {
 public:
  StallingHttpServer(QByteArray body, qsizetype headBytes)
      : body_(std::move(body)), head_(headBytes) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~StallingHttpServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1/tone.wav").arg(port_); }
  void Release() { released_ = true; }
  std::atomic<int> requests{0};

 private:
  void Serve() {
    while (!stopping_) {
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      QByteArray request;
      char buffer[1024];
      while (!request.contains("\r\n\r\n")) {
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request.append(buffer, got);
      }
      ++requests;
      const QByteArray header = "HTTP/1.1 200 OK\r\nContent-Type: audio/x-wav\r\nContent-Length: " +
                                QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n";
      Send(client, header);
      Send(client, body_.left(head_));
      while (!released_ && !stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Send(client, body_.mid(head_));
      ::close(client);
    }
  }
  static void Send(int client, const QByteArray& bytes) {
    for (qsizetype sent = 0; sent < bytes.size();) {
      const ssize_t n = ::send(client, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += n;
    }
  }

  QByteArray body_;
  qsizetype head_;
  int listener_ = -1;
  quint16 port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> released_{false};
  std::thread thread_;
};

// Matroska audio starts playing on its headers; a WAV stream is probed for seconds first.
QByteArray MatroskaAudio(double seconds) {
  const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (ffmpeg.isEmpty()) return {};
  const QString path = QDir(TestHome()).filePath(QStringLiteral("stream.mka"));
  QProcess process;
  process.start(ffmpeg, {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("sine=d=%1:r=22050").arg(seconds), QStringLiteral("-c:a"),
                         QStringLiteral("pcm_s16le"), path});
  if (!process.waitForFinished(20000) || process.exitCode() != 0) return {};
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST_F(MpvEngineTest, AStreamThatWaitsForDataIsBuffering) {
  const QByteArray audio = MatroskaAudio(2.5);
  ASSERT_FALSE(audio.isEmpty())
      << "ffmpeg (installed by scripts/deps.sh) could not make the test stream";
  // About half a second of it at once, then nothing until the engine has been seen waiting.
  StallingHttpServer server(audio, audio.size() / 5);
  engine.setURL(server.Url());
  EXPECT_EQ(engine.playState(), MediaEngine::Transitioning);
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  ASSERT_TRUE(WaitForState(MediaEngine::Buffering));
  const double waitedAt = engine.currentPosition();
  EXPECT_GT(waitedAt, 0.2);
  EXPECT_LT(waitedAt, 0.8);
  server.Release();
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  ASSERT_TRUE(WaitForState(MediaEngine::Stopped));
  EXPECT_EQ(server.requests, 1);
  EXPECT_EQ(states,
            (std::vector<int>{MediaEngine::Transitioning, MediaEngine::Playing,
                              MediaEngine::Buffering, MediaEngine::Playing, MediaEngine::Stopped}));
}

// ---- opened ahead ----

namespace {
// A short video of its own, made with ffmpeg; empty when it cannot be made.
QString SmallVideo(const QString& path) {
  const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (ffmpeg.isEmpty()) return {};
  QProcess process;
  process.start(ffmpeg, {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("testsrc2=size=160x120:rate=25:duration=2"),
                         QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), path});
  return process.waitForFinished(20000) && process.exitCode() == 0 ? path : QString();
}
}  // namespace

// Opened ahead, the file is held by libmpv, paused, and nothing of it is reported; asked for, it
// plays from its start without a second load, with what libmpv told of it meanwhile.
TEST_F(MpvEngineTest, AFileOpenedAheadIsUnseenUntilAskedForThenPlaysFromItsStart) {
  for (const bool waitForLibmpv : {true, false}) {
    SCOPED_TRACE(waitForLibmpv ? "asked for once open" : "asked for at once");
    MpvEngine ahead;
    std::vector<int> seen;
    QObject::connect(&ahead, &MpvEngine::stateChanged, [&](int state) { seen.push_back(state); });
    // Long enough that the position, read ten times a second, passes the middle before the end.
    const QString wav = Wav(QStringLiteral("ahead.wav"), 2.0);
    ahead.preOpen(wav);
    EXPECT_EQ(ahead.loadRequests(), 1);
    if (waitForLibmpv) {
      ASSERT_TRUE(WaitUntil([&] { return ahead.mpvPath() == wav; }, kTimeoutMs));
      ProcessEventsFor(1200);  // long enough to have played most of it, were it not held
      EXPECT_TRUE(seen.empty());
      EXPECT_EQ(ahead.playState(), MediaEngine::Undefined);
      EXPECT_EQ(ahead.URL(), QString());
      EXPECT_EQ(ahead.currentPosition(), 0);
      EXPECT_EQ(ahead.duration(), 0);
      EXPECT_FALSE(ahead.paused());
    }
    ahead.setURL(wav);
    EXPECT_EQ(ahead.playState(), MediaEngine::Transitioning);  // inside the call
    EXPECT_EQ(ahead.URL(), wav);
    EXPECT_EQ(ahead.loadRequests(), 1);
    ASSERT_TRUE(WaitUntil([&] { return ahead.playState() == MediaEngine::Playing; }, kTimeoutMs));
    EXPECT_LT(ahead.currentPosition(), 0.4);
    EXPECT_FALSE(ahead.paused());
    ASSERT_TRUE(WaitUntil([&] { return std::abs(ahead.duration() - 2.0) < 0.05; }, kTimeoutMs));
    ASSERT_TRUE(WaitUntil([&] { return ahead.currentPosition() > 1.0; }, kTimeoutMs));
    ASSERT_TRUE(WaitUntil([&] { return ahead.playState() == MediaEngine::Stopped; }, kTimeoutMs));
    EXPECT_EQ(seen, (std::vector<int>{MediaEngine::Transitioning, MediaEngine::Playing,
                                      MediaEngine::Stopped}));
    EXPECT_EQ(ahead.loadRequests(), 1);
  }
}

// Asked for something else, dropped without a word, or stopped: the file opened ahead goes, and
// the engine does what it always did.
TEST_F(MpvEngineTest, AFileOpenedAheadAndNotAskedForIsDroppedUnheard) {
  const QString ahead = Wav(QStringLiteral("ahead.wav"), 3.0);
  const QString other = Wav(QStringLiteral("other.wav"), 1.0);

  engine.preOpen(ahead);
  ASSERT_TRUE(WaitUntil([&] { return engine.mpvPath() == ahead; }, kTimeoutMs));
  engine.setURL(other);
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  EXPECT_EQ(engine.loadRequests(), 2);
  ASSERT_TRUE(WaitUntil([&] { return engine.mpvPath() == other; }, kTimeoutMs));
  ASSERT_TRUE(WaitUntil([&] { return std::abs(engine.duration() - 1.0) < 0.05; }, kTimeoutMs));
  ASSERT_TRUE(WaitForState(MediaEngine::Stopped));
  EXPECT_EQ(states, (std::vector<int>{MediaEngine::Transitioning, MediaEngine::Playing,
                                      MediaEngine::Stopped}));

  // Dropped: libmpv lets it go and nothing is reported; the next item is not held paused.
  MpvEngine dropped;
  std::vector<int> seen;
  QObject::connect(&dropped, &MpvEngine::stateChanged, [&](int state) { seen.push_back(state); });
  dropped.preOpen(ahead);
  ASSERT_TRUE(WaitUntil([&] { return dropped.mpvPath() == ahead; }, kTimeoutMs));
  dropped.dropPreOpened();
  ASSERT_TRUE(WaitUntil([&] { return dropped.mpvPath().isEmpty(); }, kTimeoutMs));
  ProcessEventsFor(200);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(dropped.playState(), MediaEngine::Undefined);
  dropped.setURL(other);
  ASSERT_TRUE(WaitUntil([&] { return dropped.currentPosition() > 0.2; }, kTimeoutMs));
  EXPECT_EQ(dropped.playState(), MediaEngine::Playing);

  // Stopped: as a stop of an engine with nothing open.
  MpvEngine stopped;
  stopped.preOpen(ahead);
  ASSERT_TRUE(WaitUntil([&] { return stopped.mpvPath() == ahead; }, kTimeoutMs));
  stopped.stop();
  EXPECT_EQ(stopped.playState(), MediaEngine::Stopped);
  ASSERT_TRUE(WaitUntil([&] { return stopped.mpvPath().isEmpty(); }, kTimeoutMs));
}

// A file that libmpv cannot play as a file of its own fails, or plays, when it is asked for
// exactly as it does when it was not opened ahead; nothing shows while it is held.
TEST_F(MpvEngineTest, AFileOpenedAheadThatIsNoPlainFileDoesWhenAskedForWhatItAlwaysDid) {
  QByteArray noise(8192, '\0');
  QRandomGenerator random(11);
  for (char& b : noise) b = static_cast<char>(random.bounded(256));
  const QString noiseFile = Media(QStringLiteral("noise.mp3"));
  WriteFileBytes(noiseFile, noise);
  // A list in a media file's name: libmpv reads it as a list.
  const QString list = Media(QStringLiteral("list.mp3"));
  WriteFileBytes(list, "#EXTM3U\n" + Wav(QStringLiteral("listed.wav"), 0.5).toUtf8() + "\n");
  // The states an engine reports for the target, opened ahead (once open, or at once) or not.
  auto statesOf = [](const QString& target, bool ahead, bool waitForLibmpv) {
    MpvEngine fresh;
    std::vector<int> seen;
    QObject::connect(&fresh, &MpvEngine::stateChanged, [&](int state) { seen.push_back(state); });
    if (ahead) fresh.preOpen(target);
    if (waitForLibmpv) {
      ProcessEventsFor(700);
      if (!seen.empty() || fresh.playState() != MediaEngine::Undefined) return std::vector<int>{-1};
    }
    fresh.setURL(target);
    if (fresh.playState() != MediaEngine::Transitioning) return std::vector<int>{-2};
    WaitUntil([&] { return fresh.playState() == MediaEngine::Stopped; }, kTimeoutMs);
    ProcessEventsFor(200);
    return seen;
  };
  for (const QString& target : {noiseFile, TestHome(), list}) {
    SCOPED_TRACE(target.toStdString());
    const std::vector<int> always = statesOf(target, false, false);
    ASSERT_FALSE(always.empty());
    EXPECT_EQ(always.back(), MediaEngine::Stopped);
    EXPECT_EQ(statesOf(target, true, true), always) << "asked for once libmpv had answered";
    EXPECT_EQ(statesOf(target, true, false), always) << "asked for at once";
  }
}

// Only a local file, and only into an engine that has nothing open.
TEST_F(MpvEngineTest, OnlyALocalFileIsOpenedAheadAndOnlyWhenNothingPlays) {
  Wav(QStringLiteral("entry.wav"), 1.0);
  // A metafile plays as a run of entries, which only asking for it starts.
  const QString list = Media(QStringLiteral("list.wvx"));
  WriteFileBytes(list, "<asx><entry><ref href=\"entry.wav\"/></entry></asx>");
  for (const QString& target :
       {QStringLiteral("wmpcd://0/05"), QStringLiteral("http://127.0.0.1:9/a.wav"),
        QStringLiteral("fd://0"), Media(QStringLiteral("missing.wav")), list})
    engine.preOpen(target);
  EXPECT_EQ(engine.loadRequests(), 0);

  const QString playing = Wav(QStringLiteral("playing.wav"), 3.0);
  engine.setURL(playing);
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  engine.preOpen(Wav(QStringLiteral("next.wav"), 1.0));
  EXPECT_EQ(engine.loadRequests(), 1);
  ProcessEventsFor(200);
  EXPECT_EQ(engine.mpvPath(), playing);
  EXPECT_EQ(engine.playState(), MediaEngine::Playing);
}

// A video opened ahead shows its pictures as soon as it is asked for.
TEST_F(MpvEngineTest, AVideoOpenedAheadShowsItsPicturesWhenAskedFor) {
  const QString video = SmallVideo(Media(QStringLiteral("clip.mpg")));
  ASSERT_FALSE(video.isEmpty()) << "ffmpeg (installed by scripts/deps.sh) could not make it";
  engine.preOpen(video);
  ASSERT_TRUE(WaitUntil([&] { return engine.mpvPath() == video; }, kTimeoutMs));
  ProcessEventsFor(300);
  EXPECT_FALSE(engine.hasVideo());
  VideoFrameSource* frames = engine.videoFrames();
  ASSERT_NE(frames, nullptr);
  QObject view;
  frames->setViewSize(&view, QSize(160, 120));
  engine.setURL(video);
  ASSERT_TRUE(WaitUntil([&] { return !frames->frame().isNull(); }, kTimeoutMs));
  EXPECT_TRUE(engine.hasVideo());
  EXPECT_EQ(engine.loadRequests(), 1);
  frames->setViewSize(&view, QSize());
}

// Runs on a display (tests/support/on-display.sh), where the video path is chosen by a probe
// process: until it has answered, the file opened ahead waits with its load as any item does.
// Asked for meanwhile it opens once; replaced or dropped meanwhile it never opens.
TEST(MpvVideoOutput, AFileOpenedAheadWaitsForTheVideoPathAsAnyItemDoes) {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
    GTEST_SKIP() << "no display: the path is chosen at once";
  const QString video = SmallVideo(QDir(TestHome()).filePath(QStringLiteral("ahead.mpg")));
  ASSERT_FALSE(video.isEmpty()) << "ffmpeg (installed by scripts/deps.sh) could not make it";
  const QString other = QDir(TestHome()).filePath(QStringLiteral("other.wav"));
  WriteWav(other, 1.0);
  const QString probe = QDir(TestHome()).filePath(QStringLiteral("slow-probe"));
  WriteFileBytes(probe, "#!/bin/sh\nsleep 0.5; echo 'llvmpipe (LLVM 15.0.6, 256 bits)'\n");
  QFile::setPermissions(probe, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  MpvVideoOutput::SetRendererProbe(probe);

  enum class Then { AskedFor, Replaced, Dropped };
  for (const Then then : {Then::AskedFor, Then::Replaced, Then::Dropped}) {
    SCOPED_TRACE(static_cast<int>(then));
    MpvEngine engine;
    ASSERT_TRUE(engine.isReady());
    engine.preOpen(video);
    EXPECT_FALSE(engine.videoOutput()->chosen());
    EXPECT_EQ(engine.loadRequests(), 0);
    if (then == Then::Dropped) {
      engine.dropPreOpened();
      ASSERT_TRUE(WaitUntil([&] { return engine.videoOutput()->chosen(); }, kTimeoutMs));
      ProcessEventsFor(300);
      EXPECT_EQ(engine.loadRequests(), 0);
      EXPECT_EQ(engine.playState(), MediaEngine::Undefined);
      continue;
    }
    const QString asked = then == Then::AskedFor ? video : other;
    engine.setURL(asked);
    ASSERT_TRUE(WaitUntil([&] { return engine.playState() == MediaEngine::Playing; }, kTimeoutMs));
    EXPECT_EQ(engine.loadRequests(), 1);
    ASSERT_TRUE(WaitUntil([&] { return engine.mpvPath() == asked; }, kTimeoutMs));
    ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() > 0.2; }, kTimeoutMs));
    EXPECT_EQ(engine.hasVideo(), then == Then::AskedFor);
  }
  MpvVideoOutput::SetRendererProbe(QString());
}
