/*
 * Drives an options window through its public controls and compares three things: what the
 * controls show, what the shared Settings object holds, and what lands in the settings file. A
 * test usually sets fields in the settings first, then calls Load, because loading is where stored
 * values are turned into ticks and selections. Loading can also change the settings, since values
 * the window cannot show are replaced by ones it can. File checks read the saved lines back by
 * position, so they depend on the order in which the settings are written.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "options/ColorSwatches.h"
#include "options/Form5.h"
#include "platform/Controls.h"
#include "platform/TextFile.h"
#include "platform/Widgets.h"
#include "support/TestSupport.h"

namespace {
class Form5Test : public testing::Test {
 protected:
  // Runs after tests that have already closed the window too, so Unload has to accept a window
  // that is not loaded. The event pass lets queued work finish before the members are destroyed.
  void TearDown() override {
    form.Unload();
    ProcessEventsFor(0);
  }
  // A file that cannot be read comes back as an empty list. The tests therefore assert the line
  // count before they index into the result, so a failed save ends in a failed assertion instead
  // of an out-of-range access.
  QStringList FileLines() const {
    return ReadTextLines(SettingsFilePath(), 1 << 20).value_or(QStringList());
  }
  bool FileExists() const { return QFile::exists(SettingsFilePath()); }

  Settings s;  // the program would own them
  // Built from s, so it must stay declared after it: members are constructed in order and
  // destroyed in reverse, which keeps the settings alive for as long as the form.
  Form5 form{s};
};
}  // namespace

TEST_F(Form5Test, DefaultSettingsOpenWithoutWritingAnything) {
  form.Load();
  EXPECT_TRUE(form.Option2->isChecked());
  EXPECT_FALSE(form.Option1->isChecked());
  EXPECT_EQ(Value(form.Check2), 1);
  EXPECT_EQ(Value(form.Check4), 1);
  EXPECT_EQ(Value(form.Check1), 0);
  EXPECT_EQ(Value(form.Check3), 0);
  EXPECT_EQ(Value(form.Check5), 0);
  EXPECT_FALSE(Visible(form.Frame2));
  EXPECT_FALSE(FileExists());
  // Theme 1 goes with Option2 ticked, and screen size 4 goes with Check1 unticked.
  EXPECT_EQ(s.ThemeMode.Number(), 1);
  EXPECT_EQ(s.MovieScreenSize.Number(), 4);
  // The colour is decimal text with red in the lowest byte: 250 + 150 * 256 + 150 * 65536 =
  // 9869050, which is RGB(250, 150, 150), the swatch at index 2.
  EXPECT_EQ(s.FixedPlayColor, QStringLiteral("9869050"));
  EXPECT_TRUE(form.Swatches.at(2)->isChecked());
  EXPECT_EQ(form.Widget()->windowTitle(), QStringLiteral("Advanced Options"));
}

TEST_F(Form5Test, SaveSettingsOnRewritesTheFileOnOpening) {
  s.SaveSettings = 1;
  form.Load();
  EXPECT_EQ(Value(form.Check5), 1);
  const QStringList lines = FileLines();
  ASSERT_EQ(lines.size(), 179);
  // Index 17 counts from zero, so this is the eighteenth line. Numbers are stored with a space on
  // both sides.
  EXPECT_EQ(lines.at(17), QStringLiteral(" 1 "));
}

// The save box is the first the load sets: the file it writes holds the settings as they were,
// before the theme, the screen size and the colour have taken what the window shows.
TEST_F(Form5Test, OpeningWithSaveSettingsOnWritesTheSettingsAsTheyWere) {
  // The three values below are ones the window has no control state for, so the file can be told
  // apart from what the settings hold after loading.
  s.SaveSettings = 1;
  s.ThemeMode = 5;
  s.MovieScreenSize = 7;
  s.FixedPlayColor = QStringLiteral("123");
  form.Load();
  const QStringList lines = FileLines();
  ASSERT_EQ(lines.size(), 179);
  // Takes the lines at indexes 1, 2 and 3: theme, screen size and colour. The colour is a string
  // setting and has no spaces around it.
  EXPECT_EQ(lines.mid(1, 3),
            QStringList({QStringLiteral(" 5 "), QStringLiteral(" 7 "), QStringLiteral("123")}));
  // After the load the unknown values have been replaced: 5 became 0, 7 became 3 and "123" became
  // the colour of the last swatch.
  EXPECT_EQ(s.ThemeMode.Number(), 0);
  EXPECT_EQ(s.MovieScreenSize.Number(), 3);
  EXPECT_EQ(s.FixedPlayColor, QStringLiteral("65480"));
}

TEST_F(Form5Test, UntickingSaveSettingsWritesAFullFileWithTheSwitchOff) {
  s.SaveSettings = 1;
  form.Load();
  // Switching saving off must itself be saved; otherwise the file would still say 1 and the next
  // start would turn saving on again.
  SetValue(form.Check5, 0);
  EXPECT_EQ(s.SaveSettings.Number(), 0);
  const QStringList lines = FileLines();
  ASSERT_EQ(lines.size(), 179);
  EXPECT_EQ(lines.at(17), QStringLiteral(" 0 "));
}

TEST_F(Form5Test, AFailedSaveIsReportedAndTheWindowKeepsTheNewValue) {
  // A folder in the file's place cannot be replaced by the new file.
  ASSERT_TRUE(QDir(TestHome()).mkdir(QStringLiteral("save.vqx")));
  form.Load();
  SetValue(form.Check5, 1);
  EXPECT_EQ(CapturedTexts(), QStringList({QStringLiteral("The settings could not be saved.")}));
  EXPECT_TRUE(form.IsLoaded());
  // Neither the box nor the setting is rolled back when the write fails, so the two still agree
  // with each other.
  EXPECT_EQ(Value(form.Check5), 1);
  EXPECT_EQ(s.SaveSettings.Number(), 1);
}

TEST_F(Form5Test, StopColourChangeShowsTheSwatchesAndKeepsTheChosenColour) {
  form.Load();
  SetValue(form.Check3, 1);
  EXPECT_EQ(s.StopPlayColorCycle.Number(), 1);
  EXPECT_TRUE(Visible(form.Frame2));
  const std::array<long, 6> colours{RGB(100, 200, 100), RGB(150, 150, 250), RGB(250, 150, 150),
                                    RGB(200, 200, 100), RGB(255, 255, 255), RGB(200, 255, 0)};
  // The streamed index names the swatch in a failure message, as all six share one expectation.
  for (size_t i = 0; i < colours.size(); ++i)
    EXPECT_EQ(BackColor(form.Swatches.at(i)), colours.at(i)) << i;
  EXPECT_TRUE(form.Swatches.at(2)->isChecked());

  // Swatch 0 is RGB(100, 200, 100): 100 + 200 * 256 + 100 * 65536 = 6604900.
  form.Swatches.at(0)->click();
  EXPECT_EQ(s.FixedPlayColor, QStringLiteral("6604900"));
  // Hiding the swatches only clears the switch; the colour picked while they were shown stays
  // stored.
  SetValue(form.Check3, 0);
  EXPECT_FALSE(Visible(form.Frame2));
  EXPECT_EQ(s.StopPlayColorCycle.Number(), 0);
  EXPECT_EQ(s.FixedPlayColor, QStringLiteral("6604900"));
}

TEST_F(Form5Test, StoredColourCycleStopOpensWithTheSwatchesShown) {
  s.StopPlayColorCycle = 1;
  s.FixedPlayColor = QStringLiteral("16777215");
  form.Load();
  EXPECT_TRUE(Visible(form.Frame2));
  EXPECT_TRUE(form.Swatches.at(4)->isChecked());
  // 65480 is 200 + 255 * 256, the number form of RGB(200, 255, 0).
  EXPECT_EQ(BackColor(form.Swatches.at(5)), 65480);
}

TEST_F(Form5Test, EachSwatchStoresItsColourAsDecimalText) {
  form.Load();
  SetValue(form.Check3, 1);
  const std::array<const char*, 6> texts{"6604900", "16422550", "9869050",
                                         "6605000", "16777215", "65480"};
  // Swatch 2 is ticked when the window opens, so it comes last: every click in this order moves
  // the selection to a different button.
  for (size_t i : {5, 0, 1, 3, 4, 2}) {
    form.Swatches.at(i)->click();
    EXPECT_EQ(s.FixedPlayColor, QString::fromLatin1(texts.at(i))) << i;
    // Checks the whole group after each click, so a second button left ticked would be noticed.
    for (size_t j = 0; j < form.Swatches.size(); ++j)
      EXPECT_EQ(form.Swatches.at(j)->isChecked(), i == j);
  }
}

TEST_F(Form5Test, UnknownStoredColourBecomesTheLastSwatch) {
  // One text is a number that matches no swatch and the other is no number at all; both must end
  // at the same fallback.
  for (const char* stored : {"123", "not a colour"}) {
    s.FixedPlayColor = QString::fromLatin1(stored);
    form.Load();
    EXPECT_TRUE(form.Swatches.at(5)->isChecked()) << stored;
    EXPECT_EQ(s.FixedPlayColor, QStringLiteral("65480")) << stored;
    // The same form object is loaded again in the next round, so this round's window has to be
    // gone first.
    form.Unload();
    ProcessEventsFor(0);
  }
}

TEST_F(Form5Test, MovieScreenSizeOtherThanFourOpensTickedAndBecomesThree) {
  // Only a stored 4 leaves the box unticked. Any other number in the table ticks it and is
  // rewritten to 3, so 7 gives box 1 and size 3.
  const struct {
    double stored;
    int box;
    double after;
  } cases[] = {{3, 1, 3}, {7, 1, 3}, {0, 1, 3}, {4, 0, 4}};
  for (const auto& c : cases) {
    s.MovieScreenSize = c.stored;
    form.Load();
    EXPECT_EQ(Value(form.Check1), c.box) << c.stored;
    EXPECT_EQ(s.MovieScreenSize.Number(), c.after) << c.stored;
    form.Unload();
    ProcessEventsFor(0);
  }
}

TEST_F(Form5Test, ThemeFollowsTheSelectedButton) {
  s.ThemeMode = 0;
  form.Load();
  EXPECT_TRUE(form.Option1->isChecked());
  form.Option2->click();
  EXPECT_EQ(s.ThemeMode.Number(), 1);
  EXPECT_FALSE(form.Option1->isChecked());
  form.Option1->click();
  EXPECT_EQ(s.ThemeMode.Number(), 0);
}

TEST_F(Form5Test, AThemeOtherThanOneOpensOnTheSeparateButtons) {
  s.ThemeMode = 5;
  form.Load();
  EXPECT_TRUE(form.Option1->isChecked());
  // The stored number is brought in line with the ticked button: 5 opens on Option1 and becomes 0.
  EXPECT_EQ(s.ThemeMode.Number(), 0);
}

TEST_F(Form5Test, TitleBarAndScreenSizeBoxesStoreTheirValues) {
  form.Load();
  SetValue(form.Check2, 0);
  EXPECT_EQ(s.ScrollTitle.Number(), 0);
  SetValue(form.Check4, 0);
  EXPECT_EQ(s.ShowTimeInTitle.Number(), 0);
  SetValue(form.Check1, 1);
  EXPECT_EQ(s.MovieScreenSize.Number(), 3);
  SetValue(form.Check1, 0);
  EXPECT_EQ(s.MovieScreenSize.Number(), 4);
  SetValue(form.Check2, 1);
  EXPECT_EQ(s.ScrollTitle.Number(), 1);
  // The save switch is off by default, so these changes stay in memory.
  EXPECT_FALSE(FileExists());
}

TEST_F(Form5Test, CloseUnloadsTheWindow) {
  form.Load();
  form.Command1->click();
  EXPECT_FALSE(form.IsLoaded());
  // Loading after the button closed the window also shows that closing leaves the form reusable.
  form.Load();
  form.Widget()->close();  // the close box
  EXPECT_FALSE(form.IsLoaded());
}

// An unloaded window keeps no pointer to a control that is on its way out: a handler reached
// after the unload finds null, not a control about to be deleted.
TEST_F(Form5Test, UnloadingLeavesNoPointerToAControl) {
  form.Load();
  ASSERT_NE(form.Check5, nullptr);
  form.Unload();
  // Filled after the unload on purpose: the array copies the member pointers as they are now, so
  // copies taken earlier would still hold the old addresses.
  const QObject* controls[] = {form.Frame1, form.Option1, form.Option2, form.Frame4,
                               form.Check5, form.Frame3,  form.Check2,  form.Check4,
                               form.Check1, form.Check3,  form.Frame2,  form.Command1};
  for (const QObject* control : controls) EXPECT_EQ(control, nullptr);
  for (const auto* swatch : form.Swatches) EXPECT_EQ(swatch, nullptr);
  form.Load();  // and a new load makes them again
  EXPECT_NE(form.Check5, nullptr);
}
