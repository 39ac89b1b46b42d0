/*
 * Drives the timed background change tick by tick and checks when it falls due, which skin it
 * picks and what it does to the background, in which order. Most of the tests call the change
 * directly with a background that records its calls, so a whole change can be compared as a list
 * of strings. The last two go through the main window's tick with files on disk. The counter, the
 * rotation index and the skin paths live in the settings; with an interval of 50, a counter preset
 * to 51 makes the very next tick change the skin.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>

#include "app/Module1.h"
#include "platform/Controls.h"
#include "platform/PictureBox.h"
#include "playback/MediaPlayer1.h"
#include "skins/AutoSkinChange.h"
#include "support/Form1Fixture.h"
#include "support/TestSupport.h"

namespace {
// Records what the change does; a path listed in `missing` fails to load.
class FakeBackground final : public SkinBackground {
 public:
  void SetStretch(bool on) override {
    calls << (on ? QStringLiteral("stretch on") : QStringLiteral("stretch off"));
  }
  void SetWidth(double twips) override { calls << QStringLiteral("width %1").arg(twips); }
  void SetVisible(bool v) override {
    visible = v;
    calls << (v ? QStringLiteral("show") : QStringLiteral("hide"));
  }
  void SetBackColor(long packed) override {
    colour = packed;
    calls << QStringLiteral("colour");
  }
  // The attempt is recorded before `missing` is consulted, so a failed load appears in `calls` but
  // not in `loaded`.
  bool LoadPicture(const QString& path) override {
    calls << QStringLiteral("load ") + path;
    if (missing.contains(path)) return false;
    loaded << path;
    return true;
  }
  void CentrePicture() override { calls << QStringLiteral("centre"); }
  void PlaceAtTopLeft() override { calls << QStringLiteral("top left"); }

  QStringList calls;
  QStringList loaded;
  QSet<QString> missing;
  bool visible = true;
  // No packed RGB colour is negative, so -1 can't be mistaken for a colour that the change has
  // set.
  long colour = -1;
};

class AutoSkinChangeTest : public testing::Test {
 protected:
  // Counter 0 and interval 50 are the base for the tick counts expected below. Both mode values
  // are 1, the mode that sets the width and turns stretching on.
  void SetUp() override {
    Settings& s = state.settings;
    s.AutoChangeSkin = 1;
    s.SkinTickCount = 0;
    s.SkinIntervalTicks = 50;
    s.SkinDisplayMode = 1;
    s.SkinDisplayModeCopy = 1;
    state.skins.BackgroundWidth = 8900;
  }
  // Later slots stay as they are, so a second call with a larger n lengthens the list without
  // moving the skins already in it.
  void Skins(int n) {
    for (int i = 0; i < n; ++i) state.settings.SkinPaths[i] = QStringLiteral("/s/%1.jpg").arg(i);
  }
  // Ticks until the next change; returns the number of ticks it took.
  int TicksToNextChange() {
    const qsizetype before = bg.loaded.size();
    for (int tick = 1; tick <= 100000; ++tick) {
      EXPECT_TRUE(ChangeTick());
      if (bg.loaded.size() != before) return tick;
    }
    return -1;
  }

  bool ChangeTick() { return AutomaticSkinChangeTick(state.settings, state.skins, state.tick, bg); }

  Module1 state;  // the program would own it
  FakeBackground bg;
  ScriptedRandom random;
};

// The change needs a counter above the interval on entry. Tick n enters with n - 1, so 51 is first
// seen on tick 52. The changing tick resets the counter and still increments it, leaving 1, which
// makes each later round one tick shorter.
TEST_F(AutoSkinChangeTest, FirstChangeOnThe52ndTickThenEvery51) {
  Skins(1);
  EXPECT_EQ(TicksToNextChange(), 52);
  EXPECT_EQ(state.settings.SkinTickCount, 1);
  EXPECT_EQ(TicksToNextChange(), 51);
  EXPECT_EQ(TicksToNextChange(), 51);
}

// The blanks around 50 must not matter, and a counter that starts at 9 saves nine of the 52 ticks.
TEST_F(AutoSkinChangeTest, CountsAlsoWhenTheValuesWereReadAsText) {
  Skins(1);
  state.settings.SkinIntervalTicks = SettingValue::FromText(QStringLiteral(" 50 "), 300);
  state.settings.SkinTickCount = SettingValue::FromText(QStringLiteral("9"), 0);
  EXPECT_EQ(TicksToNextChange(), 52 - 9);
}

TEST_F(AutoSkinChangeTest, OffMeansTheCounterStandsStill) {
  Skins(1);
  state.settings.AutoChangeSkin = 0;
  // With 51 the change would be due at once, so the empty call list shows that the switch is
  // tested before anything else happens.
  state.settings.SkinTickCount = 51;
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(ChangeTick());
  EXPECT_EQ(state.settings.SkinTickCount, 51);
  EXPECT_TRUE(bg.calls.isEmpty());
}

TEST_F(AutoSkinChangeTest, ShowsTheSkinsInOrderAndTakesALaterOneBeforeWrapping) {
  Skins(3);
  state.settings.SkinIntervalTicks = 5;
  for (int i = 0; i < 4; ++i) TicksToNextChange();
  EXPECT_EQ(bg.loaded, QStringList({QStringLiteral("/s/0.jpg"), QStringLiteral("/s/1.jpg"),
                                    QStringLiteral("/s/2.jpg"), QStringLiteral("/s/0.jpg")}));
  EXPECT_EQ(state.tick.AutoSkinCount, 3);
  // The fourth change left the rotation index at 1. A fourth skin added now is reached after slots
  // 1 and 2, before the index wraps to 0.
  Skins(4);
  bg.loaded.clear();
  for (int i = 0; i < 4; ++i) TicksToNextChange();
  EXPECT_EQ(bg.loaded, QStringList({QStringLiteral("/s/1.jpg"), QStringLiteral("/s/2.jpg"),
                                    QStringLiteral("/s/3.jpg"), QStringLiteral("/s/0.jpg")}));
  EXPECT_EQ(state.tick.AutoSkinCount, 4);
}

TEST_F(AutoSkinChangeTest, OneChangeInOrder) {
  Skins(2);
  state.settings.SkinTickCount = 51;
  // Each draw is scaled by 150 and cut to a whole number: 0.5 gives 75, 0.999 gives 149 (from
  // 149.85) and 0.0 gives 0, in the order red, green, blue.
  random.Queue({0.5, 0.999, 0.0});
  const int reseeds = random.reseeds;
  EXPECT_TRUE(ChangeTick());
  EXPECT_EQ(random.reseeds, reseeds + 1);
  EXPECT_EQ(bg.calls, QStringList({QStringLiteral("width 8900"), QStringLiteral("stretch on"),
                                   QStringLiteral("hide"), QStringLiteral("colour"),
                                   QStringLiteral("load /s/0.jpg"), QStringLiteral("top left"),
                                   QStringLiteral("show")}));
  EXPECT_EQ(bg.colour, RGB(75, 149, 0));
  EXPECT_EQ(state.settings.SkinRotationIndex, 1);
  EXPECT_EQ(state.settings.SkinTickCount, 1);
}

// Mode 1 is covered by the test above. Mode 0 turns stretching off and sets no width; mode 2
// touches neither, and centres the picture instead of placing it at the top left.
TEST_F(AutoSkinChangeTest, DisplayModesDecideStretchAndPlacement) {
  const struct {
    const char* name;
    std::optional<int> copy;
    int mode;
    QStringList calls;
  } cases[] = {
      {"None",
       0,
       0,
       {QStringLiteral("stretch off"), QStringLiteral("hide"), QStringLiteral("colour"),
        QStringLiteral("load /s/0.jpg"), QStringLiteral("top left"), QStringLiteral("show")}},
      {"unset copy counts as None",
       std::nullopt,
       0,
       {QStringLiteral("stretch off"), QStringLiteral("hide"), QStringLiteral("colour"),
        QStringLiteral("load /s/0.jpg"), QStringLiteral("top left"), QStringLiteral("show")}},
      {"Centre",
       2,
       2,
       {QStringLiteral("hide"), QStringLiteral("colour"), QStringLiteral("load /s/0.jpg"),
        QStringLiteral("centre"), QStringLiteral("show")}},
  };
  Skins(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bg.calls.clear();
    // Each change leaves the counter at 1, so it has to be made due again for every case.
    state.settings.SkinTickCount = 51;
    if (c.copy)
      state.settings.SkinDisplayModeCopy = *c.copy;
    else
      state.settings.SkinDisplayModeCopy.reset();
    state.settings.SkinDisplayMode = c.mode;
    EXPECT_TRUE(ChangeTick());
    EXPECT_EQ(bg.calls, c.calls);
  }
}

TEST_F(AutoSkinChangeTest, ShufflePicksAtRandomWhileTheRotationStillRuns) {
  Skins(3);
  state.settings.ShuffleSkins = 1;
  // The pick is the fourth draw, after the three for the colour. With three skins 0.9 gives slot 2
  // (2.7 cut), 0.1 gives slot 0 and 0.5 gives slot 1; the same skin may come twice running.
  const double picks[] = {0.9, 0.9, 0.1, 0.5};
  // The index advances whatever was picked. It reaches 3, one past the last skin, and the fourth
  // change wraps it to 0 and moves it on to 1.
  const int rotation[] = {1, 2, 3, 1};
  const char* shown[] = {"/s/2.jpg", "/s/2.jpg", "/s/0.jpg", "/s/1.jpg"};
  for (int i = 0; i < 4; ++i) {
    state.settings.SkinTickCount = 51;
    random.Queue({0.1, 0.2, 0.3, picks[i]});
    EXPECT_TRUE(ChangeTick());
    EXPECT_EQ(bg.loaded.last(), QString::fromUtf8(shown[i]));
    EXPECT_EQ(state.settings.SkinRotationIndex, rotation[i]);
  }
}

TEST_F(AutoSkinChangeTest, AMissingPictureLeavesTheColourOnlyAndIsRetried) {
  Skins(2);
  bg.missing.insert(QStringLiteral("/s/0.jpg"));
  state.settings.SkinTickCount = 51;
  random.Queue({0.2, 0.4, 0.6});
  // The picture is hidden and the colour set before the load, so a failed load leaves just the
  // colour: 0.2, 0.4 and 0.6 times 150 are 30, 60 and 90. The rotation index advances after a
  // successful load, which is why it is still 0.
  EXPECT_FALSE(ChangeTick());
  EXPECT_FALSE(bg.visible);
  EXPECT_EQ(bg.colour, RGB(30, 60, 90));
  EXPECT_EQ(state.settings.SkinRotationIndex, 0);
  EXPECT_EQ(state.settings.SkinTickCount, 0);  // the increment was skipped

  // The next change comes one tick later than usual and tries the same slot.
  bg.loaded.clear();
  bg.missing.clear();
  EXPECT_EQ(TicksToNextChange(), 52);
  EXPECT_EQ(bg.loaded, QStringList({QStringLiteral("/s/0.jpg")}));
  EXPECT_TRUE(bg.visible);
}

// Without a skin to load, the hide, colour, load and placement steps are all left out, yet the
// rotation index still advances.
TEST_F(AutoSkinChangeTest, AnEmptyListStillAppliesStretchAndShowsThePicture) {
  state.settings.SkinTickCount = 51;
  EXPECT_TRUE(ChangeTick());
  EXPECT_EQ(bg.calls, QStringList({QStringLiteral("width 8900"), QStringLiteral("stretch on"),
                                   QStringLiteral("show")}));
  EXPECT_EQ(state.settings.SkinRotationIndex, 1);
  EXPECT_EQ(state.tick.AutoSkinCount, 0);
  state.settings.SkinTickCount = 51;
  EXPECT_TRUE(ChangeTick());
  EXPECT_EQ(state.settings.SkinRotationIndex, 1);  // wrapped to 0, then advanced
  EXPECT_TRUE(bg.loaded.isEmpty());
}

TEST_F(AutoSkinChangeTest, ADamagedRotationIndexWrapsToTheFirstSlot) {
  Skins(2);
  // With two skins the valid slots are 0 and 1, so 2.0 checks the exact upper edge, while -4 and
  // 80 lie far outside.
  for (const double index : {-4.0, 80.0, 2.0}) {
    SCOPED_TRACE(index);
    state.settings.SkinRotationIndex = index;
    state.settings.SkinTickCount = 51;
    EXPECT_TRUE(ChangeTick());
    EXPECT_EQ(bg.loaded.last(), QStringLiteral("/s/0.jpg"));
  }
}

// The same change on the main window, through its tick.
class MainWindowSkinChangeTest : public Form1Test {
 protected:
  void SetUp() override {
    LoadForm();
    ShowForm();
    Settings& s = State().settings;
    s.AutoChangeSkin = 1;
    s.SkinIntervalTicks = 50;
    s.SkinTickCount = 51;
    s.SkinDisplayMode = 1;
    s.SkinDisplayModeCopy = 1;
  }
  QTemporaryDir dir;
  ScriptedRandom random;
};

TEST_F(MainWindowSkinChangeTest, LoadsTheSkinIntoTheBackground) {
  const QString path = QDir(dir.path()).filePath(QStringLiteral("sky.bmp"));
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(QColor(10, 200, 30));
  ASSERT_TRUE(image.save(path));
  State().settings.SkinPaths[0] = path;
  // Moved away from the top so that the 0 expected below has to come from the change.
  form->Image1->SetTop(300);
  random.Queue({0.5, 0.5, 0.5});
  Tick();
  EXPECT_EQ(form->Image1->NaturalSize(), QSize(40, 30));
  EXPECT_TRUE(Visible(form->Image1));
  EXPECT_EQ(form->Image1->Top(), 0);
  EXPECT_EQ(form->Image1->Width(), *State().skins.BackgroundWidth);
  EXPECT_EQ(BackColor(form->Widget()), RGB(75, 75, 75));
}

TEST_F(MainWindowSkinChangeTest, AMissingFileEndsTheTickBeforeTheLastSteps) {
  State().settings.SkinPaths[0] = QDir(dir.path()).filePath(QStringLiteral("gone.jpg"));
  ASSERT_TRUE(Visible(form->MediaPlayer1));
  // Hidden by hand as a marker: the tick makes this box visible again in a late step, so it stays
  // hidden exactly when the tick ended early.
  SetVisible(form->Check5, false);
  random.Queue({0.1, 0.2, 0.3});
  Tick();
  EXPECT_FALSE(Visible(form->Image1));
  EXPECT_EQ(BackColor(form->Widget()), RGB(15, 30, 45));
  EXPECT_FALSE(Visible(form->Check5));  // step 10 was skipped
  // The failed change left the counter at 0, so no change is due on this tick and it runs through
  // to the end.
  Tick();
  EXPECT_TRUE(Visible(form->Check5));  // the next tick runs it again
}
}  // namespace
