/*
 * Turns the bytes of a Standard MIDI File into one time-ordered list of events stamped in seconds.
 * ParseMidiFile checks the header, then walks the chunks and hands each track's bytes to ReadTrack
 * through a bounds-checked Reader. The tracks share one event list, one system-exclusive buffer
 * and one order counter. Times stay in ticks until all tracks are read and sorted, because a tempo
 * change in one track sets the pace of the others. A failed check at any stage gives up the whole
 * song.
 */
#include "playback/MidiFile.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::uint32_t kDefaultTempo = 500000;  // microseconds per quarter note: 120 bpm

// An event as read from its track, before tempo is applied.
struct TrackEvent {
  // Absolute, counted from the start of the track; 64 bits because it sums deltas of up to 28 bits
  // each.
  std::uint64_t tick = 0;
  std::uint32_t order = 0;  // file order, so that events at one tick keep their sequence
  bool tempo = false;
  std::uint32_t tempoValue = 0;
  bool endOfTrack = false;
  MidiEvent event;
};

// A cursor over bytes it does not own, which must outlive it. pos_ never passes size_, and a read
// beyond the end returns false.
class Reader {
 public:
  Reader(const char* data, std::size_t size)
      : data_(reinterpret_cast<const std::uint8_t*>(data)), size_(size) {}
  bool atEnd() const { return pos_ >= size_; }
  bool byte(std::uint8_t& out) {
    if (pos_ >= size_) return false;
    out = data_[pos_++];
    return true;
  }
  bool peek(std::uint8_t& out) const {
    if (pos_ >= size_) return false;
    out = data_[pos_];
    return true;
  }
  // A variable-length quantity: at most four bytes.
  bool quantity(std::uint32_t& out) {
    out = 0;
    // Seven bits per byte, high bit set on all but the last: 0x81 0x48 gives (1 << 7) | 0x48 =
    // 200. A fourth byte that still has the high bit set fails.
    for (int i = 0; i < 4; ++i) {
      std::uint8_t b = 0;
      if (!byte(b)) return false;
      out = (out << 7) | (b & 0x7Fu);
      if (!(b & 0x80u)) return true;
    }
    return false;
  }
  bool skip(std::uint32_t n, const std::uint8_t** start = nullptr) {
    // Compared with what is left, not as pos_ + n, so a huge length cannot wrap round.
    if (n > size_ - pos_) return false;
    if (start) *start = data_ + pos_;
    pos_ += n;
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Big-endian; the caller must have checked that the bytes are there. The cast to unsigned keeps
// bytes from 0x80 up from sign-extending over the higher ones.
std::uint32_t Big(const char* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | static_cast<std::uint8_t>(p[i]);
  return value;
}

int DataBytes(std::uint8_t status) {
  const std::uint8_t kind = status & 0xF0u;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Appends to the shared lists as it goes, so after false they hold part of a track and the caller
// must drop them.
bool ReadTrack(Reader track, std::vector<TrackEvent>& out, std::vector<char>& sysex,
               std::uint32_t& order) {
  std::uint64_t tick = 0;
  std::uint8_t running = 0;
  while (!track.atEnd()) {
    std::uint32_t delta = 0;
    if (!track.quantity(delta)) return false;
    tick += delta;
    std::uint8_t status = 0;
    // Only peeked, since under running status this is already the first data byte: after 90 3C 40,
    // the bytes 00 3E 40 are a delta of 0 and another 0x90 event for key 0x3E.
    if (!track.peek(status)) return false;
    if (status & 0x80u) {
      track.byte(status);
    } else {
      if (!running) return false;  // data with no status to run on
      status = running;
    }
    TrackEvent e;
    e.tick = tick;
    e.order = order++;
    if (status == 0xFF) {
      std::uint8_t type = 0;
      std::uint32_t length = 0;
      const std::uint8_t* body = nullptr;
      if (!track.byte(type) || !track.quantity(length) || !track.skip(length, &body)) return false;
      if (type == 0x2F) {
        // Kept as an event so that silence before the marker counts towards the song's length.
        e.endOfTrack = true;
        out.push_back(e);
        return true;  // anything after the end of the track is not played
      }
      if (type == 0x51) {
        if (length != 3) return false;
        e.tempo = true;
        e.tempoValue = (std::uint32_t{body[0]} << 16) | (std::uint32_t{body[1]} << 8) | body[2];
        if (e.tempoValue == 0) return false;
        out.push_back(e);
      }
      running = 0;
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      std::uint32_t length = 0;
      const std::uint8_t* body = nullptr;
      if (!track.quantity(length) || !track.skip(length, &body)) return false;
      running = 0;
      // Only complete messages reach the synthesiser; escapes and continuations do not.
      if (status == 0xF0 && length > 0 && body[length - 1] == 0xF7) {
        e.event.status = 0xF0;
        // An offset, not a pointer: the buffer may move as later messages are appended.
        e.event.sysexOffset = static_cast<std::uint32_t>(sysex.size());
        e.event.sysexLength = length - 1;
        sysex.insert(sysex.end(), reinterpret_cast<const char*>(body),
                     reinterpret_cast<const char*>(body) + length - 1);
        out.push_back(e);
      }
      continue;
    }
    if (status >= 0xF0) return false;  // real-time and common messages do not belong in a file
    running = status;
    std::uint8_t d[2] = {0, 0};
    for (int i = 0; i < DataBytes(status); ++i)
      if (!track.byte(d[i]) || (d[i] & 0x80u)) return false;
    e.event.status = status;
    e.event.data1 = d[0];
    e.event.data2 = d[1];
    out.push_back(e);
  }
  return true;  // many files end a track without its marker; the chunk's end is its end
}
}  // namespace

bool LooksLikeMidi(const QByteArray& head) { return head.startsWith("MThd"); }

std::optional<MidiSong> ParseMidiFile(const QByteArray& bytes) {
  if (bytes.size() < 14 || !LooksLikeMidi(bytes)) return std::nullopt;
  const char* data = bytes.constData();
  const std::uint32_t headerLength = Big(data + 4, 4);
  if (headerLength < 6 || headerLength > static_cast<std::uint32_t>(bytes.size()) - 8)
    return std::nullopt;
  const std::uint32_t format = Big(data + 8, 2);
  const std::uint32_t tracks = Big(data + 10, 2);
  const std::uint32_t division = Big(data + 12, 2);
  if (format > 2 || tracks == 0 || (format == 0 && tracks != 1) || division == 0)
    return std::nullopt;

  // Ticks become seconds through the tempo, or at a fixed rate for time-code divisions.
  double secondsPerTickFixed = 0;
  if (division & 0x8000u) {
    // The high byte is the negative frame rate: division 0xE728 has 0xE7 = -25 and 0x28 = 40, so
    // 1000 ticks a second.
    const int fps = -static_cast<std::int8_t>(division >> 8);
    const int perFrame = static_cast<int>(division & 0xFFu);
    if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || perFrame == 0) return std::nullopt;
    secondsPerTickFixed = 1.0 / ((fps == 29 ? 29.97 : fps) * perFrame);
  }

  MidiSong song;
  std::vector<TrackEvent> events;
  std::uint32_t order = 0;
  std::size_t pos = 8 + headerLength;
  std::uint32_t found = 0;
  while (found < tracks) {
    // pos is at most the size here, as each length was checked before pos moved past it.
    if (bytes.size() - static_cast<qsizetype>(pos) < 8)
      return std::nullopt;  // tracks missing: cut short
    const std::uint32_t length = Big(data + pos + 4, 4);
    if (length > static_cast<std::size_t>(bytes.size()) - pos - 8) return std::nullopt;
    if (std::memcmp(data + pos, "MTrk", 4) == 0) {
      if (!ReadTrack(Reader(data + pos + 8, length), events, song.sysex, order))
        return std::nullopt;
      ++found;
    }  // chunks of other kinds are skipped, as the format asks
    pos += 8 + std::size_t{length};
  }

  // Stable, because tracks were appended one after another: at equal ticks a program change stays
  // ahead of the note that follows it.
  std::stable_sort(events.begin(), events.end(),
                   [](const TrackEvent& a, const TrackEvent& b) { return a.tick < b.tick; });
  double seconds = 0;
  std::uint64_t lastTick = 0;
  double secondsPerTick =
      secondsPerTickFixed ? secondsPerTickFixed : kDefaultTempo / 1e6 / division;
  song.events.reserve(events.size());
  for (const TrackEvent& e : events) {
    // Time advances before a tempo event takes effect, so the ticks leading up to it use the old
    // tempo. With division 480 and a change from 500000 to 250000 at tick 480, tick 960 falls at
    // 0.5 + 0.25 = 0.75 s.
    seconds += static_cast<double>(e.tick - lastTick) * secondsPerTick;
    lastTick = e.tick;
    if (e.tempo) {
      if (!secondsPerTickFixed) secondsPerTick = e.tempoValue / 1e6 / division;
      continue;
    }
    if (e.endOfTrack) continue;
    MidiEvent event = e.event;
    event.seconds = seconds;
    song.events.push_back(event);
  }
  song.lengthSeconds = seconds;
  return song;
}
