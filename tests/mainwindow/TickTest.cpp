/*
 * Drives the main window's timer tick by hand and checks what it does to the title bar, the
 * now-playing labels, the button colours, the playlist total and the A-B loop. A test sets the
 * fake engine, the settings or the tick state, calls Tick, then reads the result from the form's
 * controls. Scroll position, bar and colour ramp live on from tick to tick, so expected values
 * depend on how many ticks went before. The tick on which the ramp turns round skips colours,
 * labels and title, so 100 ticks can give only 99 title updates.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWindow>
#include <map>
#include <string>

#include "platform/Controls.h"
#include "platform/SymbolLabel.h"
#include "platform/Widgets.h"
#include "playback/MediaPlayer1.h"
#include "support/Form1Fixture.h"

namespace {
QString Spaces(int n) { return QString(n, QLatin1Char(' ')); }
QString Squares(int n) { return QString(n, QLatin1Char('n')); }

// The main window on the fake engine, a clock that stands still and a scripted generator.
class TickTest : public Form1Test {
 protected:
  // The clock and the generator below are members, so both are already constructed when the form
  // loads here.
  void SetUp() override { LoadForm(); }

  // The title the window's title bar shows.
  QString Caption() const {
    // winId() makes Qt create the native window; without it windowHandle() would be null for a
    // form that was never shown.
    form->Widget()->winId();
    return form->Widget()->windowHandle()->title();
  }
  // Changes the fake engine only; the form learns of it on the next Tick.
  void Play(const QString& url) {
    engine.url = url;
    engine.state = MediaEngine::Playing;
  }
  void TimeInTitle(bool on) { State().settings.ShowTimeInTitle = on ? 1 : 0; }

  FakeClock clock;
  ScriptedRandom random;
};

// The scroll text is 161 spaces plus the 31-character product title, 192 in all. An update shows
// its last ScrollPos characters and then lowers ScrollPos by one: starting at 190, the first shows
// 159 spaces and the title and leaves 189.
TEST_F(TickTest, TheTitleEntersFromTheRight) {
  TimeInTitle(false);
  Tick();
  EXPECT_EQ(Caption(), Spaces(159) + ProductTitle());
  EXPECT_EQ(State().tick.ScrollPos, 189);
  Tick();
  EXPECT_EQ(Caption(), Spaces(158) + ProductTitle());
  // The title is the caption as written, not only what the platform shows.
  EXPECT_EQ(form->Widget()->windowTitle(), Spaces(158) + ProductTitle());
}

TEST_F(TickTest, TheEndOfTheFirstCycleLeavesSpacesWhenNothingWasPlayed) {
  for (const bool time : {false, true}) {
    SCOPED_TRACE(time ? "time on" : "time off");
    State().tick.ScrollText = State().tick.TitleText;
    State().tick.ScrollPos = 190;
    // Both passes start at the foot of a rising ramp, so the wrap tick is the 257th of each pass
    // and falls inside the last 100 ticks.
    State().tick.ColorStep = 0;
    State().tick.ColorRampFalling = 0;
    TimeInTitle(time);
    const QString t = time ? TimeOfDayText() : QString();
    // Guards the comparisons below: with the time on, an empty time text would make both passes
    // check the same thing.
    ASSERT_EQ(t.isEmpty(), !time);

    Tick(190);
    EXPECT_EQ(Caption(), t + QStringLiteral("0"));  // the title's last character
    EXPECT_EQ(State().tick.ScrollPos, 0);
    // The update at 0 shows no scroll text, loads a new one and goes back to 189. No name was
    // recorded, so the new text is its padding of 166 spaces alone.
    Tick();
    EXPECT_EQ(Caption(), t);
    EXPECT_EQ(State().tick.ScrollText, Spaces(166));
    EXPECT_EQ(State().tick.ScrollPos, 189);
    Tick();
    EXPECT_EQ(Caption(), t + Spaces(166));
    // Through the wrap tick, which shows no update: 99 updates in 100 ticks.
    Tick(100);
    // ScrollPos was 188 before these ticks; 99 updates take it to 89, and the last of them showed
    // 90 characters.
    EXPECT_EQ(Caption(), t + Spaces(90));
    EXPECT_EQ(State().tick.ScrollPos, 89);
  }
}

// Leaves the time setting alone, so it also relies on the time being on by default.
TEST_F(TickTest, TheTimeIsReadOnEveryUpdate) {
  Tick();
  const QString first = TimeOfDayText();
  EXPECT_EQ(Caption(), first + Spaces(159) + ProductTitle());
  // 61 seconds change the minute as well as the second, so the text differs even if it shows no
  // seconds.
  clock.now = clock.now.addSecs(61);
  const QString later = TimeOfDayText();
  ASSERT_NE(first, later);
  Tick();
  EXPECT_EQ(Caption(), later + Spaces(158) + ProductTitle());
}

// One row of inputs for the reload; name tells whether the now-playing name is expected behind its
// padding, or else the product title.
struct Reload {
  const char* what;
  int shuffle, state, next;
  double current;
  int items, playlistBox;
  bool name;
};

// With shuffle on, the name comes back only when paused with the playlist box on, entries in the
// list, and either a next entry or a current one; a current of -1 stands for none. With shuffle
// off the name is used while playing too.
TEST_F(TickTest, ReloadReadsShuffleEngineAndPlaylist) {
  TimeInTitle(false);
  Play(QStringLiteral("/home/u/Music/song.mp3"));
  // This tick records the name while the engine plays; the paused cases below depend on it being
  // kept.
  Tick();
  ASSERT_EQ(State().tick.NowPlayingName, QStringLiteral("song.mp3"));
  const Reload cases[] = {
      {"shuffle off while playing", 0, 3, 0, 0, 0, 0, true},
      {"shuffle on while playing", 1, 3, 1, 0, 2, 1, false},
      {"shuffle on, paused, playlist in use", 1, 2, 1, 0, 2, 1, true},
      {"paused, no next and no current entry", 1, 2, 0, -1, 2, 1, false},
      {"paused, current entry only", 1, 2, 0, 3, 2, 1, true},
      {"paused, empty list", 1, 2, 1, 0, 0, 1, false},
      {"paused, playlist off", 1, 2, 1, 0, 2, 0, false},
  };
  for (const Reload& c : cases) {
    SCOPED_TRACE(c.what);
    State().playlist.ShufflePlaylist = static_cast<int16_t>(c.shuffle);
    engine.state = c.state;
    State().playlist.PlaylistNext = static_cast<int16_t>(c.next);
    State().playlist.PlaylistCurrent = c.current;
    form->List1->clear();
    for (int i = 0; i < c.items; ++i) form->List1->addItem(QStringLiteral("entry"));
    {
      // Only the value counts here, not what the box's handler does.
      const QSignalBlocker quiet(form->Check2);
      SetValue(form->Check2, c.playlistBox);
    }
    // Position 0 forces the reload on the next tick, which shows nothing itself; the tick after
    // that shows the new text. The name with its padding is 174 characters and fits whole into
    // 189, while the 192-character title loses three leading spaces.
    State().tick.ScrollPos = 0;
    Tick();
    EXPECT_EQ(Caption(), QString());
    Tick();
    EXPECT_EQ(Caption(),
              c.name ? Spaces(166) + QStringLiteral("song.mp3") : Spaces(158) + ProductTitle());
  }
}

// With scrolling off, each update shows the last 60 characters, then reloads and sets ScrollPos to
// 189. The first still shows the title, 29 spaces plus 31 characters; the second shows the
// reloaded padding.
TEST_F(TickTest, ScrollingOffShowsTheTimeAndTheLast60) {
  State().settings.ScrollTitle = 0;
  Tick();
  EXPECT_EQ(Caption(), TimeOfDayText() + Spaces(29) + ProductTitle());
  EXPECT_EQ(State().tick.ScrollPos, 189);
  Tick();
  EXPECT_EQ(Caption(), TimeOfDayText() + Spaces(60));
  EXPECT_EQ(State().tick.ScrollPos, 189);

  // The reloaded name shows from the next update on.
  Play(QStringLiteral("/home/u/Music/song.mp3"));
  // This tick records the name and reloads with it, but shows the text loaded one tick earlier.
  Tick();
  EXPECT_EQ(Caption(), TimeOfDayText() + Spaces(60));
  Tick();
  EXPECT_EQ(Caption(), TimeOfDayText() + Spaces(52) + QStringLiteral("song.mp3"));

  // Scrolling on again goes on from 189.
  State().settings.ScrollTitle = 1;
  Tick();
  EXPECT_EQ(Caption(), TimeOfDayText() + Spaces(166) + QStringLiteral("song.mp3"));
  EXPECT_EQ(State().tick.ScrollPos, 188);
}

// Qt treats "[*]" in a window title as the place for its modified mark and drops it from an
// unmodified window, so the caption must be escaped before it is set.
TEST_F(TickTest, ACaptionWithTheModifiedMarkShowsAsWritten) {
  TimeInTitle(false);
  Play(QStringLiteral("/home/u/Music/a [*] b.mp3"));
  State().tick.ScrollPos = 0;
  // The first tick records the name and reloads at position 0, the second shows it.
  Tick(2);
  EXPECT_EQ(Caption(), Spaces(166) + QStringLiteral("a [*] b.mp3"));
}

struct Name {
  const char* url;
  const char* name;
};

// A disc address keeps its slashes and is taken whole, and a path ending in a slash gives an empty
// name. In the row with a closing tag, the slash inside the tag is the last separator, which
// leaves "i>.mp3".
TEST_F(TickTest, TheNowPlayingNameIsThePartAfterTheLastSeparator) {
  const Name cases[] = {
      {"/home/u/Music/song.mp3", "song.mp3"},
      {"wmpcd://0/01", "wmpcd://0/01"},
      {"/home/u/Music/", ""},
      {"song.mp3", "song.mp3"},
      {"/home/u/<i>a & b</i>.mp3", "i>.mp3"},
      {"/home/u/<i>x & y.mp3", "<i>x & y.mp3"},
  };
  for (const Name& c : cases) {
    SCOPED_TRACE(c.url);
    Play(QString::fromUtf8(c.url));
    Tick();
    EXPECT_EQ(State().tick.NowPlayingName, QString::fromUtf8(c.name));
    for (Label* l : {form->Label3, form->Label4}) {
      EXPECT_EQ(l->text(), QString::fromUtf8(c.name));
      EXPECT_EQ(l->textFormat(), Qt::PlainText);  // shown as written, never as markup
    }
  }
}

TEST_F(TickTest, TheNameIsTakenOnlyWhilePlayingAndKeptAfterwards) {
  Play(QStringLiteral("/home/u/Music/song.mp3"));
  Tick();
  for (const int state : {MediaEngine::Paused, MediaEngine::Stopped, MediaEngine::Transitioning}) {
    engine.state = state;
    // A different address makes a wrongly taken name visible; with the old one the check would
    // pass either way.
    engine.url = QStringLiteral("/home/u/Music/other.mp3");
    Tick();
    EXPECT_EQ(State().tick.NowPlayingName, QStringLiteral("song.mp3")) << state;
    EXPECT_EQ(form->Label3->text(), QStringLiteral("song.mp3")) << state;
  }
}

struct TickColours {
  int tick;
  long play, repeat;
};

// PLAY is RGB(200, 255 - level, level) and repeat RGB(level, 200, level). The level climbs from 0
// on tick 1 to 255 on tick 256, holds on wrap tick 257, then falls from 254 on tick 258 to 0 on
// tick 512; 513 is the next wrap.
TEST_F(TickTest, PlayAndRepeatColoursFollowTheRamp) {
  const TickColours cases[] = {
      {1, RGB(200, 255, 0), RGB(0, 200, 0)},       {2, RGB(200, 254, 1), RGB(1, 200, 1)},
      {256, RGB(200, 0, 255), RGB(255, 200, 255)}, {257, RGB(200, 0, 255), RGB(255, 200, 255)},
      {258, RGB(200, 1, 254), RGB(254, 200, 254)}, {512, RGB(200, 255, 0), RGB(0, 200, 0)},
      {513, RGB(200, 255, 0), RGB(0, 200, 0)},     {514, RGB(200, 254, 1), RGB(1, 200, 1)},
  };
  int ticks = 0;
  for (const TickColours& c : cases) {
    // The rows hold tick numbers counted from the form's load, so they must stay in rising order;
    // only the difference is run.
    Tick(c.tick - ticks);
    ticks = c.tick;
    EXPECT_EQ(BackColor(form->Command1), c.play) << c.tick;
    EXPECT_EQ(BackColor(form->Check1), c.repeat) << c.tick;
  }
}

TEST_F(TickTest, AWrapTickSkipsColoursLabelsAndTitleButNotTheRest) {
  Play(QStringLiteral("/home/u/Music/song.mp3"));
  Tick(256);
  const QString caption = Caption();
  const int pos = State().tick.ScrollPos;
  const QString bar = form->Label2->text();
  const long barColour = ForeColor(form->Label2);
  // Marker colours that the ramp never produces, so a repaint on the wrap tick would show.
  SetBackColor(form->Command1, 123);
  SetBackColor(form->Check1, 456);
  State().playback.ABLoopActive = true;
  State().playback.ABPointA = 5;
  State().playback.ABPointB = 10;
  engine.position = 11;
  form->MediaPlayer1->hide();
  form->List1->show();
  // Moves the time on, so a title update on the wrap tick would change the caption even if the
  // scroll position stayed.
  clock.now = clock.now.addSecs(5);

  Tick();  // 257
  EXPECT_EQ(Caption(), caption);
  EXPECT_EQ(State().tick.ScrollPos, pos);
  EXPECT_EQ(form->Label2->text(), bar);
  EXPECT_EQ(ForeColor(form->Label2), barColour);
  EXPECT_EQ(BackColor(form->Command1), 123);
  EXPECT_EQ(BackColor(form->Check1), 456);
  // Steps 1, 8, 10 and 11 still run.
  EXPECT_EQ(form->Label1->text(), QStringLiteral("Total file(s) = 0"));
  EXPECT_EQ(State().tick.ColorStep, 1);
  EXPECT_FALSE(Visible(form->Check5));
  EXPECT_EQ(engine.position, 5);

  Tick();  // 258
  EXPECT_EQ(BackColor(form->Command1), RGB(200, 1, 254));
  EXPECT_EQ(State().tick.ScrollPos, pos - 1);
}

// How many paint events each control of the main window (and the window itself) received, by
// designer name.
class PaintCounts : public QObject {
 public:
  // Needs a loaded form, since it installs itself on widgets that exist at this moment.
  explicit PaintCounts(const Form1& form) {
    names_[form.Widget()] = "Form1";
    for (const auto& [name, widget] : ControlsByName(form)) names_[widget] = name;
    for (const auto& [widget, name] : names_) widget->installEventFilter(this);
  }
  std::map<std::string, int> counts;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++counts[names_.at(watched)];
    // Passing the event on lets the control paint as usual; counting must not change what is
    // drawn.
    return false;
  }

 private:
  std::map<QObject*, std::string> names_;
};

// The idle tick changes two colours: only those two controls may draw again, not the window and
// the skin under them (each of the two paints all its pixels); a tick that changes nothing draws
// nothing.
TEST_F(TickTest, ATickRepaintsOnlyTheControlsWhoseColourChanged) {
  ShowForm();
  Tick(255);
  // Lets the paints of showing the form and of the first 255 ticks finish, so they are not
  // counted.
  ProcessEventsFor(50);
  PaintCounts paints(*form);

  Tick();  // 256: both colours move on
  ASSERT_TRUE(WaitUntil([&] { return paints.counts.count("Command1") != 0; }, 2000));
  // Gives unwanted extra paints time to arrive before the exact comparison, in which one more
  // control or a second paint fails.
  ProcessEventsFor(20);
  const std::map<std::string, int> changed = {{"Check1", 1}, {"Command1", 1}};
  EXPECT_EQ(paints.counts, changed);

  paints.counts.clear();
  Tick();  // 257: the wrap tick keeps both colours
  ProcessEventsFor(50);
  EXPECT_TRUE(paints.counts.empty());
}

struct FixedCase {
  const char* text;
  long expected;  // the PLAY colour after the tick
};

// The stored text is a decimal colour with red in the low byte: 9869050 = 250 + 150 * 256 + 150 *
// 65536. Text that is no number, or a negative one, leaves the button as it was.
TEST_F(TickTest, AStoppedCycleShowsTheFixedColourAndRepeatKeepsCycling) {
  State().settings.StopPlayColorCycle = 1;
  const long before = RGB(1, 2, 3);
  const FixedCase cases[] = {
      {"9869050", RGB(250, 150, 150)},
      {"255", RGB(255, 0, 0)},
      {"pink", before},  // no number: the button keeps its colour
      {"", before},
      {"-1", before},
  };
  int level = 0;
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.text);
    State().settings.FixedPlayColor = QString::fromUtf8(c.text);
    SetBackColor(form->Command1, before);
    Tick();
    EXPECT_EQ(BackColor(form->Command1), c.expected);
    EXPECT_EQ(BackColor(form->Check1), RGB(level, 200, level));
    ++level;
  }
}

// The ramp runs on under the fixed colour: the second tick shows level 1, not level 0.
TEST_F(TickTest, ThePlayColourCyclesAgainWhenTheCycleIsOn) {
  State().settings.StopPlayColorCycle = 1;
  Tick();
  EXPECT_EQ(BackColor(form->Command1), RGB(250, 150, 150));
  State().settings.StopPlayColorCycle = 0;
  Tick();
  EXPECT_EQ(BackColor(form->Command1), RGB(200, 254, 1));
}

// The bar gains one square per tick up to ten; the eleventh tick empties it and moves the
// alignment on, so it changes on ticks 11, 22 and 33, in the order 0, 1, 2, 0.
TEST_F(TickTest, WhilePlayingTheBarGrowsAndMovesAcross) {
  Play(QStringLiteral("/home/u/Music/song.mp3"));
  ASSERT_EQ(form->Label2->Alignment(), 0);
  for (int i = 1; i <= 10; ++i) {
    Tick();
    EXPECT_EQ(form->Label2->text(), Squares(i));
    EXPECT_EQ(form->Label2->Alignment(), 0);
  }
  const int c = 9;  // the level of tick 10
  EXPECT_EQ(ForeColor(form->Label2), RGB(c, 10, 255 - c));
  EXPECT_EQ(ForeColor(form->Label4), RGB(255 - c, 10, c));
  Tick();
  EXPECT_EQ(form->Label2->text(), QString());
  EXPECT_EQ(form->Label2->Alignment(), 1);
  Tick(11);
  EXPECT_EQ(form->Label2->Alignment(), 2);
  Tick(11);
  EXPECT_EQ(form->Label2->Alignment(), 0);
}

TEST_F(TickTest, Label3FlickersInRandomColoursUntilTheLabelsAreDoubleClicked) {
  Play(QStringLiteral("/home/u/Music/song.mp3"));
  random.Queue({0.1, 0.5, 0.9});
  Tick();
  EXPECT_EQ(ForeColor(form->Label3), RGB(115, 225, 235));

  form->NowPlayingLabel_DblClick();
  ASSERT_EQ(State().tick.NowPlayingFlicker, 0);
  SetForeColor(form->Label3, 777);
  // One value waits in the queue; reading it back after the ticks shows that they used none.
  random.Queue({0.25});
  Tick(3);
  EXPECT_EQ(ForeColor(form->Label3), 777);
  EXPECT_EQ(Rnd(), 0.25);  // nothing was drawn
}

TEST_F(TickTest, PausedOrStoppedEmptiesTheBarAndKeepsItsLook) {
  for (const int state : {MediaEngine::Paused, MediaEngine::Stopped}) {
    SCOPED_TRACE(state);
    Play(QStringLiteral("/home/u/Music/song.mp3"));
    Tick(4);
    ASSERT_FALSE(form->Label2->text().isEmpty());
    // An alignment set by hand, so a tick that reset it on pause would be noticed.
    form->Label2->SetAlignment(2);
    const long bar = ForeColor(form->Label2);
    const long echo = ForeColor(form->Label4);
    const long name = ForeColor(form->Label3);
    engine.state = state;
    Tick();
    EXPECT_EQ(form->Label2->text(), QString());
    EXPECT_EQ(form->Label2->Alignment(), 2);
    EXPECT_EQ(ForeColor(form->Label2), bar);
    EXPECT_EQ(ForeColor(form->Label4), echo);
    EXPECT_EQ(ForeColor(form->Label3), name);
    EXPECT_EQ(form->Label3->text(), QStringLiteral("song.mp3"));
  }
}

// A path ending in a slash gives an empty name; the bar is then emptied although the engine plays,
// and no random number is used.
TEST_F(TickTest, AnEmptyNameWhilePlayingTouchesNoLabelColour) {
  Play(QStringLiteral("/home/u/Music/"));
  form->Label2->setText(Squares(3));
  SetForeColor(form->Label2, 11);
  SetForeColor(form->Label3, 22);
  SetForeColor(form->Label4, 33);
  random.Queue({0.5, 0.5, 0.5});
  Tick();
  EXPECT_EQ(form->Label3->text(), QString());
  EXPECT_EQ(form->Label2->text(), QString());
  EXPECT_EQ(ForeColor(form->Label2), 11);
  EXPECT_EQ(ForeColor(form->Label3), 22);
  EXPECT_EQ(ForeColor(form->Label4), 33);
  EXPECT_EQ(Rnd(), 0.5);
}

TEST_F(TickTest, DoubleClickOnAnyNowPlayingLabelSwapsBarAndFlicker) {
  // Label2 has its own type, and the list needs a single element type, hence the cast.
  for (Label* l : {static_cast<Label*>(form->Label2), form->Label3, form->Label4}) {
    State().tick.NowPlayingFlicker = -1;
    form->Label2->show();
    // Emitting the signal also tests that each label is connected to the handler.
    emit l->DblClick();
    EXPECT_EQ(State().tick.NowPlayingFlicker, 0);
    EXPECT_TRUE(Visible(form->Label2));
    emit l->DblClick();
    EXPECT_EQ(State().tick.NowPlayingFlicker, -1);
    EXPECT_FALSE(Visible(form->Label2));
    emit l->DblClick();
    EXPECT_EQ(State().tick.NowPlayingFlicker, 0);
    EXPECT_TRUE(Visible(form->Label2));
  }
}

TEST_F(TickTest, ThePlaylistTotalShowsWhileTheListIsVisible) {
  struct Total {
    bool shown;
    int items;
    const char* caption;
  };
  // The hidden row comes first, before a shown list has written a total into Label1.
  const Total cases[] = {
      {false, 3, ""},
      {true, 0, "Total file(s) = 0"},
      {true, 7, "Total file(s) = 7"},
  };
  for (const Total& c : cases) {
    form->List1->clear();
    for (int i = 0; i < c.items; ++i) form->List1->addItem(QStringLiteral("entry"));
    SetVisible(form->List1, c.shown);
    Tick();
    EXPECT_EQ(form->Label1->text(), QString::fromUtf8(c.caption)) << c.caption;
  }
}

TEST_F(TickTest, TheABSwitchFollowsThePlayerOnEveryTick) {
  ASSERT_TRUE(Visible(form->MediaPlayer1));
  Tick();
  EXPECT_TRUE(Visible(form->Check5));
  form->MediaPlayer1->hide();
  Tick();
  EXPECT_FALSE(Visible(form->Check5));
  form->Check5->show();  // whatever else showed it
  Tick();
  EXPECT_FALSE(Visible(form->Check5));
  form->MediaPlayer1->show();
  Tick();
  EXPECT_TRUE(Visible(form->Check5));
}

struct Loop {
  bool active;
  double position;
  double after;
  int seeks;
};

// The comparison with B is strict: 10 stays, 10.05 goes back to A at 5. A position before A is
// left alone.
TEST_F(TickTest, TheABLoopJumpsBackOnlyBeyondB) {
  const Loop cases[] = {
      {true, 7, 7, 0},      // between A and B
      {true, 10, 10, 0},    // exactly B
      {true, 10.05, 5, 1},  // beyond B
      {true, 2, 2, 0},      // before A
      {false, 20, 20, 0},   // no loop
  };
  State().playback.ABPointA = 5;
  State().playback.ABPointB = 10;
  for (const Loop& c : cases) {
    SCOPED_TRACE(c.position);
    State().playback.ABLoopActive = c.active;
    // Counting seeks as well as reading the position tells a tick that left it alone from one that
    // wrote the same value again.
    engine.positionsSet.clear();
    engine.position = c.position;
    Tick();
    EXPECT_EQ(engine.position, c.after);
    EXPECT_EQ(engine.positionsSet.size(), c.seeks);
  }
}
}  // namespace
