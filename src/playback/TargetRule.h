#pragma once
#include <QString>

// The text handed to the engine for a file of the browser: the audio-CD form "wmpcd://0/NN" for a
// name ending in "cda" (case-sensitive; NN are the two characters 6 and 5 from the end), else the
// folder and the name joined (a root folder gets no separator added).
QString TargetFor(const QString& folder, const QString& fileName);

// True when the name is taken for an audio-CD track.
bool IsCdTrackName(const QString& fileName);
// "wmpcd://0/" and the two track digits of an audio-CD track name.
QString CdTrackTarget(const QString& fileName);
