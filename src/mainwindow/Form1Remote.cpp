// What the desktop's remote asks of the main window, as the user's clicks would do it.
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "app/Module1.h"
#include "mainwindow/Form1.h"
#include "platform/Controls.h"
#include "platform/ProgramFolder.h"
#include "platform/Widgets.h"
#include "playback/MediaEngine.h"
#include "playback/MediaPlayer1.h"
#include "playlist/Playlist.h"

void Form1::Play() { Command1_Click(); }

void Form1::Stop() { Command10_Click(); }

// Copies the engine's address into a local first, so StartFile gets the same address and a name
// cut from it.
void Form1::PlayStopped() {
  const QString stopped = Engine().URL();
  StartFile(true, stopped, NameAfterLastSeparator(stopped));
}

void Form1::PlayListFromTheTop() {
  if (List1->count() == 0) return;
  List1->SetListIndex(0);
  List1_DblClick();
}

// Stopping makes the item count as ended, so the progression run here starts the entry at
// PlaylistNext without waiting for a tick. While PlaybackStopped is not 0 that step returns at
// once and nothing starts.
void Form1::PlayNextNow() {
  Engine().stop();
  TickPlaybackProgression();
}

// With entry 4 playing in list order PlaylistNext is 5; it becomes 3, and starting entry 3 leaves
// it at 4. From entry 0 the value 1 - 2 is held at 0, which starts entry 0 again.
void Form1::PlayPreviousNow() {
  // PlaylistNext is one past the entry playing.
  playlist_.PlaylistNext = static_cast<int16_t>(std::max(0, playlist_.PlaylistNext - 2));
  PlayNextNow();
}

bool Form1::StoppedByStop() const { return playback_.PlaybackStopped == -1; }

bool Form1::NextEntryWaiting() const {
  return !PlaylistPathAt(playlist_, playlist_.PlaylistNext).isEmpty();
}

void Form1::TogglePause() { MediaPlayer1->PlayPauseButton()->click(); }

bool Form1::PlaylistMode() const { return Value(Check2) == 1; }
void Form1::SetPlaylistMode(bool on) { SetValue(Check2, on ? 1 : 0); }
bool Form1::RepeatMode() const { return Value(Check1) == 1; }
void Form1::SetRepeatMode(bool on) { SetValue(Check1, on ? 1 : 0); }
bool Form1::ShuffleMode() const { return Value(Check3) == 1; }
void Form1::SetShuffleMode(bool on) { SetValue(Check3, on ? 1 : 0); }
