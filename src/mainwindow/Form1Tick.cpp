// The 100 ms tick of the main window: its steps in their fixed order, the title bar, the colour
// cycle and the now-playing labels.
#include <QCheckBox>
#include <QPushButton>

#include "app/Module1.h"
#include "mainwindow/ColourCycle.h"
#include "mainwindow/Form1.h"
#include "mainwindow/TitleBar.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/ProgramFolder.h"
#include "platform/Random.h"
#include "platform/SymbolLabel.h"
#include "platform/Widgets.h"
#include "platform/WindowCaption.h"
#include "playback/MediaEngine.h"
#include "playback/MediaPlayer1.h"
#include "skins/AutoSkinChange.h"

// The order matters: progression may start a new item, and the labels and title after it then read
// the new state.
void Form1::Timer1_Timer() {
  if (!IsLoaded()) return;
  TickPlaylistTotal();
  TickNowPlayingName();
  TickPlaybackProgression();
  // A wrap tick leaves the colours, the labels and the title as they are.
  if (!TickColourRamp()) {
    TickPlayAndRepeatColours();
    TickNowPlayingLabels();
    TickTitleBar();
  }
  // Stands outside the wrap test, so the counter also moves on a wrap tick. It runs after the
  // ramp, which therefore works from the step this tick began with.
  TickColourCounter();
  // A false result ends the tick here: neither the A-B switch nor the A-B loop is looked at until
  // a later one.
  if (!TickAutomaticSkinChange()) return;
  TickABSwitchVisibility();
  TickABLoop();
}

void Form1::TickPlaylistTotal() {
  if (Visible(List1))
    Label1->setText(QStringLiteral("Total file(s) = ") + QString::number(List1->count()));
  else
    Label1->setText(QString());
}

void Form1::TickNowPlayingName() {
  if (Engine().playState() == MediaEngine::Playing) ShowNowPlayingName();
}

// Keeps the name in tick_ as well as in the labels, because the title bar reads it from there when
// a scroll cycle ends.
void Form1::ShowNowPlayingName() {
  tick_.NowPlayingName = NameAfterLastSeparator(Engine().URL());
  Label3->setText(tick_.NowPlayingName);
  Label4->setText(tick_.NowPlayingName);
}

bool Form1::TickColourRamp() {
  return RampLevelStep(tick_.ColorStep, tick_.ColorRampFalling, tick_.ColorLevel);
}

// A fixed colour text that yields no colour leaves Command1 as it was. Check1 follows the ramp in
// either case.
void Form1::TickPlayAndRepeatColours() {
  const Settings& s = settings_;
  const int c = tick_.ColorLevel;
  if (s.StopPlayColorCycle == 0) {
    SetBackColor(Command1, CyclingPlayColour(c));
  } else if (const std::optional<long> fixed = FixedColourFrom(s.FixedPlayColor)) {
    SetBackColor(Command1, *fixed);
  }
  SetBackColor(Check1, RepeatColour(c));
}

// Label2 holds the bar's state between ticks: its text and alignment are read back, moved one step
// and written again. Clearing it when nothing plays makes the next item start from an empty bar.
void Form1::TickNowPlayingLabels() {
  if (Engine().playState() != MediaEngine::Playing || Label3->text().isEmpty()) {
    Label2->setText(QString());
    return;
  }
  const int c = tick_.ColorLevel;
  SetForeColor(Label2, BarColour(c));
  SetForeColor(Label4, EchoColour(c));
  if (tick_.NowPlayingFlicker == -1) {
    // Separate statements fix the order of the three draws; C++ leaves the order of calls inside
    // an argument list open.
    const double r1 = Rnd();
    const double r2 = Rnd();
    const double r3 = Rnd();
    SetForeColor(Label3, FlickerColour(r1, r2, r3));
  }
  QString bar = Label2->text();
  int alignment = Label2->Alignment();
  ActivityBarStep(bar, alignment);
  Label2->setText(bar);
  Label2->SetAlignment(alignment);
}

void Form1::TickTitleBar() {
  const Settings& s = settings_;
  TitleOptions options;
  options.scrollTitle = s.ScrollTitle == 1;
  options.showTime = s.ShowTimeInTitle == 1;
  if (options.showTime) options.timeText = TimeOfDayText();
  // The scroll works on a copy of the text and position, so both must be written back below or the
  // title would stand still.
  TitleScroll scroll{tick_.ScrollText, tick_.ScrollPos};
  const QString caption = UpdateTitleBar(scroll, options, [&] {
    TitleReload r;
    r.shufflePlaylist = playlist_.ShufflePlaylist;
    r.playState = Engine().playState();
    r.playlistNext = playlist_.PlaylistNext;
    r.playlistCurrent = playlist_.PlaylistCurrent;
    r.listCount = List1->count();
    r.playlistBoxValue = Value(Check2);
    return ReloadedScrollText(r, tick_.TitleText, tick_.NowPlayingName);
  });
  tick_.ScrollText = scroll.text;
  tick_.ScrollPos = scroll.pos;
  SetWindowCaption(Widget(), WindowTitleFor(caption));
}

void Form1::TickColourCounter() { RampCounterStep(tick_.ColorStep); }

bool Form1::TickAutomaticSkinChange() {
  return AutomaticSkinChangeTick(settings_, skins_, tick_, background_);
}

void Form1::TickABSwitchVisibility() { SetVisible(Check5, Visible(MediaPlayer1)); }

// Only a position beyond B jumps back: with A at 10 and B at 20, 20 plays on and 20.1 returns to
// 10. The test runs once a tick, so playback can pass B slightly first.
void Form1::TickABLoop() {
  if (!playback_.ABLoopActive) return;
  if (Engine().currentPosition() > playback_.ABPointB)
    Engine().setCurrentPosition(playback_.ABPointA);
}

// The bar and the flicker exclude each other: showing Label2 stores 0, hiding it stores -1, the
// value TickNowPlayingLabels tests before it recolours Label3.
void Form1::NowPlayingLabel_DblClick() {
  if (tick_.NowPlayingFlicker != 0) {
    Label2->show();
    tick_.NowPlayingFlicker = 0;
  } else {
    Label2->hide();
    tick_.NowPlayingFlicker = -1;
  }
}
