/*
 * Checks which controls of the main window are on screen after button clicks, theme activation,
 * timer ticks and file starts. A test sets ThemeMode, shows the window, clicks, and then compares
 * sets of control names, so a control that appears or vanishes unexpectedly fails the comparison
 * by name. Next to visibility the tests read State(), because the buttons act on stored flags that
 * may differ from what the screen shows, and the fake engine, to prove that hiding a control does
 * not disturb playback. The theme has to be chosen before the window is shown, and playback is
 * started only after that.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/PictureBox.h"
#include "platform/SymbolLabel.h"
#include "platform/Widgets.h"
#include "playback/MediaPlayer1.h"
#include "skins/Form2.h"
#include "support/Form1Fixture.h"

namespace {

// The controls that the panel button shows and hides together. Check2, the box that switches the
// playlist on, belongs to the set because hiding the panel hides it too, although it is on screen
// before the panel is first opened.
const Names kPlaylistPanel = {"Check2", "Command6", "Command9", "Label1",    "Command7", "List1",
                              "Check3", "Label5",   "Label6",   "Command17", "Command18"};

// Shared base of the tests here: a form that is loaded but not yet shown, browsing a temporary
// folder with one playable file.
class PanelsTest : public Form1Test {
 protected:
  // The file is written before the form browses the folder, so the list finds it. The last check
  // proves that a.wav is already selected, which StartPlaying relies on. A fatal failure here
  // keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(media.isValid());
    WriteWav(media.filePath(QStringLiteral("a.wav")), 0.2);
    LoadForm();
    ASSERT_TRUE(form->Dir1->SetPath(media.path()));
    ASSERT_EQ(form->File1->FileName(), QStringLiteral("a.wav"));
  }

  // Opens the window under a theme: its first activation applies it.
  void ShowWithTheme(int themeMode) {
    State().settings.ThemeMode = themeMode;
    ShowForm();
  }

  // A file started from the browser, which the engine is now playing.
  void StartPlaying() {
    form->File1_DblClick();
    ASSERT_EQ(State().playback.PlayerShown, 1);
    // The fake engine does not reach this state by itself; the tests set it by hand so that the
    // next tick sees a file playing.
    engine.state = MediaEngine::Playing;
  }

  std::vector<std::pair<std::string, QWidget*>> Controls() const { return ControlsByName(*form); }
  Names AllNames() const { return ControlNames(*form, /*visibleOnly=*/false); }
  Names VisibleNames() const { return ControlNames(*form, /*visibleOnly=*/true); }
  // Walks the real controls, not the given names, so a name without a control never shows up in
  // the result. Comparing the result with the full set therefore also proves that each name
  // exists, while comparing it with an empty set does not.
  Names HiddenAmong(const Names& names) const {
    Names hidden;
    for (const auto& [name, w] : Controls())
      if (names.count(name) && !Visible(w)) hidden.insert(name);
    return hidden;
  }
  // Takes the first set by value, so kPlaylistPanel and other arguments stay unchanged.
  static Names Without(Names names, const Names& removed) {
    for (const auto& n : removed) names.erase(n);
    return names;
  }

  QTemporaryDir media;
};

// ---- the four narrow buttons (separate-buttons theme) ----

struct BrowserButton {
  const char* name;
  // The controls are looked up through functions because the parameter table is built before any
  // form exists; each test passes in its own form.
  std::function<QPushButton*(Form1&)> button;
  std::function<QWidget*(Form1&)> list;
  std::function<QWidget*(Form1&)> otherList;
};
// Lets GoogleTest print a failing parameter by its name, since the function members have no
// readable form.
void PrintTo(const BrowserButton& b, std::ostream* os) { *os << b.name; }

class BrowserButtonTest : public PanelsTest, public testing::WithParamInterface<BrowserButton> {};

// The clicks go shown, hidden, shown, and the last step hides the list behind the button's back.
// That it still comes back shows that the click goes by the list's real visibility, not by a
// remembered flag.
TEST_P(BrowserButtonTest, EachClickFlipsItsListAndLeavesTheOtherAlone) {
  const BrowserButton& b = GetParam();
  ShowWithTheme(0);
  QWidget* list = b.list(*form);
  QWidget* other = b.otherList(*form);
  ASSERT_TRUE(Visible(list));
  b.button(*form)->click();
  EXPECT_FALSE(Visible(list));
  EXPECT_TRUE(Visible(other));
  b.button(*form)->click();
  EXPECT_TRUE(Visible(list));
  // Hidden some other way, it is shown by the next click.
  list->hide();
  b.button(*form)->click();
  EXPECT_TRUE(Visible(list));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, BrowserButtonTest,
    testing::Values(BrowserButton{"FolderListButton", [](Form1& f) { return f.Command3; },
                                  [](Form1& f) -> QWidget* { return f.Dir1; },
                                  [](Form1& f) -> QWidget* { return f.File1; }},
                    BrowserButton{"FileListButton", [](Form1& f) { return f.Command4; },
                                  [](Form1& f) -> QWidget* { return f.File1; },
                                  [](Form1& f) -> QWidget* { return f.Dir1; }}),
    [](const testing::TestParamInfo<BrowserButton>& row) { return std::string(row.param.name); });

TEST_F(PanelsTest, PlaylistButtonShowsTheWholePanelThenHidesItWithTheEnableBox) {
  ShowWithTheme(0);
  // Before the first click only the enable box of the panel is on screen.
  ASSERT_EQ(HiddenAmong(kPlaylistPanel), Without(kPlaylistPanel, {"Check2"}));
  // Both values are kept as they were before the click, so the later checks prove that opening the
  // panel changes neither, whatever they started at.
  const int stopped = State().playback.PlaybackStopped;
  const int armed = State().playlist.PlaylistAdvanceArmed;

  form->Command8->click();
  EXPECT_EQ(HiddenAmong(kPlaylistPanel), Names{});
  EXPECT_EQ(State().playback.PlaylistPanelShown, 1);
  // Showing the panel does not switch the playlist on.
  EXPECT_FALSE(form->List1->isEnabled());
  EXPECT_EQ(Value(form->Check2), 0);
  EXPECT_EQ(State().playback.PlaybackStopped, stopped);
  EXPECT_EQ(State().playlist.PlaylistAdvanceArmed, armed);

  // Flag and screen agree now, so the second click hides all eleven names, including Check2, which
  // had been visible before the panel was opened.
  form->Command8->click();
  EXPECT_EQ(HiddenAmong(kPlaylistPanel), kPlaylistPanel);
  EXPECT_EQ(State().playback.PlaylistPanelShown, 0);

  form->Command8->click();
  EXPECT_EQ(HiddenAmong(kPlaylistPanel), Names{});
}

TEST_F(PanelsTest, HidingThePanelLeavesAPlaylistThatIsOnPlaying) {
  ShowWithTheme(0);
  // Switching the playlist on shows the panel without touching the button's own flag.
  SetValue(form->Check2, 1);
  ASSERT_TRUE(form->List1->isEnabled());
  form->Command8->click();  // the button's state starts at "hidden": this click shows
  EXPECT_EQ(HiddenAmong(kPlaylistPanel), Names{});
  form->Command8->click();
  EXPECT_EQ(HiddenAmong(kPlaylistPanel), kPlaylistPanel);
  EXPECT_EQ(Value(form->Check2), 1);
  EXPECT_TRUE(form->List1->isEnabled());
  EXPECT_EQ(State().playback.PlaybackStopped, 0);
}

TEST_F(PanelsTest, PlayerButtonHidesPictureAndStopWhilePlaybackGoesOn) {
  ShowWithTheme(0);
  StartPlaying();
  // Copy of the addresses handed to the engine so far. An unchanged list at the end proves that
  // hiding did not start the file again.
  const QStringList targets = engine.urlsSet;
  // Check5 is shown or hidden by the tick and not by the click, so a tick has to run before each
  // check on it.
  Tick();
  ASSERT_TRUE(Visible(form->Check5));

  form->Command5->click();
  EXPECT_FALSE(Visible(form->MediaPlayer1));
  EXPECT_FALSE(Visible(form->Command10));
  EXPECT_EQ(State().playback.PlayerShown, 0);
  Tick();
  EXPECT_FALSE(Visible(form->Check5));  // the tick follows the hidden player at once
  Tick(5);
  EXPECT_EQ(engine.stopCalls, 0);
  EXPECT_EQ(engine.playState(), MediaEngine::Playing);
  EXPECT_EQ(engine.urlsSet, targets);
  EXPECT_EQ(State().playback.PlaybackStopped, 0);

  form->Command5->click();
  EXPECT_TRUE(Visible(form->MediaPlayer1));
  EXPECT_TRUE(Visible(form->Command10));
  EXPECT_EQ(State().playback.PlayerShown, 1);
  Tick();
  EXPECT_TRUE(Visible(form->Check5));
  EXPECT_EQ(engine.stopCalls, 0);
}

// Flag and screen disagree at the start: PlayerShown is 0 while the picture is visible. The first
// click takes the flag from 0 to 1 and leaves the picture as it is; only the second, from 1 to 0,
// hides it.
TEST_F(PanelsTest, BeforeAnythingPlayedTheFirstPlayerClickOnlyTakesTheStateToShown) {
  ShowWithTheme(0);
  ASSERT_EQ(State().playback.PlayerShown, 0);
  ASSERT_TRUE(Visible(form->MediaPlayer1));
  form->Command5->click();
  EXPECT_TRUE(Visible(form->MediaPlayer1));
  EXPECT_TRUE(Visible(form->Command10));  // STOP comes with the player
  EXPECT_EQ(State().playback.PlayerShown, 1);
  form->Command5->click();
  EXPECT_FALSE(Visible(form->MediaPlayer1));
  EXPECT_FALSE(Visible(form->Command10));
}

struct FileStart {
  const char* name;
  // One way of starting the selected file, run against the form of the current test.
  std::function<void(Form1&)> start;
};
void PrintTo(const FileStart& s, std::ostream* os) { *os << s.name; }

class FileStartTest : public PanelsTest, public testing::WithParamInterface<FileStart> {};

// The player is hidden through its button first, so both the picture and PlayerShown must be
// brought back by the start itself.
TEST_P(FileStartTest, StartingAFileShowsTheHiddenPlayerAgain) {
  ShowWithTheme(0);
  StartPlaying();
  form->Command5->click();
  ASSERT_FALSE(Visible(form->MediaPlayer1));
  ASSERT_EQ(State().playback.PlayerShown, 0);

  GetParam().start(*form);
  EXPECT_TRUE(Visible(form->MediaPlayer1));
  EXPECT_TRUE(Visible(form->Command10));
  EXPECT_EQ(State().playback.PlayerShown, 1);
  // The button's state agrees with the screen again: the next click hides.
  form->Command5->click();
  EXPECT_FALSE(Visible(form->MediaPlayer1));
}

// Key code 13 is Enter. All three ways start a.wav, which is still selected from SetUp.
INSTANTIATE_TEST_SUITE_P(
    Starts, FileStartTest,
    testing::Values(FileStart{"DoubleClick", [](Form1& f) { f.File1_DblClick(); }},
                    FileStart{"Enter", [](Form1& f) { f.File1_KeyPress(13); }},
                    FileStart{"Play", [](Form1& f) { f.Command1->click(); }}),
    [](const testing::TestParamInfo<FileStart>& row) { return std::string(row.param.name); });

// ---- the picture viewer (picture-viewer theme) ----

TEST_F(PanelsTest, ViewerOnShowsOnlyTheSwitchChangeSkinAndTheBackground) {
  ShowWithTheme(1);
  StartPlaying();
  form->Check4->click();
  ASSERT_EQ(Value(form->Check4), 1);
  // The exact set is compared, so any further control left visible fails the test as well.
  EXPECT_EQ(VisibleNames(), (Names{"Check4", "Command2", "Image1"}));
  EXPECT_EQ(form->Check4->text(), QStringLiteral("Show Media Player"));
  // Change Skin moves to a place of its own while the viewer is on; later tests use the same 500
  // twips to tell whether it has been put back.
  EXPECT_EQ(form->Command2->y(), PixelsFromTwips(500));
  EXPECT_EQ(form->Command2->x(), PixelsFromTwips(120));

  // The tick goes on without bringing anything back, and the engine keeps playing.
  Tick(3);
  EXPECT_EQ(VisibleNames(), (Names{"Check4", "Command2", "Image1"}));
  EXPECT_EQ(engine.stopCalls, 0);
  EXPECT_EQ(engine.playState(), MediaEngine::Playing);
}

// An activation applies the theme again, which must not bring the hidden controls back or move
// Change Skin while Check4 is on.
TEST_F(PanelsTest, TheActivationKeepsTheViewerOn) {
  ShowWithTheme(1);
  form->Check4->click();
  form->Form_Activate();  // back from another program
  EXPECT_EQ(VisibleNames(), (Names{"Check4", "Command2", "Image1"}));
  EXPECT_EQ(form->Command2->y(), PixelsFromTwips(500));
}

// The parameter is the value of ABButtonShown at the moment the viewer is switched off.
class ViewerOffTest : public PanelsTest, public testing::WithParamInterface<int> {};

TEST_P(ViewerOffTest, EveryControlShowsButTextBoxNarrowButtonsAndChangeSkin) {
  const int abButtonShown = GetParam();
  ShowWithTheme(1);
  form->Check4->click();
  // Nothing of the viewer's colours or of earlier hiding may survive the switch back.
  for (QWidget* list : QList<QWidget*>{form->Drive1, form->File1, form->Dir1})
    SetBackColor(list, RGB(1, 2, 3));
  // Set while the viewer is on, so that the click below is what reads it.
  State().playback.ABButtonShown = abButtonShown;

  form->Check4->click();
  ASSERT_EQ(Value(form->Check4), 0);
  // Starts from all controls and takes out those that stay hidden. Command14 is taken out as well
  // and put back only for parameter 1, so both rows share one list.
  Names expected = Without(AllNames(), {"Text1", "Command3", "Command4", "Command5", "Command8",
                                        "Command2", "Command14"});
  if (abButtonShown == 1) expected.insert("Command14");
  EXPECT_EQ(VisibleNames(), expected);
  // Shown although the playlist is off and nothing plays.
  EXPECT_EQ(HiddenAmong(kPlaylistPanel), Names{});
  EXPECT_TRUE(Visible(form->Command10));
  EXPECT_FALSE(form->List1->isEnabled());
  for (QWidget* list : QList<QWidget*>{form->Drive1, form->File1, form->Dir1})
    EXPECT_EQ(BackColor(list), RGB(250, 150, 150));
  EXPECT_EQ(form->Check4->text(), QStringLiteral("Show Picture Viewer"));
  // Hidden, it keeps the viewer's place until an activation shows it again.
  EXPECT_EQ(form->Command2->y(), PixelsFromTwips(500));
}

INSTANTIATE_TEST_SUITE_P(ABButton, ViewerOffTest, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& row) {
                           return row.param == 1 ? std::string("ABButtonShown")
                                                 : std::string("ABButtonHidden");
                         });

TEST_F(PanelsTest, AfterTheViewerTheSeparateButtonsThemePutsChangeSkinBack) {
  ShowWithTheme(1);
  form->Check4->click();
  form->Check4->click();
  // The theme changes while Change Skin is hidden and still at the viewer's place; the activation
  // has to show it and also move it from 500 back to 5160 twips.
  State().settings.ThemeMode = 0;
  form->Form_Activate();
  EXPECT_TRUE(Visible(form->Command2));
  EXPECT_EQ(form->Command2->y(), PixelsFromTwips(5160));
}
// ---- the buttons that open other windows ----

TEST_F(PanelsTest, ChangeSkinOpensTheChangeSkinWindowModeless) {
  ShowWithTheme(0);
  ASSERT_FALSE(program->ChangeSkinWindow().IsLoaded());  // the start-up pass unloaded it again
  form->Command2->click();
  ASSERT_TRUE(program->ChangeSkinWindow().IsLoaded());
  EXPECT_TRUE(program->ChangeSkinWindow().Widget()->isVisible());
  // Modeless means the main window stays usable next to it, hence the check that the main window
  // is still visible.
  EXPECT_EQ(program->ChangeSkinWindow().Widget()->windowModality(), Qt::NonModal);
  EXPECT_TRUE(form->Widget()->isVisible());
  // Unloaded by hand so that the window does not outlive the test's own steps.
  program->ChangeSkinWindow().Unload();
}
}  // namespace
