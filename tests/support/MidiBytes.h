#pragma once
#include <QByteArray>
#include <QList>
#include <cstdint>
#include <initializer_list>

// Standard MIDI Files built byte by byte, so that each test shows the bytes it is about.
class MidiTrack {
 public:
  // Any bytes after a delta time; running status is simply an event without its status byte.
  MidiTrack& event(std::uint32_t delta, std::initializer_list<int> bytes) {
    quantity(delta);
    for (int b : bytes) bytes_.append(static_cast<char>(b));
    return *this;
  }
  MidiTrack& tempo(std::uint32_t delta, std::uint32_t microsecondsPerQuarter) {
    return event(delta, {0xFF, 0x51, 0x03, static_cast<int>(microsecondsPerQuarter >> 16),
                         static_cast<int>((microsecondsPerQuarter >> 8) & 0xFF),
                         static_cast<int>(microsecondsPerQuarter & 0xFF)});
  }
  MidiTrack& end(std::uint32_t delta) { return event(delta, {0xFF, 0x2F, 0x00}); }
  MidiTrack& quantity(std::uint32_t value) {
    QByteArray groups;
    groups.prepend(static_cast<char>(value & 0x7F));
    while (value >>= 7) groups.prepend(static_cast<char>(0x80 | (value & 0x7F)));
    bytes_.append(groups);
    return *this;
  }
  QByteArray chunk() const {
    return QByteArray("MTrk") + Big(static_cast<std::uint32_t>(bytes_.size()), 4) + bytes_;
  }

  static QByteArray Big(std::uint32_t value, int bytes) {
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
  }

 private:
  QByteArray bytes_;
};

inline QByteArray MidiFileBytes(int format, int division, const QList<MidiTrack>& tracks) {
  QByteArray file = QByteArray("MThd") + MidiTrack::Big(6, 4) +
                    MidiTrack::Big(static_cast<std::uint32_t>(format), 2) +
                    MidiTrack::Big(static_cast<std::uint32_t>(tracks.size()), 2) +
                    MidiTrack::Big(static_cast<std::uint32_t>(division), 2);
  for (const MidiTrack& track : tracks) file += track.chunk();
  return file;
}

// A piano playing `notes` quarter notes at 120 bpm (480 ticks a quarter): notes / 2 seconds.
inline QByteArray SimpleMidiSong(int notes) {
  MidiTrack track;
  track.event(0, {0xC0, 0});
  for (int i = 0; i < notes; ++i)
    track.event(0, {0x90, 60 + i % 12, 100}).event(480, {0x80, 60 + i % 12, 0});
  track.end(0);
  return MidiFileBytes(0, 480, {track});
}
