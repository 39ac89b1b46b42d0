/*
 * Exercises the tip window against a real tips file in the test's home folder and a settings
 * store. Each test writes the file before loading, because loading reads it and shows the next
 * tip. The position lives in the form object and not in the window, so closing and loading again
 * moves on through the list. Modal tests queue a timer that inspects the window and presses OK
 * from inside ShowModal, which would otherwise not return. The last two tests go through the
 * program's startup.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTimer>

#include "app/Module1.h"
#include "app/SettingsFile.h"
#include "options/TipCycle.h"
#include "options/frmTip.h"
#include "platform/Controls.h"
#include "platform/Widgets.h"
#include "support/Form1Fixture.h"
#include "support/TestSupport.h"

namespace {
// Opened without text mode, so the bytes reach the file as given and the tests control the exact
// line endings. A failed assertion leaves only this helper; the test itself goes on.
void WriteTips(const QByteArray& content) {
  QFile f(QDir(TestHome()).filePath(QStringLiteral("TIPOFDAY.TXT")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

// The store is closed on return, so the value is written before the window reads it.
void SetStoreSwitch(const QString& value) {
  QSettings store(QStringLiteral("QUARVELINE"), QStringLiteral("quarveline"));
  store.setValue(QStringLiteral("Options/Show Tips at Startup"), value);
}

class frmTipTest : public testing::Test {
 protected:
  void TearDown() override {
    tip.Unload();
    ProcessEventsFor(0);
  }
  // Needs a loaded window, as it reads the label directly.
  QString Shown() const { return tip.lblTipText->text(); }
  // Closes through the OK button and loads the same object again, so the tip position carries
  // over.
  void Reopen() {
    tip.cmdOK->click();
    ASSERT_FALSE(tip.IsLoaded());
    ProcessEventsFor(0);
    tip.Load();
    ASSERT_TRUE(tip.IsLoaded());
  }

  Settings settings;  // the program would own them
  // Takes a reference to settings, so it has to be declared after it.
  frmTip tip{settings};
};
}  // namespace

TEST_F(frmTipTest, StepsThroughTheTipsBothWays) {
  WriteTips("a\r\nb\r\nc\r\n");
  tip.Load();
  EXPECT_EQ(tip.Widget()->windowTitle(), QStringLiteral("Tip of the Day"));
  EXPECT_EQ(Shown(), QStringLiteral("a"));
  QStringList seen;
  for (int i = 0; i < 3; ++i) {
    tip.cmdNextTip->click();
    seen << Shown();
  }
  EXPECT_EQ(seen, QStringList({QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
  // The third step wrapped to "a", so one step back wraps to the last tip.
  tip.Command1->click();
  EXPECT_EQ(Shown(), QStringLiteral("c"));
}

TEST_F(frmTipTest, ReopeningInTheSameRunContinuesAfterTheTipShown) {
  WriteTips("a\r\nb\r\nc\r\n");
  tip.Load();
  tip.cmdNextTip->click();
  ASSERT_EQ(Shown(), QStringLiteral("b"));
  Reopen();
  EXPECT_EQ(Shown(), QStringLiteral("c"));
  Reopen();
  EXPECT_EQ(Shown(), QStringLiteral("a"));
}

TEST_F(frmTipTest, AnEmptyLineIsATip) {
  WriteTips("a\r\n\r\nc\r\n");
  tip.Load();
  tip.cmdNextTip->click();
  EXPECT_EQ(Shown(), QString());
  // An empty label alone could also mean that no tip was found; the index shows that the second
  // tip is the one on display.
  EXPECT_EQ(tip.tips.TipIndex, 2);
  tip.cmdNextTip->click();
  EXPECT_EQ(Shown(), QStringLiteral("c"));
}

TEST_F(frmTipTest, LinesEndedByLoneLineFeedsAreTipsToo) {
  WriteTips("first\nsecond\n");
  tip.Load();
  tip.cmdNextTip->click();
  EXPECT_EQ(Shown(), QStringLiteral("second"));
}

TEST_F(frmTipTest, WithoutTheFileTheNotFoundMessageStaysWhateverIsClicked) {
  tip.Load();
  EXPECT_EQ(Shown(), TipsNotFoundMessage());
  EXPECT_TRUE(
      Shown().startsWith(QStringLiteral("That the TIPOFDAY.TXT file was not found? \r\n\r\n")));
  tip.cmdNextTip->click();
  // The failed load left the index at 0, so the first click gives 1. Two steps back then give 0
  // and stay there.
  EXPECT_EQ(tip.tips.TipIndex, 1);
  tip.Command1->click();
  tip.Command1->click();
  EXPECT_EQ(tip.tips.TipIndex, 0);
  EXPECT_EQ(Shown(), TipsNotFoundMessage());
}

TEST_F(frmTipTest, AnEmptyFileLeavesTheTextEmpty) {
  WriteTips("");
  tip.Load();
  // A file without lines was still found, so the message about a missing file must not appear.
  EXPECT_EQ(Shown(), QString());
  tip.cmdNextTip->click();
  EXPECT_EQ(Shown(), QString());
}

TEST_F(frmTipTest, LoadTipsRefusesAnEmptyPathAndMissingFiles) {
  tip.Load();
  // Refused loads must leave the position as it was, so it is remembered before the three
  // attempts.
  const int index = tip.tips.TipIndex;
  EXPECT_FALSE(tip.LoadTips(QString()));
  EXPECT_FALSE(tip.LoadTips(QDir(TestHome()).filePath(QStringLiteral("none.txt"))));
  EXPECT_FALSE(tip.LoadTips(TestHome()));  // a folder is no tips file
  EXPECT_EQ(tip.tips.TipIndex, index);
  EXPECT_TRUE(tip.tips.TipLines.isEmpty());
}

TEST_F(frmTipTest, ASpecialOrOversizedTipsFileShowsTheNotFoundMessage) {
  for (const SpecialFileCase& c : kSpecialFiles) {
    SCOPED_TRACE(c.name);
    MakeSpecialFile(c.kind, QDir(TestHome()).filePath(QStringLiteral("TIPOFDAY.TXT")));
    tip.Load();
    EXPECT_EQ(Shown(), TipsNotFoundMessage());
    EXPECT_TRUE(tip.tips.TipLines.isEmpty());
    tip.Unload();
  }
}

TEST_F(frmTipTest, TheBoxShowsAndStoresTheStartupSwitch) {
  WriteTips("a\r\n");
  settings.ShowTipsAtStartup = 1;
  tip.Load();
  EXPECT_EQ(Value(tip.Check1), 1);
  EXPECT_EQ(settings.ShowTipsAtStartup.Number(), 1);
  SetValue(tip.Check1, 0);
  EXPECT_EQ(settings.ShowTipsAtStartup.Number(), 0);
  EXPECT_FALSE(QFile::exists(SettingsFilePath()));  // written only when the program ends
  Reopen();
  EXPECT_EQ(Value(tip.Check1), 0);
  tip.Check1->click();
  EXPECT_EQ(settings.ShowTipsAtStartup.Number(), 1);
}

// Only text that reads as zero, with or without spaces around it, keeps the window closed. Other
// numbers and text that is no number let it show.
TEST_F(frmTipTest, TheStoreSwitchDecidesWhetherTheWindowShows) {
  WriteTips("a\r\n");
  const struct {
    const char* stored;
    bool shows;
  } cases[] = {{"0", false}, {" 0 ", false}, {"1", true}, {"5", true}, {"no", true}};
  for (const auto& c : cases) {
    SetStoreSwitch(QString::fromLatin1(c.stored));
    bool sawIt = false;
    QObject watch;  // a timer left over from this case must not reach the next one
    // Fires inside the modal loop when the window opens. If ShowModal returns at once, the event
    // pass after it runs the timer, which then finds no window.
    QTimer::singleShot(0, &watch, [&] {
      sawIt = tip.IsLoaded() && tip.Widget()->isVisible();
      // Without this click ShowModal would wait for a user.
      if (tip.IsLoaded()) tip.cmdOK->click();
    });
    tip.ShowModal();  // returns at once when the window closed itself
    ProcessEventsFor(0);
    EXPECT_EQ(sawIt, c.shows) << c.stored;
    EXPECT_FALSE(tip.IsLoaded()) << c.stored;
  }
}

TEST_F(frmTipTest, TheButtonOpensItModallyAndWaitsForOk) {
  WriteTips("a\r\nb\r\n");
  bool modal = false;
  QString shown;
  QObject timerScope;  // a timer left over must not outlive this scope
  QTimer::singleShot(0, &timerScope, [&] {
    if (!tip.IsLoaded()) return;
    // Results are copied out here because the window and its label are gone once ShowModal
    // returns.
    modal = tip.Widget()->isModal() && tip.Widget()->isVisible();
    shown = Shown();
    tip.cmdOK->click();
  });
  tip.ShowModal();
  EXPECT_TRUE(modal);
  EXPECT_EQ(shown, QStringLiteral("a"));
  EXPECT_FALSE(tip.IsLoaded());
}

namespace {
// Adds nothing to its base; it gives the startup tests a suite name of their own.
class TipAtStartupTest : public Form1Test {};
}  // namespace

TEST_F(TipAtStartupTest, TheTipShowsModallyBeforeTheMainWindow) {
  WriteTips("first tip\r\n");
  Settings saved;
  saved.ShowTipsAtStartup = 1;
  // The switch must be in the file before the program starts, which is also why LoadForm is told
  // below not to put an empty settings file in place.
  ASSERT_TRUE(WriteSettingsFile(saved));
  frmTip& tip = program->TipWindow();
  bool tipShown = false;
  bool mainHidden = false;
  QString text;
  QObject timerScope;  // a timer left over must not outlive this scope
  QTimer::singleShot(0, &timerScope, [&] {
    if (!tip.IsLoaded()) return;
    tipShown = tip.Widget()->isVisible() && tip.Widget()->isModal();
    // Requires the main window to exist already but still be hidden, which pins the order of the
    // two.
    mainHidden = form && form->Widget() && !form->Widget()->isVisible();
    text = tip.lblTipText->text();
    tip.cmdOK->click();
  });
  LoadForm({}, /*emptySettingsFile=*/false);
  EXPECT_TRUE(tipShown);
  EXPECT_TRUE(mainHidden);
  EXPECT_EQ(text, QStringLiteral("first tip"));
  EXPECT_FALSE(tip.IsLoaded());
  EXPECT_TRUE(CapturedTexts().isEmpty());
}

TEST_F(TipAtStartupTest, NoTipWhenTheSettingIsOff) {
  WriteTips("first tip\r\n");
  bool opened = false;
  QObject timerScope;  // a timer left over must not outlive this scope
  QTimer::singleShot(0, &timerScope, [&] {
    opened = program->TipWindow().IsLoaded();
    // Closes a tip that opened by mistake, so the test fails on the flag instead of hanging in the
    // modal loop.
    program->TipWindow().Unload();
  });
  LoadForm();
  // Gives the timer a chance to run if loading did not process events.
  ProcessEventsFor(0);
  EXPECT_FALSE(opened);
}
