/*
 * Plays small MIDI files, built in memory, through a real MpvEngine and checks the states,
 * position, duration and mpv path it reports. The fixture's tests write their bytes under the test
 * home, hand the path to setURL and wait, while the handler connected in SetUp gathers the states
 * in a shared vector. One engine serves a whole test, so that vector must be cleared before a
 * further setURL whose sequence is compared. PlayThrough makes the full run to the end; other
 * tests seek, stop or fail on the way. The choice of SoundFont is tested without an engine.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <vector>

#include "playback/MidiRender.h"
#include "playback/MidiStream.h"
#include "playback/MpvEngine.h"
#include "support/LogRecorder.h"
#include "support/MidiBytes.h"
#include "support/TestSupport.h"

namespace {
constexpr int kTimeoutMs = 8000;

// MIDI files on the real engine, headless, and every state it reported.
class MidiEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion in SetUp keeps the test body from running, so no test goes on with an
    // engine that is not ready or without a SoundFont.
    ASSERT_TRUE(engine.isReady());
    ASSERT_FALSE(MidiSoundFont().isEmpty()) << "no General MIDI SoundFont installed";
    // Connected before the first setURL, because Transitioning is already reported inside that
    // call.
    QObject::connect(&engine, &MpvEngine::stateChanged, &engine,
                     [this](int state) { states.push_back(state); });
  }
  static QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(TestHome()).filePath(name);
    WriteFileBytes(path, bytes);
    return path;
  }
  bool WaitForState(int state, int ms = kTimeoutMs) {
    return WaitUntil([&] { return engine.playState() == state; }, ms);
  }
  // Plays the file to its end; the duration the engine reported while it played.
  double PlayThrough(const QString& path) {
    // The checks below are EXPECT because googletest's ASSERT macros return no value and cannot
    // stand in a function that returns double. After a failed check the remaining steps still run.
    states.clear();
    engine.setURL(path);
    EXPECT_EQ(engine.playState(), MediaEngine::Transitioning);
    EXPECT_TRUE(WaitForState(MediaEngine::Playing));
    EXPECT_TRUE(engine.mpvPath().startsWith(QStringLiteral("qvmidi://")));
    // The duration may arrive after Playing. Leaving Playing also ends this wait, so an item that
    // ends early does not hold the test for the whole timeout.
    EXPECT_TRUE(WaitUntil(
        [&] { return engine.duration() > 0 || engine.playState() != MediaEngine::Playing; },
        kTimeoutMs));
    const double duration = engine.duration();
    // The song runs in real time, so its own length is added to the timeout: a duration of 2.5 s
    // allows 10.5 s.
    EXPECT_TRUE(WaitForState(MediaEngine::Stopped, kTimeoutMs + static_cast<int>(duration * 1000)));
    // Gives a late or repeated state the chance to arrive before the exact comparison.
    ProcessEventsFor(200);
    EXPECT_EQ(states, (std::vector<int>{MediaEngine::Transitioning, MediaEngine::Playing,
                                        MediaEngine::Stopped}));
    return duration;
  }

  MpvEngine engine;
  std::vector<int> states;
};

// Format 1: tempo map in its own track, notes on running status in two others.
QByteArray FormatOneSong() {
  MidiTrack tempo;
  // At 480 ticks a quarter, 960 ticks are two quarters: 2 x 0.5 s, then 2 x 0.25 s, then one
  // quarter of 0.75 s, which makes 2.25 s at tick 2400.
  tempo.tempo(0, 500000).tempo(960, 250000).tempo(960, 750000).end(480);  // 1 s + 0.5 s + 0.75 s
  MidiTrack melody;
  melody.event(0, {0xC0, 40}).event(0, {0x90, 67, 90});
  // These events carry only key and velocity and rely on the 0x90 before them, so an event with
  // another status must not come in between.
  for (int i = 0; i < 8; ++i) melody.event(240, {67 + i % 3, 90}).event(0, {66 + i % 3, 0});
  melody.end(0);
  MidiTrack drums;
  drums.event(0, {0x99, 36, 100})
      .event(480, {42, 80})
      .event(480, {36, 0})
      .event(480, {0x89, 42, 0})
      .end(0);
  // The melody ends at tick 1920 and the drums at 1440, so the end marker of the tempo track, at
  // 2400, sets the length.
  return MidiFileBytes(1, 480, {tempo, melody, drums});
}
}  // namespace

TEST_F(MidiEngineTest, MidiFilesPlayToTheirOwnLength) {
  const struct {
    const char* name;
    QByteArray bytes;
    double seconds;
  } cases[] = {
      {"format0.mid", SimpleMidiSong(3), 1.5},
      {"format1.MIDI", FormatOneSong(), 2.25},
      // Named like something else, known by its content.
      {"by-content.bin", SimpleMidiSong(2), 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With the last notes' ring, as the renderer finds it.
    const auto render = MidiRender::Open(c.bytes, MidiSoundFont());
    ASSERT_TRUE(render);
    // Without a tail the duration check below could not tell whether the engine counts the ring.
    EXPECT_GT(render->tailSeconds(), 0);
    const double duration = PlayThrough(Write(QString::fromLatin1(c.name), c.bytes));
    // The tolerance is 1 % of the written length, 0.0225 s for the 2.25 s song, so a duration that
    // left out a longer ring would fail.
    EXPECT_NEAR(duration, c.seconds + render->tailSeconds(), c.seconds * 0.01);
  }
}

TEST_F(MidiEngineTest, ASongWithoutNotesPlaysItsSilence) {
  MidiTrack track;
  // Three quarters at the default 120 bpm. No note sounds, so no ring is added to the expected 1.5
  // s.
  track.end(1440);  // 1.5 s
  EXPECT_NEAR(PlayThrough(Write(QStringLiteral("quiet.mid"), MidiFileBytes(0, 480, {track}))), 1.5,
              0.015);
}

TEST_F(MidiEngineTest, ASeekPlaysOnFromThere) {
  const struct {
    const char* name;
    int notes;
    double to;
    bool toTheEnd;  // else stopped once it plays on
  } cases[] = {
      {"into the middle of 4 s", 8, 2.5, true},
      // Far beyond what is rendered: the rendering moves there.
      {"to 95 % of 20 minutes", 2400, 1140, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    states.clear();
    engine.setURL(Write(QStringLiteral("long.mid"), SimpleMidiSong(c.notes)));
    ASSERT_TRUE(WaitForState(MediaEngine::Playing));
    // Makes sure that playback is moving, so the seek is not taken as a start position for an item
    // still opening.
    ASSERT_TRUE(WaitUntil([&] { return engine.currentPosition() > 0.1; }, kTimeoutMs));
    engine.setCurrentPosition(c.to);
    EXPECT_DOUBLE_EQ(engine.currentPosition(), c.to);
    // Starts above the target, so that the first position read replaces it.
    double lowest = c.to + 10;
    ASSERT_TRUE(WaitUntil(
        [&] {
          lowest = std::min(lowest, engine.currentPosition());
          return engine.currentPosition() > c.to + 0.3;
        },
        kTimeoutMs));
    // A position from before the seek, shown even once while waiting, would have lowered this.
    EXPECT_GE(lowest, c.to - 1e-9);
    EXPECT_EQ(engine.playState(), MediaEngine::Playing);
    // The whole song lasts over 4 s with its ring, so a restart from the beginning would miss this
    // timeout. The long song is stopped by hand, and Stopped must be recorded within that call.
    if (c.toTheEnd)
      ASSERT_TRUE(WaitForState(MediaEngine::Stopped, 4000));  // 1.5 s were left, and the ring
    else
      engine.stop();
    EXPECT_EQ(states, (std::vector<int>{MediaEngine::Transitioning, MediaEngine::Playing,
                                        MediaEngine::Stopped}));
  }
}

TEST_F(MidiEngineTest, BrokenMidiFilesEndStoppedAndSayWhy) {
  const QByteArray song = SimpleMidiSong(4);
  for (const QString& path :
       {Write(QStringLiteral("cut.mid"), song.left(song.size() / 2)),
        Write(QStringLiteral("header.mid"), song.left(14)),
        Write(QStringLiteral("text.midi"), QByteArray("not a song at all\n"))}) {
    // A new recorder for each path, made before setURL, so a message about the previous file
    // cannot satisfy the check.
    LogRecorder log("quarveline.midi");
    states.clear();
    engine.setURL(path);
    ASSERT_TRUE(WaitForState(MediaEngine::Stopped)) << path.toStdString();
    ProcessEventsFor(100);
    EXPECT_EQ(states, (std::vector<int>{MediaEngine::Transitioning, MediaEngine::Stopped}))
        << path.toStdString();
    EXPECT_TRUE(log.saidInOrder({path + QStringLiteral(": not played: no Standard MIDI File")}))
        << log.messages().join(QLatin1Char('\n')).toStdString();
  }
  // And the engine plays on afterwards.
  PlayThrough(Write(QStringLiteral("after.mid"), SimpleMidiSong(1)));
}

TEST_F(MidiEngineTest, TheProtocolIsNotOpenToTargets) {
  // The file exists and is playable, so only the scheme in the target can be the reason for the
  // refusal.
  const QString song = Write(QStringLiteral("song.mid"), SimpleMidiSong(1));
  const int loads = engine.loadRequests();
  engine.setURL(QStringLiteral("qvmidi://") + song);
  ASSERT_TRUE(WaitForState(MediaEngine::Stopped));
  // An unchanged count shows that the target was turned down before anything was handed to libmpv.
  EXPECT_EQ(engine.loadRequests(), loads);
}

TEST_F(MidiEngineTest, StopAndReplaceWhileALongSongRenders) {
  engine.setURL(Write(QStringLiteral("long.mid"), SimpleMidiSong(2400)));  // 20 minutes
  ASSERT_TRUE(WaitForState(MediaEngine::Playing));
  ASSERT_TRUE(WaitUntil([&] { return engine.duration() > 0; }, kTimeoutMs));
  // 2400 notes of half a second make 1200 s; the 1 % of tolerance also takes in the last note's
  // ring.
  EXPECT_NEAR(engine.duration(), 1200, 12);
  // Stop follows the seek at once, with no wait for the seek to finish.
  engine.setCurrentPosition(30);
  engine.stop();
  EXPECT_EQ(engine.playState(), MediaEngine::Stopped);
  // Stopped is reported before libmpv has let go of the file; the empty path shows that it has.
  ASSERT_TRUE(WaitUntil([&] { return engine.mpvPath().isEmpty(); }, kTimeoutMs));
  PlayThrough(Write(QStringLiteral("short.mid"), SimpleMidiSong(1)));
}

TEST(MidiSoundFontTest, TheUserStoreMayNameAnother) {
  const QString system = MidiSoundFont();
  ASSERT_FALSE(system.isEmpty());
  const QString mine = QDir(TestHome()).filePath(QStringLiteral("mine.sf2"));
  // QFile::copy does not overwrite, so this fails if the target is already there.
  ASSERT_TRUE(QFile::copy(system, mine));
  QSettings store(QStringLiteral("QUARVELINE"), QStringLiteral("quarveline"));
  store.setValue(QStringLiteral("MIDI/SoundFont"), mine);
  store.sync();
  EXPECT_EQ(MidiSoundFont(), mine);
  // One that is not there leaves the system's in place.
  store.setValue(QStringLiteral("MIDI/SoundFont"),
                 QDir(TestHome()).filePath(QStringLiteral("gone.sf2")));
  store.sync();
  EXPECT_EQ(MidiSoundFont(), system);
}

TEST_F(MidiEngineTest, AMetafilePlaysItsFirstPlayableEntry) {
  // The metafiles name these two files by relative references, so they must lie in the same
  // folder.
  WriteWav(QDir(TestHome()).filePath(QStringLiteral("tone.wav")), 0.5);
  Write(QStringLiteral("song.mid"), SimpleMidiSong(1));
  const struct {
    const char* name;
    const char* xml;
    const char* played;  // "" when nothing plays
  } cases[] = {
      {"wav.wmx",
       R"(<asx><entry><ref href="av://lavfi:sine"/></entry><entry><ref href="tone.wav"/></entry></asx>)",
       "tone.wav"},
      {"midi.wvx", R"(<ASX><ENTRY><REF HREF="song.mid"/></ENTRY></ASX>)", "qvmidi://"},
      {"self.wmx", R"(<asx><entry><ref href="self.wmx"/></entry></asx>)", ""},
      {"bad.asx", R"(<asx><entry><ref href="tone.wav">)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString metafile = Write(QString::fromLatin1(c.name), QByteArray(c.xml));
    states.clear();
    engine.setURL(metafile);
    EXPECT_EQ(engine.playState(), MediaEngine::Transitioning);
    if (*c.played) {
      ASSERT_TRUE(WaitForState(MediaEngine::Playing));
      // A part of the path is enough: the WAV is reported with its folder, the song with the
      // protocol in front.
      EXPECT_TRUE(engine.mpvPath().contains(QLatin1String(c.played)))
          << engine.mpvPath().toStdString();
    }
    ASSERT_TRUE(WaitForState(MediaEngine::Stopped));
    ProcessEventsFor(100);
    if (*c.played) {
      EXPECT_EQ(states, (std::vector<int>{MediaEngine::Transitioning, MediaEngine::Playing,
                                          MediaEngine::Stopped}));
    } else {
      EXPECT_EQ(states, (std::vector<int>{MediaEngine::Transitioning, MediaEngine::Stopped}));
    }
    // The target stays the metafile, whichever entry played.
    EXPECT_EQ(engine.URL(), metafile);
  }
}
