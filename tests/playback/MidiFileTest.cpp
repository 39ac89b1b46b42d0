/*
 * Feeds hand-built MIDI bytes to ParseMidiFile and checks the events, their times in seconds and
 * the song's length, or that nothing is returned for a malformed file. MidiTrack writes a track's
 * events with their delta ticks and MidiFileBytes puts the header in front, so a test controls
 * format, division and each byte. Notes reduces the parsed events to plain values, which
 * ExpectNotes compares one by one. The tests share no state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "playback/MidiFile.h"
#include "support/MidiBytes.h"

namespace {
// The member order matters: the expected lists are written as {seconds, status, data1, data2}.
struct Note {
  double seconds;
  int status, data1, data2;
};

std::vector<Note> Notes(const MidiSong& song) {
  std::vector<Note> out;
  for (const MidiEvent& e : song.events) out.push_back({e.seconds, e.status, e.data1, e.data2});
  return out;
}

void ExpectNotes(const MidiSong& song, const std::vector<Note>& expected) {
  const std::vector<Note> got = Notes(song);
  // Guards the indexing below. A fatal failure leaves only this helper, so the calling test goes
  // on to its next check.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    // Times come from a floating-point conversion of ticks and get a small tolerance; the message
    // bytes must match exactly.
    EXPECT_NEAR(got[i].seconds, expected[i].seconds, 1e-9) << i;
    EXPECT_EQ(got[i].status, expected[i].status) << i;
    EXPECT_EQ(got[i].data1, expected[i].data1) << i;
    EXPECT_EQ(got[i].data2, expected[i].data2) << i;
  }
}
}  // namespace

TEST(MidiFileTest, AFormatZeroSongWithRunningStatus) {
  MidiTrack track;
  // Note on, then two more note-ons on running status, the last one (velocity 0) ending the first.
  track.event(0, {0x90, 60, 100})
      .event(240, {64, 90})
      .event(240, {60, 0})
      .event(480, {0x80, 64, 0})
      .end(0);
  const auto song = ParseMidiFile(MidiFileBytes(0, 480, {track}));
  ASSERT_TRUE(song);
  // At 480 ticks a quarter and the default 120 bpm, 240 ticks are 0.25 s. The note-on with
  // velocity 0 is kept as 0x90 and is not turned into a note-off.
  ExpectNotes(*song,
              {{0, 0x90, 60, 100}, {0.25, 0x90, 64, 90}, {0.5, 0x90, 60, 0}, {1.0, 0x80, 64, 0}});
  EXPECT_NEAR(song->lengthSeconds, 1.0, 1e-9);
}

TEST(MidiFileTest, TempoChangesInTheFirstTrackTimeEveryTrack) {
  MidiTrack tempo;
  // 120 bpm for one quarter (0.5 s), then 60 bpm (a quarter lasts 1 s).
  tempo.tempo(0, 500000).tempo(96, 1000000).end(0);
  MidiTrack notes;
  notes.event(0, {0x91, 50, 80})
      .event(96, {0x81, 50, 0})
      .event(0, {0x91, 52, 80})
      .event(192, {0x81, 52, 0});
  notes.end(48);
  const auto song = ParseMidiFile(MidiFileBytes(1, 96, {tempo, notes}));
  ASSERT_TRUE(song);
  // Tick 96 is still timed by the first tempo, 0.5 s. The last note-off, at tick 288, adds 192 /
  // 96 quarters of 1 s and so falls at 2.5 s.
  ExpectNotes(*song,
              {{0, 0x91, 50, 80}, {0.5, 0x81, 50, 0}, {0.5, 0x91, 52, 80}, {2.5, 0x81, 52, 0}});
  EXPECT_NEAR(song->lengthSeconds, 3.0, 1e-9);  // the later end-of-track marker
}

TEST(MidiFileTest, TracksMergeInTimeOrderAndEventsAtOneTickKeepFileOrder) {
  MidiTrack a, b;
  // Both tracks have events at ticks 100 and 200. At 100 ticks a quarter these are 0.5 s and 1.0
  // s, and there the first track's event must come first.
  a.event(100, {0xC0, 5}).event(100, {0x90, 1, 1}).end(0);
  b.event(50, {0xC1, 7}).event(50, {0x91, 2, 2}).event(100, {0x91, 3, 3}).end(0);
  const auto song = ParseMidiFile(MidiFileBytes(1, 100, {a, b}));
  ASSERT_TRUE(song);
  // A program change has one data byte, so its data2 reads 0.
  ExpectNotes(*song, {{0.25, 0xC1, 7, 0},
                      {0.5, 0xC0, 5, 0},
                      {0.5, 0x91, 2, 2},
                      {1.0, 0x90, 1, 1},
                      {1.0, 0x91, 3, 3}});
}

TEST(MidiFileTest, TimeCodeDivisionIgnoresTempo) {
  MidiTrack track;
  // 25 frames of 40 ticks: 1000 ticks a second, whatever the tempo says.
  track.tempo(0, 1000000).event(1500, {0x90, 60, 1}).end(500);
  // The high byte 0xE7 is -25 as a signed byte, the frame rate; the low byte 0x28 is 40 ticks a
  // frame. Tick 1500 is thus 1.5 s, and the end marker at tick 2000 is 2.0 s.
  const auto song = ParseMidiFile(MidiFileBytes(0, 0xE728, {track}));
  ASSERT_TRUE(song);
  ExpectNotes(*song, {{1.5, 0x90, 60, 1}});
  EXPECT_NEAR(song->lengthSeconds, 2.0, 1e-9);
}

TEST(MidiFileTest, ASongWithoutNotesLastsToItsEndMarker) {
  MidiTrack track;
  // The track name is a meta event: the parser must step over its four bytes by their length and
  // pass on no event. 1920 ticks are four quarters of 0.5 s.
  track.event(0, {0xFF, 0x03, 0x04, 'N', 'o', 'n', 'e'}).end(1920);
  const auto song = ParseMidiFile(MidiFileBytes(0, 480, {track}));
  ASSERT_TRUE(song);
  EXPECT_TRUE(song->events.empty());
  EXPECT_NEAR(song->lengthSeconds, 2.0, 1e-9);
}

TEST(MidiFileTest, SystemExclusiveMessagesAndUnknownChunks) {
  MidiTrack track;
  track
      .event(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7})  // General MIDI on
      .event(0, {0xF7, 0x02, 0x01, 0x02})                    // an escape: not sent
      .event(10, {0xB0, 7, 100})
      .end(0);
  QByteArray file = MidiFileBytes(0, 480, {track});
  // Offset 14 is just behind the header: 4 bytes of tag, 4 of length and 6 of data. The chunk must
  // be skipped by its declared length of 3 and must not count as the one declared track.
  file.insert(14,
              QByteArray("XYZW") + MidiTrack::Big(3, 4) + QByteArray("abc"));  // before the track
  const auto song = ParseMidiFile(file);
  ASSERT_TRUE(song);
  ASSERT_EQ(song->events.size(), 2u);
  EXPECT_EQ(song->events[0].status, 0xF0);
  // The bytes of a system exclusive message lie in a buffer of the song, and the event holds only
  // offset and length. The closing 0xF7 is not stored, so 4 of the 5 bytes remain.
  const std::vector<char> body(
      song->sysex.begin() + song->events[0].sysexOffset,
      song->sysex.begin() + song->events[0].sysexOffset + song->events[0].sysexLength);
  EXPECT_EQ(body, (std::vector<char>{0x7E, 0x7F, 0x09, 0x01}));
  EXPECT_EQ(song->events[1].status, 0xB0);
}

TEST(MidiFileTest, BrokenFilesAreRefused) {
  const QByteArray good = SimpleMidiSong(3);
  // Writes one track chunk whatever number of tracks the header declares, which is how the case
  // with too few tracks comes about. The chunk's length matches the body, so a fault in the body
  // is not hidden by a wrong chunk size.
  auto withTrack = [](int format, int tracks, int division, const QByteArray& body) {
    return QByteArray("MThd") + MidiTrack::Big(6, 4) +
           MidiTrack::Big(static_cast<std::uint32_t>(format), 2) +
           MidiTrack::Big(static_cast<std::uint32_t>(tracks), 2) +
           MidiTrack::Big(static_cast<std::uint32_t>(division), 2) + QByteArray("MTrk") +
           MidiTrack::Big(static_cast<std::uint32_t>(body.size()), 4) + body;
  };
  // The byte strings need their explicit lengths: most begin with a zero byte, at which a
  // QByteArray made from a bare literal would end. A wrong count would test a different fault from
  // the one named.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"empty", QByteArray()},
      {"header only", good.left(14)},
      {"cut inside the track", good.left(good.size() - 4)},
      {"not a MIDI file", QByteArray("RIFF....WAVEfmt ") + good.mid(16)},
      {"header length too short", QByteArray("MThd") + MidiTrack::Big(4, 4) + good.mid(8)},
      {"fewer tracks than declared", withTrack(1, 2, 96, QByteArray("\x00\xFF\x2F\x00", 4))},
      {"format 0 with two tracks", withTrack(0, 2, 96, QByteArray("\x00\xFF\x2F\x00", 4))},
      {"format 3", withTrack(3, 1, 96, QByteArray("\x00\xFF\x2F\x00", 4))},
      {"division 0", withTrack(0, 1, 0, QByteArray("\x00\xFF\x2F\x00", 4))},
      {"no track", withTrack(0, 0, 96, QByteArray())},
      {"running status with no status", withTrack(0, 1, 96, QByteArray("\x00\x3C\x40", 3))},
      {"status byte inside a note", withTrack(0, 1, 96, QByteArray("\x00\x90\x3C\x90", 4))},
      {"note cut short", withTrack(0, 1, 96, QByteArray("\x00\x90\x3C", 3))},
      {"five-byte delta", withTrack(0, 1, 96, QByteArray("\x81\x81\x81\x81\x01\xFF\x2F\x00", 8))},
      {"tempo of two bytes",
       withTrack(0, 1, 96, QByteArray("\x00\xFF\x51\x02\x07\xA1\x00\xFF\x2F\x00", 10))},
      {"tempo zero",
       withTrack(0, 1, 96, QByteArray("\x00\xFF\x51\x03\x00\x00\x00\x00\xFF\x2F\x00", 11))},
      {"meta longer than the track", withTrack(0, 1, 96, QByteArray("\x00\xFF\x01\x7F\x41", 5))},
      {"system exclusive longer than the track",
       withTrack(0, 1, 96, QByteArray("\x00\xF0\x7F\x41", 4))},
      {"real-time byte", withTrack(0, 1, 96, QByteArray("\x00\xF8\x00\xFF\x2F\x00", 6))},
      {"time code of 23 frames", withTrack(0, 1, 0xE950, QByteArray("\x00\xFF\x2F\x00", 4))},
  };
  // The undamaged song must parse first, or the refusals below would prove nothing.
  ASSERT_TRUE(ParseMidiFile(good));
  for (const auto& c : cases) EXPECT_FALSE(ParseMidiFile(c.bytes)) << c.name;
}
