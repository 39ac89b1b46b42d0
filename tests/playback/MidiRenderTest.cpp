#include <gtest/gtest.h>

#include <QtEndian>
#include <algorithm>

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
  auto render = Render(SimpleMidiSong(4));  // 2 s
  ASSERT_TRUE(render);
  EXPECT_NEAR(render->lengthSeconds(), 2.0, 1e-9);
  EXPECT_EQ(render->size(), MidiRender::kHeaderBytes + 2 * kBytesPerSecond);
  const QByteArray header = ReadAll(*render, 0, MidiRender::kHeaderBytes);
  ASSERT_EQ(header.size(), MidiRender::kHeaderBytes);
  EXPECT_TRUE(header.startsWith("RIFF"));
  EXPECT_EQ(header.mid(8, 8), QByteArray("WAVEfmt "));
  EXPECT_EQ(qFromLittleEndian<quint16>(header.constData() + 22), 2);
  EXPECT_EQ(qFromLittleEndian<quint32>(header.constData() + 24),
            static_cast<quint32>(MidiRender::kSampleRate));
  EXPECT_EQ(qFromLittleEndian<quint32>(header.constData() + 40),
            static_cast<quint32>(2 * kBytesPerSecond));

  // The whole file reads through, sound in it, and nothing after its end.
  const QByteArray data = ReadAll(*render, MidiRender::kHeaderBytes, 2 * kBytesPerSecond);
  EXPECT_EQ(data.size(), 2 * kBytesPerSecond);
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
  // Read from the middle first, as a seek does: it waits for the rendering to get there.
  const QByteArray chord =
      ReadAll(*render, MidiRender::kHeaderBytes + 2 * kBytesPerSecond + 4000, 20000);
  EXPECT_EQ(chord.size(), 20000);
  EXPECT_FALSE(Silent(chord));
  const QByteArray before = ReadAll(*render, MidiRender::kHeaderBytes, 2 * kBytesPerSecond - 400);
  EXPECT_EQ(before.size(), 2 * kBytesPerSecond - 400);
  EXPECT_TRUE(Silent(before));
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
