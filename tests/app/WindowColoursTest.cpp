#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "support/Form1Fixture.h"

namespace {
// Which colours a control's row gives it; the others are its kind's system colours.
enum Own { kNone = 0, kBack = 1, kFore = 2, kBoth = 3 };

struct Row {
  std::string name;
  QWidget* control;
  int own;
};

constexpr QPalette::ColorRole kBackRoles[] = {QPalette::Window, QPalette::Button, QPalette::Base};
constexpr QPalette::ColorRole kForeRoles[] = {QPalette::WindowText, QPalette::ButtonText,
                                              QPalette::Text};

// A dark colour as a skin apply picks it: each component below 155.
long DarkRandomColour() {
  const auto component = [] { return static_cast<int>(155 * Rnd()); };
  const int r = component(), g = component(), b = component();
  return RGB(r, g, b);
}

// Every role the row does not give the control reads as the application's palette for that kind
// of control: nothing leaks from the window (or a frame) it sits on.
void ExpectSystemColoursBesideOwn(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.control, nullptr);
    const QPalette system = QApplication::palette(row.control);
    const QPalette shown = row.control->palette();
    if (!(row.own & kBack)) {
      for (QPalette::ColorRole role : kBackRoles)
        EXPECT_EQ(shown.color(role).name().toStdString(), system.color(role).name().toStdString())
            << "back role " << role;
    }
    if (!(row.own & kFore)) {
      for (QPalette::ColorRole role : kForeRoles)
        EXPECT_EQ(shown.color(role).name().toStdString(), system.color(role).name().toStdString())
            << "fore role " << role;
    }
  }
}

// The window's own background shows the colour at a point no control covers.
void ExpectFormShows(QWidget* window, long colour, QPoint emptyPoint) {
  EXPECT_EQ(BackColor(window), colour);
  const QImage shot = window->grab().toImage();
  EXPECT_EQ(PackedFromColor(shot.pixelColor(emptyPoint)), colour);
}

class WindowColoursTest : public Form1Test {
 protected:
  void SetUp() override {
    LoadForm();
    ShowForm();
  }
  ScriptedRandom random;
};
}  // namespace

TEST_F(WindowColoursTest, MainWindow) {
  // The colour a skin apply gives the window, then the other theme's controls shown as well.
  SetBackColor(form->Widget(), DarkRandomColour());
  State().settings.ThemeMode = 0;
  form->Form_Activate();
  const Form1& f = *form;
  ExpectSystemColoursBesideOwn({
      {"Command13", f.Command13, kBack}, {"Command18", f.Command18, kBack},
      {"Command17", f.Command17, kBack}, {"Check5", f.Check5, kBoth},
      {"Command14", f.Command14, kBack}, {"Text1", f.Text1, kBack},
      {"Check4", f.Check4, kBoth},       {"Command12", f.Command12, kBack},
      {"Command10", f.Command10, kBack}, {"Command6", f.Command6, kBack},
      {"Command9", f.Command9, kBack},   {"Check3", f.Check3, kBack},
      {"Command8", f.Command8, kNone},   {"Command7", f.Command7, kBack},
      {"List1", f.List1, kBoth},         {"Check2", f.Check2, kBack},
      {"Check1", f.Check1, kBack},       {"Command5", f.Command5, kBack},
      {"Command4", f.Command4, kBack},   {"Command3", f.Command3, kBack},
      {"Command2", f.Command2, kBack},   {"File1", f.File1, kBack},
      {"Dir1", f.Dir1, kBack},           {"Drive1", f.Drive1, kBack},
      {"Command1", f.Command1, kBack},   {"Label3", f.Label3, kFore},
      {"Label4", f.Label4, kFore},       {"Label2", f.Label2, kFore},
      {"Label6", f.Label6, kFore},       {"Label1", f.Label1, kBoth},
      {"Label5", f.Label5, kBoth},
  });
}

TEST_F(WindowColoursTest, ChangeSkin) {
  Form2& skin = program->ChangeSkinWindow();
  skin.Show();
  ProcessEventsFor(0);
  ASSERT_TRUE(skin.IsLoaded());
  SetBackColor(skin.Widget(), DarkRandomColour());
  ExpectSystemColoursBesideOwn({
      {"Drive1", skin.Drive1, kBack},     {"Dir1", skin.Dir1, kBack},
      {"File1", skin.File1, kBack},       {"Command1", skin.Command1, kBack},
      {"Label3", skin.Label3, kNone},     {"Combo2", skin.Combo2, kBack},
      {"Check4", skin.Check4, kBack},     {"Command2", skin.Command2, kBack},
      {"Check2", skin.Check2, kBack},     {"Label1", skin.Label1, kNone},
      {"Combo1", skin.Combo1, kBoth},     {"Command3", skin.Command3, kBack},
      {"Command5", skin.Command5, kBack}, {"List1", skin.List1, kBoth},
      {"Label2", skin.Label2, kBack},     {"Command4", skin.Command4, kBack},
      {"Label4", skin.Label4, kNone},     {"Check3", skin.Check3, kBack},
      {"Label5", skin.Label5, kBoth},     {"Label6", skin.Label6, kFore},
  });
  // "  After Every" is an opaque label without colours of its own: the system's face, not the
  // window's picture behind black text.
  EXPECT_TRUE(skin.Label1->autoFillBackground());
}

TEST_F(WindowColoursTest, AdvancedOptions) {
  Form5& options = program->AdvancedOptionsWindow();
  options.Load();
  ASSERT_TRUE(options.IsLoaded());
  SetValue(options.Check3, 1);  // shows the swatches
  const long dark = DarkRandomColour();
  SetBackColor(options.Widget(), dark);
  for (QGroupBox* frame : {options.Frame1, options.Frame2, options.Frame3, options.Frame4})
    SetBackColor(frame, dark);
  std::vector<Row> rows = {
      {"Frame1", options.Frame1, kBack},   {"Option1", options.Option1, kBoth},
      {"Option2", options.Option2, kBoth}, {"Frame4", options.Frame4, kBack},
      {"Check5", options.Check5, kBoth},   {"Frame3", options.Frame3, kBack},
      {"Check2", options.Check2, kBoth},   {"Check4", options.Check4, kBoth},
      {"Check1", options.Check1, kBoth},   {"Check3", options.Check3, kBoth},
      {"Frame2", options.Frame2, kBack},   {"Command1", options.Command1, kBack},
  };
  for (size_t i = 0; i < options.Swatches.size(); ++i)
    rows.push_back({"Option" + std::to_string(i + 3), options.Swatches.at(i), kBack});
  ExpectSystemColoursBesideOwn(rows);
  ExpectFormShows(options.Widget(), dark, QPoint(3, 3));
  options.Unload();
}

TEST_F(WindowColoursTest, Password) {
  Form4& password = program->PasswordWindow();
  password.Show();
  ProcessEventsFor(0);
  ASSERT_TRUE(password.IsLoaded());
  const long dark = DarkRandomColour();
  SetBackColor(password.Widget(), dark);
  ExpectSystemColoursBesideOwn({
      {"Label1", password.Label1, kBoth},
      {"Text1", password.Text1, kNone},
      {"Label2", password.Label2, kBoth},
  });
  ExpectFormShows(password.Widget(), dark, QPoint(3, 3));
  password.Unload();
}

TEST_F(WindowColoursTest, Tip) {
  frmTip& tip = program->TipWindow();
  tip.Load();
  ASSERT_TRUE(tip.IsLoaded());
  const long dark = DarkRandomColour();
  SetBackColor(tip.Widget(), dark);
  SetBackColor(tip.Picture1, dark);
  ExpectSystemColoursBesideOwn({
      {"Label1", tip.Label1, kBack},
      {"lblTipText", tip.lblTipText, kBack},
      {"cmdOK", tip.cmdOK, kBack},
      {"cmdNextTip", tip.cmdNextTip, kBack},
      {"Command1", tip.Command1, kBack},
      {"Check1", tip.Check1, kBack},
  });
  ExpectFormShows(tip.Widget(), dark, QPoint(3, 3));
  tip.Unload();
}

// ---- a desktop that asks for its own look ----

namespace {
// What a dark scheme and a large desktop font give: the application's palette and font, and a
// palette and font for some kinds of widget, as a platform theme sets them.
QPalette DarkScheme() {
  QPalette dark(QColor(49, 54, 59), QColor(35, 38, 41));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text,
                                   QPalette::BrightText, QPalette::ToolTipText})
    dark.setColor(role, QColor(239, 240, 241));
  dark.setColor(QPalette::Base, QColor(27, 30, 32));
  dark.setColor(QPalette::ToolTipBase, QColor(49, 54, 59));
  dark.setColor(QPalette::Highlight, QColor(61, 174, 233));
  return dark;
}

QFont LargeDesktopFont() {
  QFont font(QStringLiteral("DejaVu Serif"));
  font.setPointSizeF(14);
  font.setWeight(QFont::DemiBold);
  font.setLetterSpacing(QFont::PercentageSpacing, 120);
  return font;
}

constexpr const char* kThemedKinds[] = {
    "QAbstractButton", "QCheckBox", "QRadioButton", "QAbstractItemView", "QLabel",
    "QGroupBox",       "QLineEdit", "QPushButton",  "QComboBox",         "QMessageBox"};

void AskForTheDesktopsLook() {
  QApplication::setPalette(DarkScheme());
  QApplication::setFont(LargeDesktopFont());
  for (const char* kind : kThemedKinds) {
    QApplication::setPalette(DarkScheme(), kind);
    QApplication::setFont(LargeDesktopFont(), kind);
  }
}

void AskForTheDesignsLook() {
  for (const char* kind : kThemedKinds) {
    QApplication::setPalette(DesignPalette(), kind);
    QApplication::setFont(DesignFont(), kind);
  }
  QApplication::setPalette(DesignPalette());
  QApplication::setFont(DesignFont());
}

// Every widget of a window as it shows: its kind, its font and the colours it draws with.
std::vector<std::string> Look(const QWidget* window) {
  constexpr QPalette::ColorRole kRoles[] = {
      QPalette::Window,      QPalette::WindowText,  QPalette::Button,    QPalette::ButtonText,
      QPalette::Base,        QPalette::Text,        QPalette::Highlight, QPalette::HighlightedText,
      QPalette::ToolTipBase, QPalette::ToolTipText, QPalette::Light,     QPalette::Dark};
  std::vector<std::string> look;
  QList<const QWidget*> widgets{window};
  for (const QWidget* w : window->findChildren<QWidget*>()) widgets.append(w);
  for (const QWidget* w : widgets) {
    const QFont f = w->font();
    std::string line = std::string(w->metaObject()->className()) + " '" +
                       w->objectName().toStdString() + "' " + f.family().toStdString() + " " +
                       std::to_string(f.pointSizeF()) + "pt w" + std::to_string(f.weight()) +
                       (f.italic() ? " italic" : "") + " spacing " +
                       std::to_string(f.letterSpacing());
    for (QPalette::ColorRole role : kRoles)
      line += " " + w->palette().color(role).name().toStdString();
    look.push_back(line);
  }
  return look;
}

void ExpectSameLook(const std::vector<std::string>& shown, const std::vector<std::string>& design) {
  ASSERT_EQ(shown.size(), design.size());
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], design[i]) << "widget " << i;
}

struct LookCase {
  const char* name;
  // Makes the window in the fixture's program, shows it if it shows, and returns its widget.
  std::function<QWidget*(Program&)> open;
};

class DesktopLookTest : public Form1Test {
 protected:
  void TearDown() override {
    AskForTheDesignsLook();
    Form1Test::TearDown();
  }
  // The window as it looks under the design's palette and font.
  std::vector<std::string> DesignLook(const LookCase& c) {
    MakeProgram({});
    LoadForm();
    QWidget* w = c.open(*program);
    return w ? Look(w) : std::vector<std::string>{};
  }
};

QWidget* ShownWidget(LoadableWindow& window) {
  window.Show();
  ProcessEventsFor(0);
  return window.Widget();
}

QWidget* LoadedWidget(LoadableWindow& window) {
  window.Load();
  return window.Widget();
}

const LookCase kLookCases[] = {
    {"main window", [](Program& p) { return ShownWidget(p.MainWindow()); }},
    {"main window, other theme",
     [](Program& p) {
       p.State().settings.ThemeMode = 0;
       return ShownWidget(p.MainWindow());
     }},
    {"Change Skin", [](Program& p) { return ShownWidget(p.ChangeSkinWindow()); }},
    {"Advanced Options", [](Program& p) { return LoadedWidget(p.AdvancedOptionsWindow()); }},
    {"Password", [](Program& p) { return ShownWidget(p.PasswordWindow()); }},
    {"Tip of the Day", [](Program& p) { return LoadedWidget(p.TipWindow()); }},
    {"splash", [](Program& p) { return LoadedWidget(p.Splash()); }},
};
}  // namespace

// A platform theme sets its palette and font before the windows are made; every window still
// shows the design's colours and fonts, control by control.
TEST_F(DesktopLookTest, ADarkSchemeAndALargeFontSetBeforeTheWindowsChangeNothing) {
  for (const LookCase& c : kLookCases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> design = DesignLook(c);
    ASSERT_FALSE(design.empty());
    MakeProgram({});
    AskForTheDesktopsLook();
    LoadForm();
    QWidget* w = c.open(*program);
    ASSERT_NE(w, nullptr);
    ExpectSameLook(Look(w), design);
    AskForTheDesignsLook();
  }
}

// A scheme switched while the windows show (KDE and qt6ct do so at once) changes nothing either.
TEST_F(DesktopLookTest, ADarkSchemeSetWhileTheWindowsShowChangesNothing) {
  for (const LookCase& c : kLookCases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> design = DesignLook(c);
    ASSERT_FALSE(design.empty());
    MakeProgram({});
    LoadForm();
    QWidget* w = c.open(*program);
    ASSERT_NE(w, nullptr);
    AskForTheDesktopsLook();
    ProcessEventsFor(0);
    ExpectSameLook(Look(w), design);
    AskForTheDesignsLook();
  }
}

// Captions stay dark on the designed light colours: the plain controls draw with the standard
// light palette's text colour in the 8 pt default font, and so does a message box.
TEST_F(DesktopLookTest, PlainControlsDrawDarkTextInTheDefaultFont) {
  AskForTheDesktopsLook();
  LoadForm();
  ShowForm();
  const std::unique_ptr<QMessageBox> box = MakeMessageBox(kProgramTitle, QStringLiteral("x"));
  for (QWidget* control :
       std::initializer_list<QWidget*>{form->Command8, form->Command13, form->Drive1, box.get()}) {
    SCOPED_TRACE(control->metaObject()->className());
    EXPECT_LT(control->palette().color(control->foregroundRole()).lightness(), 64);
    EXPECT_EQ(control->font().pointSizeF(), 8);
    EXPECT_EQ(control->font().family(), QStringLiteral("Liberation Sans"));
  }
}
