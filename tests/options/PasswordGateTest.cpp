/*
 * Checks a code gate that watches keys as they are typed into a text box. Each key passes through
 * two steps that share one GateBox: GateKeyPress puts the key in front of the text and compares
 * the result with a prepared text, then TextBoxKey applies the box's own editing at the caret.
 * Because both steps add the character, the text to compare with is a reversed, mostly doubled
 * form of the code, which CompareTextFor derives. The last test covers how the code and its
 * compare text are read from the settings store.
 */
#include <gtest/gtest.h>

#include <QSettings>

#include "options/PasswordGate.h"

namespace {
// Types each character of code into the box as one key: the window's rule, then the box's own.
bool TypeCode(GateBox& box, const QString& code, const QString& compareText) {
  for (QChar c : code) {
    // The gate must see the key before the box does, since it compares the text at that moment.
    // Typing stops at the first unlock, so any characters left over are not sent.
    if (GateKeyPress(box, c.unicode(), compareText)) return true;
    TextBoxKey(box, c.unicode());
  }
  return false;
}
}  // namespace

TEST(PasswordGateTest, TypingTheCodeIntoTheEmptyBoxUnlocksOnTheLastKeyOnly) {
  // Covers a mixed word, a single key, a repeated key, case with a space and punctuation, and
  // characters outside ASCII.
  for (const QString& code : {QStringLiteral("open4"), QStringLiteral("x"), QStringLiteral("aa"),
                              QStringLiteral("Zz 9!"), QStringLiteral("ééü")}) {
    SCOPED_TRACE(code.toStdString());
    const QString compare = CompareTextFor(code);
    GateBox box;
    // Stops one short of the end, so every key but the last is asserted not to unlock. For a
    // one-character code the loop does not run.
    for (qsizetype i = 0; i + 1 < code.size(); ++i) {
      ASSERT_FALSE(GateKeyPress(box, code.at(i).unicode(), compare));
      TextBoxKey(box, code.at(i).unicode());
    }
    EXPECT_TRUE(GateKeyPress(box, code.back().unicode(), compare));
  }
}

TEST(PasswordGateTest, CompareTextPutsEachKeyInFrontAndTheBoxInsertsAtTheStart) {
  EXPECT_EQ(CompareTextFor(QStringLiteral("open4")), QStringLiteral("4nneeppoo"));
  // Typing "ab": the gate makes "a", which does not match, and the box inserts its own to give
  // "aa". The gate then puts "b" in front, giving "baa", and that matches before the box can add a
  // second "b".
  EXPECT_EQ(CompareTextFor(QStringLiteral("ab")), QStringLiteral("baa"));
  EXPECT_EQ(CompareTextFor(QStringLiteral("q")), QStringLiteral("q"));
  EXPECT_EQ(CompareTextFor(QString()), QString());
}

TEST(PasswordGateTest, WrongOrCaseChangedCodeDoesNotUnlock) {
  const QString compare = CompareTextFor(QStringLiteral("open4"));
  // Covers a change of case, a missing last key, an extra key in front, and the compare text
  // itself typed as if it were the code.
  for (const QString& typed : {QStringLiteral("Open4"), QStringLiteral("open"),
                               QStringLiteral("xopen4"), QStringLiteral("4nneeppoo")}) {
    GateBox box;
    EXPECT_FALSE(TypeCode(box, typed, compare)) << typed.toStdString();
  }
}

TEST(PasswordGateTest, TheCodeUnlocksOnlyFromAnEmptyBox) {
  const QString compare = CompareTextFor(QStringLiteral("open4"));
  // The leftover "z" stays at the end of the text, so the last key gives "4nneeppooz" and not
  // "4nneeppoo".
  GateBox box{QStringLiteral("z"), 1};
  EXPECT_FALSE(TypeCode(box, QStringLiteral("open4"), compare));
}

TEST(PasswordGateTest, EnterClearsNonMatchingText) {
  GateBox box{QStringLiteral("abc"), 3};
  EXPECT_FALSE(GateKeyPress(box, kEnterKey, QStringLiteral("secret")));
  EXPECT_EQ(box.text, QString());
  // The box's own handling of Enter adds no character, so the cleared box stays empty.
  TextBoxKey(box, kEnterKey);
  EXPECT_EQ(box.text, QString());
}

TEST(PasswordGateTest, EnterThatCompletesTheCompareTextUnlocks) {
  GateBox box{QStringLiteral("ab"), 0};
  // Enter in front of "ab" gives "\rab". The comparison has to come before the clearing, or this
  // text could not match.
  EXPECT_TRUE(GateKeyPress(box, kEnterKey, QStringLiteral("\rab")));
}

TEST(PasswordGateTest, BackspaceGoesInFrontThenTheBoxDeletesBeforeTheCaret) {
  GateBox box{QStringLiteral("xy"), 2};
  EXPECT_FALSE(GateKeyPress(box, kBackspaceKey, QStringLiteral("secret")));
  // The gate treats backspace like any other key and puts its character in front. The caret then
  // stands at 0, which is why the box's own step finds nothing to delete.
  EXPECT_EQ(box.text, QStringLiteral("\bxy"));
  EXPECT_EQ(box.caret, 0);
  TextBoxKey(box, kBackspaceKey);  // nothing before the caret
  EXPECT_EQ(box.text, QStringLiteral("\bxy"));

  GateBox middle{QStringLiteral("xyz"), 2};
  TextBoxKey(middle, kBackspaceKey);
  // With the caret at 2 in "xyz" the character before it is "y"; it goes and the caret moves back
  // to 1.
  EXPECT_EQ(middle.text, QStringLiteral("xz"));
  EXPECT_EQ(middle.caret, 1);
}

TEST(PasswordGateTest, HintHasTheCodeBetweenTheTwoTexts) {
  const QString hint = GateHintText(QStringLiteral("open4"));
  EXPECT_EQ(hint, QString(9, QLatin1Char(' ')) + QStringLiteral("Password is open4") +
                      QString(68, QLatin1Char(' ')) +
                      QStringLiteral(
                          "This has been intensionally put so that you don't change the advanced "
                          "settings too often."));
}

// A stored compare text counts only beside a stored code, and an empty string counts as not
// stored. In all other cases the compare text is derived from the code in use.
TEST(PasswordGateTest, TheHintedCodeUnlocksUnlessTheStoreHoldsBothValues) {
  struct Case {
    const char* name;
    const char* code;         // nullptr: not stored
    const char* compareText;  // nullptr: not stored
    QString wantCode;
    QString wantCompare;
  };
  const QString defaultCode = DefaultAccessCode();
  const Case cases[] = {
      {"neither", nullptr, nullptr, defaultCode, CompareTextFor(defaultCode)},
      {"code only", "mine", nullptr, QStringLiteral("mine"),
       CompareTextFor(QStringLiteral("mine"))},
      {"compare text only", nullptr, "raw", defaultCode, CompareTextFor(defaultCode)},
      {"both", "mine", "raw", QStringLiteral("mine"), QStringLiteral("raw")},
      {"empty code beside a compare text", "", "raw", defaultCode, CompareTextFor(defaultCode)},
      {"empty compare text", "mine", "", QStringLiteral("mine"),
       CompareTextFor(QStringLiteral("mine"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The inner block ends the store's life before the configuration is read, so the values have
      // been written out by then.
      QSettings store(QStringLiteral("QUARVELINE"), QStringLiteral("quarveline"));
      // Removes what the previous case stored; a case with nullptr relies on the key being absent.
      store.clear();
      if (c.code) store.setValue(QStringLiteral("Password/AccessCode"), QString::fromUtf8(c.code));
      if (c.compareText)
        store.setValue(QStringLiteral("Password/AccessCompareText"),
                       QString::fromUtf8(c.compareText));
    }
    const GateConfig config = ReadGateConfig();
    EXPECT_EQ(config.accessCode, c.wantCode);
    EXPECT_EQ(config.accessCompareText, c.wantCompare);
    // Where the pair is derived, the code in the hint opens the gate from an empty box.
    if (!(c.code && *c.code && c.compareText && *c.compareText)) {
      GateBox box;
      EXPECT_TRUE(TypeCode(box, config.accessCode, config.accessCompareText));
    }
  }
}
