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
  TickColourCounter();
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

void Form1::ShowNowPlayingName() {
  Module.NowPlayingName = NameAfterLastSeparator(Engine().URL());
  Label3->setText(Module.NowPlayingName);
  Label4->setText(Module.NowPlayingName);
}

bool Form1::TickColourRamp() {
  return RampLevelStep(Module.ColorStep, Module.ColorRampFalling, Module.ColorLevel);
}

void Form1::TickPlayAndRepeatColours() {
  const Settings& s = Module.settings;
  const int c = Module.ColorLevel;
  if (s.StopPlayColorCycle == 0) {
    SetBackColor(Command1, CyclingPlayColour(c));
  } else if (const std::optional<long> fixed = FixedColourFrom(s.FixedPlayColor)) {
    SetBackColor(Command1, *fixed);
  }
  SetBackColor(Check1, RepeatColour(c));
}

void Form1::TickNowPlayingLabels() {
  if (Engine().playState() != MediaEngine::Playing || Label3->text().isEmpty()) {
    Label2->setText(QString());
    return;
  }
  const int c = Module.ColorLevel;
  SetForeColor(Label2, BarColour(c));
  SetForeColor(Label4, EchoColour(c));
  if (Module.NowPlayingFlicker == -1) {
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
  Module1& m = Module;
  const Settings& s = m.settings;
  TitleOptions options;
  options.scrollTitle = s.ScrollTitle == 1;
  options.showTime = s.ShowTimeInTitle == 1;
  if (options.showTime) options.timeText = TimeOfDayText();
  TitleScroll scroll{m.ScrollText, m.ScrollPos};
  const QString caption = UpdateTitleBar(scroll, options, [&] {
    TitleReload r;
    r.shufflePlaylist = m.ShufflePlaylist;
    r.playState = Engine().playState();
    r.playlistNext = m.PlaylistNext;
    r.playlistCurrent = m.PlaylistCurrent;
    r.listCount = List1->count();
    r.playlistBoxValue = Value(Check2);
    return ReloadedScrollText(r, m.TitleText, m.NowPlayingName);
  });
  m.ScrollText = scroll.text;
  m.ScrollPos = scroll.pos;
  SetWindowCaption(Widget(), WindowTitleFor(caption));
}

void Form1::TickColourCounter() { RampCounterStep(Module.ColorStep); }

bool Form1::TickAutomaticSkinChange() { return AutomaticSkinChangeTick(Module, background_); }

void Form1::TickABSwitchVisibility() { SetVisible(Check5, Visible(MediaPlayer1)); }

void Form1::TickABLoop() {
  if (!Module.ABLoopActive) return;
  if (Engine().currentPosition() > Module.ABPointB) Engine().setCurrentPosition(Module.ABPointA);
}

void Form1::NowPlayingLabel_DblClick() {
  if (Module.NowPlayingFlicker != 0) {
    Label2->show();
    Module.NowPlayingFlicker = 0;
  } else {
    Label2->hide();
    Module.NowPlayingFlicker = -1;
  }
}
