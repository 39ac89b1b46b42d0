/*
 * Pins down how a setting's number is written, parsed, kept and rounded. A SettingValue has a
 * number and, when it came from a file, the text it was read as; that text is what gets written
 * back until code assigns a new number. The static NumberForm and ParseNumber are checked first,
 * then the values built on text and the rounding to int.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <climits>
#include <clocale>
#include <cmath>
#include <limits>

#include "app/SettingValue.h"

TEST(SettingValue, NumberFormHasASignPositionAndATrailingSpace) {
  // The first character is the sign position: a space from zero up, a minus below. Negative zero
  // counts as zero, so it gives " 0 " and not "-0 ".
  const struct {
    double number;
    const char* form;
  } cases[] = {
      {0, " 0 "},    {1, " 1 "},     {-5, "-5 "},         {13172660, " 13172660 "},
      {-0.0, " 0 "}, {300, " 300 "}, {-32768, "-32768 "}, {2147483647, " 2147483647 "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SettingValue::NumberForm(c.number), QString::fromUtf8(c.form)) << c.number;
}

// Spaces and tabs around a number are ignored but not inside it, so "1 2" and "- 1" fail. 1e400 is
// too large for a double and fails too, instead of being taken as infinity.
TEST(SettingValue, ParsesNumbersWithSpacesAroundAndRejectsTheRest) {
  const struct {
    const char* text;
    bool ok;
    double number;
  } cases[] = {
      {" 1 ", true, 1},   {"1", true, 1},      {"   -5   ", true, -5},
      {"\t2\t", true, 2}, {"+3", true, 3},     {" 13172660 ", true, 13172660},
      {"2.5", true, 2.5}, {"1e3", true, 1000}, {"", false, 0},
      {"   ", false, 0},  {"abc", false, 0},   {"1x", false, 0},
      {"1 2", false, 0},  {"- 1", false, 0},   {"nan", false, 0},
      {"inf", false, 0},  {"-inf", false, 0},  {"1e400", false, 0},
      {"0x10", false, 0}, {"1,5", false, 0},
  };
  for (const auto& c : cases) {
    // No row expects -99, so it shows whether a failed parse wrote to the result.
    double number = -99;
    EXPECT_EQ(SettingValue::ParseNumber(QString::fromLatin1(c.text), &number), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(number, c.number) << c.text;
    } else {
      EXPECT_EQ(number, -99) << c.text << ": a failed parse must not touch the result";
    }
  }
}

// The settings file is the old program's, whatever the user's locale: a German or Arabic desktop
// must neither write "0,5" nor read "0.5" as something else. Both the C library's locale and Qt's
// default are set to the user's here, as a program that forgot to reset them would have them.
TEST(SettingValue, NumbersAreWrittenAndReadTheSameInEveryLocale) {
  const QLocale qtDefault;
  for (const char* name : {"de_DE.UTF-8", "ar_EG.UTF-8", "en_US.UTF-8"}) {
    SCOPED_TRACE(name);
    if (!std::setlocale(LC_ALL, name)) continue;  // the test main checked the run's own locale
    // left(5) cuts "de_DE.UTF-8" down to "de_DE", the language and country that QLocale needs.
    QLocale::setDefault(QLocale(QString::fromLatin1(name).left(5)));
    EXPECT_EQ(SettingValue::NumberForm(0.5), QStringLiteral(" 0.5 "));
    EXPECT_EQ(SettingValue::NumberForm(-1250000), QStringLiteral("-1250000 "));
    double parsed = 0;
    ASSERT_TRUE(SettingValue::ParseNumber(QStringLiteral(" 0.5 "), &parsed));
    EXPECT_EQ(parsed, 0.5);
    // A German user writes one half and 1250000 this way; both forms must fail even under that
    // user's locale.
    EXPECT_FALSE(SettingValue::ParseNumber(QStringLiteral("0,5"), &parsed));
    EXPECT_FALSE(SettingValue::ParseNumber(QStringLiteral("1.250.000"), &parsed));
  }
  // Both locales belong to the whole process, so they are put back before other tests run.
  std::setlocale(LC_ALL, "");
  QLocale::setDefault(qtDefault);
}

TEST(SettingValue, ParseRejectsAnEmbeddedNul) {
  double number = -99;
  // The length 2 is passed because a plain C string would end at the NUL and leave a valid "1".
  EXPECT_FALSE(SettingValue::ParseNumber(QString::fromLatin1("1\0", 2), &number));
  // The literal is split so that the 1 does not become part of the octal escape \01.
  EXPECT_FALSE(SettingValue::ParseNumber(QString::fromLatin1("\0"
                                                             "1",
                                                             2),
                                         &number));
}

TEST(SettingValue, TextReadIsKeptUntilCodeAssignsANumber) {
  SettingValue v = SettingValue::FromText(QStringLiteral("  7"), 1);
  EXPECT_TRUE(v.IsText());
  EXPECT_EQ(v.Number(), 7);
  EXPECT_EQ(v.Text(), QStringLiteral("  7"));

  v.TakeAs(3);  // taken as another number, still written as read
  EXPECT_TRUE(v.IsText());
  EXPECT_EQ(v.Number(), 3);
  EXPECT_EQ(v.Text(), QStringLiteral("  7"));

  v = 4;
  EXPECT_FALSE(v.IsText());
  EXPECT_EQ(v.Text(), QStringLiteral(" 4 "));
}

TEST(SettingValue, TextThatIsNoNumberIsTakenAsTheFallback) {
  const SettingValue v = SettingValue::FromText(QStringLiteral("yes"), 300);
  EXPECT_EQ(v.Number(), 300);
  EXPECT_TRUE(v == 300);
  EXPECT_EQ(v.Text(), QStringLiteral("yes"));
  const SettingValue empty = SettingValue::FromText(QString(), 1);
  EXPECT_EQ(empty.Number(), 1);
  EXPECT_EQ(empty.Text(), QStringLiteral(""));
}

// Halves go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. Finite numbers too
// large for an int stop at its ends, but NaN and infinity give 0.
TEST(SettingValue, IntRoundsHalfToEvenAndStaysInsideTheIntRange) {
  const struct {
    double number;
    int expected;
  } cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {-2.5, -2},
      {2.4, 2},
      {-0.6, -1},
      {1e20, INT_MAX},
      {-1e20, INT_MIN},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::infinity(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SettingValue(c.number).Int(), c.expected) << c.number;
}
