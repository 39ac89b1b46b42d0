#pragma once
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

// One event of a Standard MIDI File that reaches the synthesiser, at its time from the start.
struct MidiEvent {
  double seconds = 0;
  std::uint8_t status = 0;  // a channel message's status, or 0xF0 for a system-exclusive message
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;
  std::uint32_t sysexOffset = 0;  // into MidiSong::sysex, for 0xF0
  std::uint32_t sysexLength = 0;
};

// A whole song: every track merged in time order, tempo changes applied.
struct MidiSong {
  std::vector<MidiEvent> events;
  std::vector<char> sysex;   // the bodies of system-exclusive messages, without the leading 0xF0
  double lengthSeconds = 0;  // to the last event of any track, end-of-track markers included
};

// A Standard MIDI File (format 0, 1 or 2; a format 2 file's tracks are merged like format 1), or
// nullopt when the bytes are not one or are cut short.
std::optional<MidiSong> ParseMidiFile(const QByteArray& bytes);

// True when the bytes start like a Standard MIDI File.
bool LooksLikeMidi(const QByteArray& head);
