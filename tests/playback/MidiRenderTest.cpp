#include <gtest/gtest.h>

#include <QtEndian>
#include <algorithm>
#include <cmath>

#include "playback/MidiRender.h"
#include "playback/MidiStream.h"
#include "support/MidiBytes.h"

namespace {
constexpr int kTimeoutMs = 20000;

std::unique_ptr<MidiRender> Render(const QByteArray& song) {
  const QString soundFont = MidiSoundFont();
  EXPECT_FALSE(soundFont.isEmpty()) << "no General MIDI SoundFont installed";
  return MidiRender::Open(song, soundFont);
}

QByteArray ReadAll(MidiRender& render, qint64 from, qint64 bytes) {
  QByteArray out(bytes, '\0');
  qint64 got = 0;
  while (got < bytes) {
    const qint64 n = render.read(from + got, out.data() + got, bytes - got);
    if (n <= 0) break;
    got += n;
  }
  out.truncate(got);
  return out;
}

bool Silent(const QByteArray& pcm) {
  return std::all_of(pcm.begin(), pcm.end(), [](char c) { return c == 0; });
}

constexpr qint64 kBytesPerSecond = MidiRender::kSampleRate * 4;
}  // namespace

TEST(MidiRenderTest, ServesAStereoWavOfTheSongsLength) {
  auto render = Render(SimpleMidiSong(4));  // 2 s, and the last note's release
  ASSERT_TRUE(render);
  EXPECT_GT(render->tailSeconds(), 0.05);
  EXPECT_LT(render->tailSeconds(), MidiRender::kLongestTail);
  EXPECT_NEAR(render->lengthSeconds(), 2.0 + render->tailSeconds(), 1e-9);
  const qint64 dataBytes = render->size() - MidiRender::kHeaderBytes;
  EXPECT_EQ(dataBytes, std::llround(render->lengthSeconds() * MidiRender::kSampleRate) * 4);
  const QByteArray header = ReadAll(*render, 0, MidiRender::kHeaderBytes);
  ASSERT_EQ(header.size(), MidiRender::kHeaderBytes);
  EXPECT_TRUE(header.startsWith("RIFF"));
  EXPECT_EQ(header.mid(8, 8), QByteArray("WAVEfmt "));
  EXPECT_EQ(qFromLittleEndian<quint16>(header.constData() + 22), 2);
  EXPECT_EQ(qFromLittleEndian<quint32>(header.constData() + 24),
            static_cast<quint32>(MidiRender::kSampleRate));
  EXPECT_EQ(qFromLittleEndian<quint32>(header.constData() + 40), static_cast<quint32>(dataBytes));

  // The whole file reads through, sound in it, and nothing after its end.
  const QByteArray data = ReadAll(*render, MidiRender::kHeaderBytes, dataBytes);
  EXPECT_EQ(data.size(), dataBytes);
  EXPECT_FALSE(Silent(data));
  char byte = 0;
  EXPECT_EQ(render->read(render->size(), &byte, 1), 0);
  EXPECT_TRUE(render->waitUntilRendered(kTimeoutMs));
}

TEST(MidiRenderTest, SoundStartsWhereTheNoteDoes) {
  MidiTrack track;
  // Two seconds of nothing, then one second of a loud chord.
  track.event(0, {0xC0, 0})
      .event(1920, {0x90, 60, 127})
      .event(0, {64, 127})
      .event(960, {0x80, 60, 0})
      .end(0);
  auto render = Render(MidiFileBytes(0, 480, {track}));
  ASSERT_TRUE(render);
  const QByteArray before = ReadAll(*render, MidiRender::kHeaderBytes, 2 * kBytesPerSecond - 400);
  EXPECT_EQ(before.size(), 2 * kBytesPerSecond - 400);
  EXPECT_TRUE(Silent(before));
  const QByteArray chord =
      ReadAll(*render, MidiRender::kHeaderBytes + 2 * kBytesPerSecond + 4000, 20000);
  EXPECT_EQ(chord.size(), 20000);
  EXPECT_FALSE(Silent(chord));
}

namespace {
// The loudness of 16-bit stereo samples, in dB below full scale.
double RmsDb(const QByteArray& pcm) {
  const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
  const qsizetype n = pcm.size() / 2;
  double sum = 0;
  for (qsizetype i = 0; i < n; ++i) sum += double(samples[i]) * samples[i];
  const double mean = sum / static_cast<double>(std::max<qsizetype>(n, 1));
  return 10 * std::log10(std::max(mean, 1e-3) / (32767.0 * 32767.0));
}

QByteArray Seconds(MidiRender& render, double from, double seconds) {
  const auto frame = [](double s) { return std::llround(s * MidiRender::kSampleRate) * 4; };
  return ReadAll(render, MidiRender::kHeaderBytes + frame(from), frame(seconds));
}
}  // namespace

// The last event is not the end of the sound: the notes ring out, and the length says so.
TEST(MidiRenderTest, AChordAtTheEndRingsOutAndTheLengthIncludesIt) {
  const struct {
    const char* name;
    int program;
    bool released;  // the chord's notes end with the song; else they would sound for ever
    bool cut;       // so the tail is cut at its longest, faded out
  } cases[] = {
      {"strings, released at the end", 48, true, false},
      {"a choir, released at the end", 52, true, false},
      {"an organ, never released", 19, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MidiTrack track;
    track.event(0, {0xC0, c.program});
    for (int key : {60, 64, 67, 72}) track.event(0, {0x90, key, 110});
    // Held for two seconds, then released at the very end of the song.
    if (c.released) {
      track.event(1920, {0x80, 60, 0});
      for (int key : {64, 67, 72}) track.event(0, {key, 0});
      track.end(0);
    } else {
      track.end(1920);
    }
    auto render = Render(MidiFileBytes(0, 480, {track}));
    ASSERT_TRUE(render);
    const double length = render->lengthSeconds();
    EXPECT_GT(render->tailSeconds(), 0.2);
    EXPECT_LE(render->tailSeconds(), MidiRender::kLongestTail);
    EXPECT_EQ(render->tailSeconds() == MidiRender::kLongestTail, c.cut);
    EXPECT_NEAR(length, 2.0 + render->tailSeconds(), 1e-9);
    const double held = RmsDb(Seconds(*render, 1.5, 0.5));
    const double ringing = RmsDb(Seconds(*render, 2.0, 0.1));
    const double last = RmsDb(Seconds(*render, length - 0.5, 0.5));
    EXPECT_GT(held, -40);
    EXPECT_GT(ringing, held - 20) << "the sound stops at the last event";
    EXPECT_LE(last, held - 20) << "held " << held << " dB, last 0.5 s " << last << " dB";
  }
}

namespace {
// The loudness of each tenth of a second.
std::vector<double> Profile(const QByteArray& pcm) {
  std::vector<double> db;
  constexpr qsizetype kTenth = MidiRender::kSampleRate / 10 * 4;
  for (qsizetype at = 0; at + kTenth <= pcm.size(); at += kTenth)
    db.push_back(RmsDb(pcm.mid(at, kTenth)));
  return db;
}

// The largest difference where the reference is well above silence. (The synthesiser starts
// events on its own 64-sample grid, so waveforms differ by a few samples; their loudness does not.)
double LargestDifference(const std::vector<double>& got, const std::vector<double>& reference) {
  double largest = 0;
  for (size_t i = 0; i < std::min(got.size(), reference.size()); ++i)
    if (reference[i] > -45) largest = std::max(largest, std::abs(got[i] - reference[i]));
  return largest;
}
}  // namespace

// A read far ahead is served at once, with what the skipped events set, without their sound.
TEST(MidiRenderTest, AReadFarAheadPlaysFromThereWithTheStateOfWhatWasSkipped) {
  // Ten minutes in, a flute and a muted bass play: the programs, the bass's volume and a
  // pitch bend were set near the start, a pan just before.
  const auto late = [](MidiTrack& track) {
    track.event(0, {0x90, 72, 100}).event(0, {0x91, 48, 100});
    track.event(960, {0x80, 72, 0}).event(0, {0x81, 48, 0}).end(960);
  };
  const auto state = [](MidiTrack& track, bool muted) {
    track.event(0, {0xB1, 7, muted ? 0 : 100}).event(0, {0xC0, 73}).event(0, {0xE0, 0, 80});
  };
  MidiTrack skipped;
  skipped.event(0, {0xC0, 0}).event(0, {0xC1, 33}).event(0, {0x90, 60, 100});
  skipped.event(480, {0x80, 60, 0});
  state(skipped, true);
  skipped.event(480 * 1200 - 480, {0xB0, 10, 20});
  late(skipped);
  const auto reference = [&](bool muted) {
    MidiTrack fresh;
    fresh.event(0, {0xC1, 33}).event(0, {0xB0, 10, 20});
    state(fresh, muted);
    late(fresh);
    auto render = Render(MidiFileBytes(0, 480, {fresh}));
    return render ? Profile(Seconds(*render, 0, 1.5)) : std::vector<double>{};
  };

  auto song = Render(MidiFileBytes(0, 480, {skipped}));
  ASSERT_TRUE(song);
  const QByteArray there = Seconds(*song, 600, 1.5);
  EXPECT_LT(song->renderedSeconds(), 300) << "the skipped part was rendered first";
  EXPECT_GT(RmsDb(there), -40);
  const std::vector<double> expected = reference(true);
  ASSERT_EQ(expected.size(), 15u);
  EXPECT_LT(LargestDifference(Profile(there), expected), 2.0);
  // Were the bass's volume lost, it would be heard.
  EXPECT_GT(LargestDifference(reference(false), expected), 3.0);
  // The part skipped is rendered afterwards: the whole file reads.
  EXPECT_TRUE(song->waitUntilRendered(kTimeoutMs));
  EXPECT_FALSE(Silent(Seconds(*song, 0, 0.4)));
}

TEST(MidiRenderTest, ASongWithoutNotesIsSilenceOfItsLength) {
  MidiTrack track;
  track.end(4800);  // 5 s at 120 bpm
  auto render = Render(MidiFileBytes(0, 480, {track}));
  ASSERT_TRUE(render);
  EXPECT_EQ(render->size(), MidiRender::kHeaderBytes + 5 * kBytesPerSecond);
  const QByteArray data = ReadAll(*render, MidiRender::kHeaderBytes, 5 * kBytesPerSecond);
  EXPECT_EQ(data.size(), 5 * kBytesPerSecond);
  EXPECT_TRUE(Silent(data));
}

TEST(MidiRenderTest, RefusesBrokenSongsMissingSoundFontsAndSongsTooLongForAWav) {
  EXPECT_FALSE(MidiRender::Open(SimpleMidiSong(2).chopped(3), MidiSoundFont()));
  EXPECT_FALSE(MidiRender::Open(SimpleMidiSong(2), QString()));
  EXPECT_FALSE(MidiRender::Open(SimpleMidiSong(2), QStringLiteral("/nonexistent/x.sf2")));
  MidiTrack endless;
  // The slowest tempo and the longest delta: about 4.5 years.
  endless.tempo(0, 0xFFFFFF).end(0x0FFFFFFF);
  EXPECT_FALSE(MidiRender::Open(MidiFileBytes(0, 1, {endless}), MidiSoundFont()));
}

TEST(MidiRenderTest, CancelReleasesAWaitingReader) {
  auto render = Render(SimpleMidiSong(2400));  // 20 minutes
  ASSERT_TRUE(render);
  render->cancel();
  char buffer[16];
  EXPECT_EQ(render->read(render->size() - 16, buffer, sizeof buffer), -1);
}
