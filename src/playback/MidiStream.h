#pragma once
#include <QString>

#include "playback/MpvEngine.h"

// The program's own protocol for MIDI: a local Standard MIDI File, rendered by FluidSynth, reaches
// libmpv as a WAV stream, so that it plays, seeks and ends as a WAV file does.
MpvEngine::OwnProtocol MidiProtocol();

// A regular local file named .mid or .midi (any case) or starting like a Standard MIDI File.
bool IsMidiFile(const QString& absolutePath);

// The SoundFont the synthesiser loads: the file named by the per-user store (section "MIDI", key
// "SoundFont") when it exists, else the system's General MIDI SoundFont, else "".
QString MidiSoundFont();
