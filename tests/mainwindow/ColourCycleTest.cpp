/*
 * Pins the functions behind the player's colour animation: a level that ramps between 0 and 255,
 * colours computed from it, flicker colours made from random draws, a fixed colour read from text,
 * and the growing activity bar. The caller holds the counter, direction, level, bar text and
 * alignment and passes them in to be updated. Call order matters for the ramp, because the level
 * step must read the counter before the counter step advances it.
 */
#include <gtest/gtest.h>

#include <map>

#include "mainwindow/ColourCycle.h"
#include "platform/Colour.h"

namespace {
// The ramp as the tick drives it: the level step, then the counter, once per tick.
struct Ramp {
  // The level step sees the counter as the previous tick left it, so tick 256 works on step 255.
  // Tick 257 meets 256, resets the counter and flips the direction; the counter step then makes it
  // 1, so the next falling level is 254 and not 255 again.
  bool Tick() {
    const bool wrap = RampLevelStep(step, falling, level);
    RampCounterStep(step);
    return wrap;
  }
  int step = 0;
  int falling = 0;
  int level = 0;
};

struct RampTick {
  int tick;
  bool wrap;
  int level;  // the level after the tick (unchanged on a wrap tick)
};

TEST(ColourCycleTest, TheLevelRisesFallsAndWrapsOnItsTicks) {
  const RampTick expected[] = {
      {1, false, 0},     {2, false, 1},    {256, false, 255}, {257, true, 255},
      {258, false, 254}, {512, false, 0},  {513, true, 0},    {514, false, 1},
      {768, false, 255}, {769, true, 255}, {770, false, 254}, {1025, true, 0},
  };
  std::map<int, RampTick> at;
  for (const RampTick& e : expected) at[e.tick] = e;
  Ramp ramp;
  for (int tick = 1; tick <= 1100; ++tick) {
    const bool wrap = ramp.Tick();
    // Wraps fall on tick 257 and every 256th tick after it, and nowhere else.
    EXPECT_EQ(wrap, tick >= 257 && (tick - 257) % 256 == 0) << tick;
    ASSERT_GE(ramp.level, 0);
    ASSERT_LE(ramp.level, 255);
    if (auto it = at.find(tick); it != at.end()) {
      EXPECT_EQ(wrap, it->second.wrap) << tick;
      EXPECT_EQ(ramp.level, it->second.level) << tick;
    }
  }
}

TEST(ColourCycleTest, TheWrapTurnsTheRampRound) {
  Ramp ramp;
  ramp.step = 256;
  EXPECT_TRUE(RampLevelStep(ramp.step, ramp.falling, ramp.level));
  EXPECT_EQ(ramp.step, 0);
  EXPECT_EQ(ramp.falling, 1);
  // A counter past 256 wraps too. The assignment yields the member itself, so it can still be
  // passed by reference.
  EXPECT_TRUE(RampLevelStep(ramp.step = 300, ramp.falling, ramp.level));
  EXPECT_EQ(ramp.falling, 0);
}

struct Colours {
  int level;
  long play, repeat, bar, echo;
};

TEST(ColourCycleTest, ColoursFollowTheLevel) {
  // Level 100 tells rising channels from falling ones: play is (200, 255 - 100, 100), and echo is
  // bar with red and blue swapped.
  const Colours cases[] = {
      {0, RGB(200, 255, 0), RGB(0, 200, 0), RGB(0, 10, 255), RGB(255, 10, 0)},
      {255, RGB(200, 0, 255), RGB(255, 200, 255), RGB(255, 10, 0), RGB(0, 10, 255)},
      {100, RGB(200, 155, 100), RGB(100, 200, 100), RGB(100, 10, 155), RGB(155, 10, 100)},
  };
  for (const Colours& c : cases) {
    EXPECT_EQ(CyclingPlayColour(c.level), c.play) << c.level;
    EXPECT_EQ(RepeatColour(c.level), c.repeat) << c.level;
    EXPECT_EQ(BarColour(c.level), c.bar) << c.level;
    EXPECT_EQ(EchoColour(c.level), c.echo) << c.level;
  }
  // The packed form itself: red + 256 green + 65536 blue.
  EXPECT_EQ(CyclingPlayColour(0), 65480);
  EXPECT_EQ(RepeatColour(255), 16763135);
}

struct Flicker {
  double r1, r2, r3;
  long expected;
};

TEST(ColourCycleTest, FlickerColoursAreLightAndTakeTheDrawsInOrder) {
  // Red and blue are 100 plus the integer part of 150 times their draw, green 200 plus that of 50
  // times its own: 0.1, 0.5, 0.9 give 115, 225, 235.
  const Flicker cases[] = {
      {0, 0, 0, RGB(100, 200, 100)},
      {0.1, 0.5, 0.9, RGB(115, 225, 235)},
      {0.9, 0.5, 0.1, RGB(235, 225, 115)},
      {0.9999999, 0.9999999, 0.9999999, RGB(249, 249, 249)},
      {0.00666, 0.0199, 0.00667, RGB(100, 200, 101)},  // integer parts, not rounding
  };
  for (const Flicker& c : cases)
    EXPECT_EQ(FlickerColour(c.r1, c.r2, c.r3), c.expected) << c.r1 << " " << c.r2 << " " << c.r3;
}

struct Fixed {
  const char* text;
  std::optional<long> colour;
};

TEST(ColourCycleTest, FixedColourIsTakenOnlyFromANumberThatIsAColour) {
  // Halves go to the even neighbour, so 12.5 gives 12 but 13.5 gives 14; 16777215 is the largest
  // packed colour.
  const Fixed cases[] = {
      {"9869050", 9869050},    {" 123 ", 123},        {"0", 0},
      {"16777215", 16777215},  {"12.5", 12},          {"13.5", 14},
      {"1e3", 1000},           {"", std::nullopt},    {"abc", std::nullopt},
      {"12abc", std::nullopt}, {"-5", std::nullopt},  {"16777216", std::nullopt},
      {"inf", std::nullopt},   {"nan", std::nullopt},
  };
  for (const Fixed& c : cases)
    EXPECT_EQ(FixedColourFrom(QString::fromUtf8(c.text)), c.colour) << c.text;
}

TEST(ColourCycleTest, TheBarGrowsToTenSquaresThenEmptiesAndMovesOn) {
  QString bar;
  int alignment = 0;
  for (int i = 1; i <= 10; ++i) {
    ActivityBarStep(bar, alignment);
    EXPECT_EQ(bar, QString(i, QLatin1Char('n')));
    EXPECT_EQ(alignment, 0);
  }
  // The eleventh step adds no square: it clears the bar and moves the alignment.
  ActivityBarStep(bar, alignment);
  EXPECT_EQ(bar, QString());
  EXPECT_EQ(alignment, 1);
}

TEST(ColourCycleTest, TheAlignmentCyclesLeftRightCentre) {
  struct Move {
    int from, to;
  };
  const Move moves[] = {{0, 1}, {1, 2}, {2, 0}};
  for (const Move& m : moves) {
    QString bar = kFullBar;
    int alignment = m.from;
    ActivityBarStep(bar, alignment);
    EXPECT_EQ(alignment, m.to) << m.from;
    EXPECT_TRUE(bar.isEmpty());
  }
}
}  // namespace
