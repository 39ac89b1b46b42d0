// Playback progression: repeating the selected file and stepping through the playlist.
#include "mainwindow/Form1.h"

void Form1::TickPlaybackProgression() {}
void Form1::SingleFileRepeat() {}
void Form1::PlaylistProgression() {}
void Form1::StartShuffledEntry() {}
