/*
 * Drives the A-B loop of the main window through its switch, Check5, and its point button,
 * Command14, with an engine whose position the tests set by hand. Ticking the switch shows the
 * button with caption A, a first click stores A and turns the caption to B, and a second click
 * stores B, hides the button and starts the loop. From then on each Tick compares the position
 * with B and may send the engine back to A.
 */
#include <gtest/gtest.h>

#include <QPushButton>

#include "platform/Controls.h"
#include "playback/MediaPlayer1.h"
#include "support/Form1Fixture.h"

namespace {
class ABLoopTest : public Form1Test {
 protected:
  void SetUp() override {
    // Each test starts with the button hidden but already captioned for A.
    LoadForm();
    ASSERT_FALSE(Visible(form->Command14));
    ASSERT_EQ(form->Command14->text(), QStringLiteral("&A"));
  }

  // The click takes whatever position the engine reports, so that is set first. Whether it becomes
  // A or B depends on how many points were taken since the switch was ticked.
  void TakePointAt(double seconds) {
    engine.position = seconds;
    form->Command14_Click();
  }

  // Accepts the points in either order. A failed assertion here leaves only this helper, not the
  // test that called it.
  void Loop(double a, double b) {
    SetValue(form->Check5, 1);
    TakePointAt(a);
    TakePointAt(b);
    ASSERT_TRUE(State().playback.ABLoopActive);
  }
};

TEST_F(ABLoopTest, TheSwitchWalksThroughWaitingForAAndBToLooping) {
  SetValue(form->Check5, 1);
  EXPECT_TRUE(Visible(form->Command14));
  EXPECT_EQ(form->Command14->text(), QStringLiteral("&A"));
  EXPECT_EQ(State().playback.ABButtonShown, 1);
  EXPECT_FALSE(State().playback.ABLoopActive);

  TakePointAt(10.0);
  EXPECT_EQ(State().playback.ABPointA, 10.0);
  EXPECT_EQ(form->Command14->text(), QStringLiteral("&B"));
  EXPECT_TRUE(Visible(form->Command14));
  EXPECT_FALSE(State().playback.ABLoopActive);

  TakePointAt(25.0);
  EXPECT_EQ(State().playback.ABPointB, 25.0);
  EXPECT_TRUE(State().playback.ABLoopActive);
  EXPECT_FALSE(Visible(form->Command14));
  EXPECT_EQ(State().playback.ABButtonShown, 0);

  SetValue(form->Check5, 0);
  EXPECT_FALSE(State().playback.ABLoopActive);
  EXPECT_FALSE(Visible(form->Command14));
  EXPECT_EQ(State().playback.ABButtonShown, 0);
  EXPECT_EQ(State().playback.ABPointA, 10.0);  // kept, though no longer used
  EXPECT_EQ(State().playback.ABPointB, 25.0);
  EXPECT_TRUE(engine.positionsSet.isEmpty());  // taking points never seeks

  // Checking it again starts over, waiting for A.
  SetValue(form->Check5, 1);
  EXPECT_TRUE(Visible(form->Command14));
  EXPECT_EQ(form->Command14->text(), QStringLiteral("&A"));
  EXPECT_FALSE(State().playback.ABLoopActive);
}

// Unticking halfway drops the wait for B, so the next click counts as a first one and overwrites
// the 3.0 with 4.0.
TEST_F(ABLoopTest, UncheckingWhileWaitingForBHidesTheButtonAndCheckingShowsA) {
  SetValue(form->Check5, 1);
  TakePointAt(3.0);
  SetValue(form->Check5, 0);
  EXPECT_FALSE(Visible(form->Command14));
  EXPECT_FALSE(State().playback.ABLoopActive);
  SetValue(form->Check5, 1);
  EXPECT_TRUE(Visible(form->Command14));
  EXPECT_EQ(form->Command14->text(), QStringLiteral("&A"));
  TakePointAt(4.0);
  EXPECT_EQ(State().playback.ABPointA, 4.0);  // a fresh A, not B
  EXPECT_FALSE(State().playback.ABLoopActive);
}

TEST_F(ABLoopTest, ThePositionJumpsBackToAOnlyOncePastB) {
  Loop(10.0, 25.0);
  struct Step {
    double position;
    double after;
  } steps[] = {
      {24.9, 24.9},
      {25.0, 25.0},  // exactly at B: no jump
      {25.1, 10.0},  // beyond it: the next tick goes back to A
      {12.0, 12.0},
  };
  for (const auto& s : steps) {
    // Each step places the engine itself, so no step depends on where the one before ended.
    engine.position = s.position;
    Tick();
    EXPECT_EQ(engine.currentPosition(), s.after) << s.position;
  }
}

// With A at 20 and B at 5, every position tried is past B, even 20.0 itself, so each tick lands on
// 20 again.
TEST_F(ABLoopTest, BTakenBeforeAKeepsReturningToA) {
  Loop(20.0, 5.0);
  for (double position : {6.0, 20.0, 21.5}) {
    engine.position = position;
    Tick();
    EXPECT_EQ(engine.currentPosition(), 20.0) << position;
  }
}

// The position 3.0 is past B at 2.0, so the same tick has to hide the switch and still jump to
// 1.0.
TEST_F(ABLoopTest, HidingThePlayerHidesTheSwitchWithinOneTickAndTheLoopGoesOn) {
  Loop(1.0, 2.0);
  form->MediaPlayer1->hide();
  engine.position = 3.0;
  Tick();
  EXPECT_FALSE(Visible(form->Check5));
  EXPECT_TRUE(State().playback.ABLoopActive);
  EXPECT_EQ(engine.currentPosition(), 1.0);
}
}  // namespace
