/*
 * Checks a list of tips with a position that starts at 0 for nothing shown and counts tips from 1.
 * Next and Previous move TipIndex and wrap around, and Current turns the index into a text or into
 * nothing when it lies outside the list.
 */
#include <gtest/gtest.h>

#include "options/TipCycle.h"

TEST(TipCycleTest, StepsForwardsAndBackwardsWithWrapping) {
  TipCycle cycle;
  cycle.Append({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  QStringList seen;
  for (int i = 0; i < 4; ++i) {
    cycle.Next();
    seen << cycle.Current().value_or(QStringLiteral("?"));
  }
  EXPECT_EQ(seen, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                               QStringLiteral("a")}));
  // The fourth step wrapped to index 1, so going back wraps the other way, to 3.
  cycle.Previous();
  EXPECT_EQ(cycle.TipIndex, 3);
  EXPECT_EQ(cycle.Current(), QStringLiteral("c"));
}

TEST(TipCycleTest, AppendingAgainContinuesAfterTheTipShown) {
  TipCycle cycle;
  cycle.Append({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  cycle.Next();
  cycle.Next();  // b
  // The index is 2 here and survives the append, so the next step reaches 3, which is "c".
  cycle.Append({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  cycle.Next();
  EXPECT_EQ(cycle.Current(), QStringLiteral("c"));
  cycle.Next();
  EXPECT_EQ(cycle.Current(), QStringLiteral("a"));
}

TEST(TipCycleTest, WithoutTipsOnlyTheIndexMoves) {
  TipCycle cycle;
  cycle.Next();
  EXPECT_EQ(cycle.TipIndex, 1);
  EXPECT_FALSE(cycle.Current());
  cycle.Previous();
  EXPECT_EQ(cycle.TipIndex, 0);
  cycle.Previous();
  // With no tips to wrap to, stepping back stops at 0 and does not go negative.
  EXPECT_EQ(cycle.TipIndex, 0);
  EXPECT_FALSE(cycle.Current());
}

TEST(TipCycleTest, AnIndexOutsideTheTipsShowsNothing) {
  TipCycle cycle;
  cycle.Append({QStringLiteral("a")});
  cycle.TipIndex = 5;
  EXPECT_FALSE(cycle.Current());
}

TEST(TipCycleTest, NotFoundMessageIsExact) {
  EXPECT_EQ(TipsNotFoundMessage(),
            QStringLiteral("That the TIPOFDAY.TXT file was not found? \r\n\r\nCreate a text file "
                           "named TIPOFDAY.TXT using NotePad with 1 tip per line. Then place it in "
                           "the same directory as the application. "));
}
