// What the desktop's remote asks of the main window, as the user's clicks would do it.
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

#include "mainwindow/Form1.h"
#include "platform/Controls.h"
#include "platform/ProgramFolder.h"
#include "platform/Widgets.h"
#include "playback/MediaEngine.h"
#include "playback/MediaPlayer1.h"

void Form1::Play() { Command1_Click(); }

void Form1::Stop() { Command10_Click(); }

void Form1::PlayStopped() {
  const QString stopped = Engine().URL();
  StartFile(true, stopped, NameAfterLastSeparator(stopped));
}

void Form1::PlayListFromTheTop() {
  if (List1->count() == 0) return;
  List1->SetListIndex(0);
  List1_DblClick();
}

void Form1::PlayNextNow() {
  Engine().stop();
  TickPlaybackProgression();
}

void Form1::TogglePause() { MediaPlayer1->PlayPauseButton()->click(); }

bool Form1::PlaylistMode() const { return Value(Check2) == 1; }
void Form1::SetPlaylistMode(bool on) { SetValue(Check2, on ? 1 : 0); }
bool Form1::RepeatMode() const { return Value(Check1) == 1; }
void Form1::SetRepeatMode(bool on) { SetValue(Check1, on ? 1 : 0); }
bool Form1::ShuffleMode() const { return Value(Check3) == 1; }
void Form1::SetShuffleMode(bool on) { SetValue(Check3, on ? 1 : 0); }
