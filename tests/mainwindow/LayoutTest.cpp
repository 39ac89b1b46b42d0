/*
 * Checks how the main window looks and rearranges itself, from the freshly loaded form through
 * showing, resizing, theme changes and skin changes to unloading. Tests load the form, usually
 * show it, alter the shared program state or the window size, then let a resize event or a direct
 * Form_Activate call do the work and read the controls back. A resize enforces the minimum size,
 * captures the background size in the state and places the picture; a later activation uses that
 * captured size for a stretched skin. Sizes are mostly in twips, 15 to a pixel, so rounding
 * matters throughout.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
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
#include "support/Form1Fixture.h"

// Readable sizes and rectangles in failure messages.
static void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << "x" << s.height(); }
// Both printers stand outside the anonymous namespace because googletest finds PrintTo by
// argument-dependent lookup, which searches the namespace of the printed type, and these Qt types
// are global.
static void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

// Reads the palette while the test runs, so the expectations for system colours hold on whatever
// desktop theme is active.
long System(QPalette::ColorRole role) {
  return PackedFromColor(QApplication::palette().color(role));
}

class LayoutTest : public Form1Test {
 protected:
  std::vector<std::pair<std::string, QWidget*>> Controls() const { return ControlsByName(*form); }
  Names AllNames() const { return ControlNames(*form, /*visibleOnly=*/false); }
  Names VisibleNames() const { return ControlNames(*form, /*visibleOnly=*/true); }
  // An unknown name records a failure but still returns a usable widget, so callers can go on
  // without a null check. The placeholder is built on first need, not at program start, because a
  // QWidget requires a running QApplication.
  QWidget* ControlNamed(const std::string& name) const {
    for (const auto& [n, w] : Controls())
      if (n == name) return w;
    ADD_FAILURE() << "no control " << name;
    static QWidget none;
    return &none;
  }
  // Works on its own copy of the names. Erasing a name that is not in the set does nothing, so a
  // misspelt name in the removed set shows up only through the comparison that follows.
  static Names Without(Names names, const Names& removed) {
    for (const auto& n : removed) names.erase(n);
    return names;
  }

  // The frame the outer size counts around the client area, in pixels.
  QSize FrameExtra() const { return form->Widget()->FrameSize(); }
  // Resizes the window as a user dragging its border would, to an outer size in twips.
  void DragTo(double outerWidth, double outerHeight) {
    // QWidget::resize sets the client area, so the frame has to come off the outer size first. An
    // outer width of 10500 twips is 700 pixels, which with an 8 pixel frame leaves 692 for the
    // client.
    const QSize extra = FrameExtra();
    form->Widget()->resize(PixelsFromTwips(outerWidth) - extra.width(),
                           PixelsFromTwips(outerHeight) - extra.height());
    ProcessEventsFor(10);
  }
  // Gives the window a client area of the size given in pixels (large enough not to snap).
  void SetClientPixels(int width, int height) {
    // With the 8 x 27 pixel frame, a client of 600 x 480 makes an outer size of 9120 x 7605 twips,
    // above the minimum of 8900 x 7070. The assertions stop only this helper, not the calling
    // test, but they do mark the test as failed if the window snapped to another size.
    form->Widget()->resize(width, height);
    ProcessEventsFor(10);
    ASSERT_EQ(form->ScaleWidth(), width * 15.0);
    ASSERT_EQ(form->ScaleHeight(), height * 15.0);
  }
  // The suffix of the name selects the image format, and an existing file of that name is
  // overwritten, which the reload test relies on. The check on saving is an EXPECT because
  // googletest's ASSERT macros cannot be used in a function that returns a value.
  QString WritePicture(const QString& name, int width, int height, QColor colour = Qt::red) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = QDir(TestHome()).filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
  }
  // A skin handed over by the Change Skin window, as its apply leaves the state.
  void ApplySkin(int displayMode, const QString& path) {
    // Modes are 0 for none, 1 for stretch and 2 for centre. Both fields are set because resizing
    // follows SkinDisplayMode while activation follows the copy. SkinWindowRaised starts at 0 so
    // that a test can tell whether Form_Activate got to its end, where the value becomes 1.
    State().settings.SkinDisplayMode = displayMode;
    State().settings.SkinDisplayModeCopy = displayMode;
    State().skins.SkinApplied = 1;
    State().skins.AppliedSkinPath = path;
    State().skins.SkinWindowRaised = 0;
  }
};

// ---- the controls as the window opens ----

struct ControlPlace {
  const char* name;
  QString caption;
  QRect pixels;  // left, top, width, height in twips / 15, rounded
  long back;
};

// Looks at the form after loading and before showing, since the first show already enlarges the
// window, moves to the theme's layout and resizes the picture. Captions are compared with their
// ampersands and leading spaces, so a lost shortcut key or a shifted label text fails here.
TEST_F(LayoutTest, ControlsHaveTheirPlacesCaptionsAndColours) {
  LoadForm();
  Form1& f = *form;
  const std::vector<std::pair<QWidget*, ControlPlace>> table = {
      {f.Command13, {"Command13", QStringLiteral("T&IPS"), {432, 16, 57, 25}, RGB(192, 192, 255)}},
      {f.Command18, {"Command18", QStringLiteral("Loa&d"), {216, 80, 33, 17}, RGB(192, 192, 255)}},
      {f.Command17, {"Command17", QStringLiteral("Sa&ve"), {184, 80, 33, 17}, RGB(192, 192, 255)}},
      {f.Check5,
       {"Check5", QStringLiteral("A t&o B"), {408, 408, 81, 17}, System(QPalette::Highlight)}},
      {f.Command14,
       {"Command14", QStringLiteral("&A"), {368, 416, 33, 25}, System(QPalette::ToolTipBase)}},
      {f.Check4,
       {"Check4", QStringLiteral("S&how Picture Viewer"), {8, 0, 89, 25}, RGB(192, 192, 255)}},
      {f.Command12,
       {"Command12", QStringLiteral("Adva&nced"), {500, 424, 67, 17}, RGB(255, 128, 0)}},
      {f.Command10, {"Command10", QStringLiteral("S&TOP"), {432, 355, 33, 17}, RGB(255, 0, 0)}},
      {f.Command6,
       {"Command6", QStringLiteral("Add to Play&List"), {176, 304, 81, 25}, RGB(128, 128, 255)}},
      {f.Command9,
       {"Command9", QStringLiteral("Add All &Files"), {264, 304, 65, 25}, RGB(192, 192, 255)}},
      {f.Check3, {"Check3", QStringLiteral("&S"), {192, 400, 25, 17}, RGB(255, 192, 192)}},
      {f.Command7,
       {"Command7", QStringLiteral("clear playl&ist"), {264, 80, 65, 17}, RGB(255, 128, 128)}},
      {f.Check2,
       {"Check2", QStringLiteral("&Enable PlayList"), {112, 424, 121, 17}, RGB(255, 192, 192)}},
      {f.Check1, {"Check1", QStringLiteral("&Repeat"), {112, 400, 65, 17}, RGB(192, 192, 255)}},
      {f.Command5,
       {"Command5", QStringLiteral("   &4"), {576, 336, 5, 73}, System(QPalette::Highlight)}},
      {f.Command4,
       {"Command4", QStringLiteral("   &2"), {8, 232, 5, 97}, System(QPalette::ToolTipBase)}},
      {f.Command3,
       {"Command3", QStringLiteral("   &1"), {8, 80, 5, 145}, System(QPalette::ToolTipBase)}},
      {f.Command2,
       {"Command2", QStringLiteral("&Change Skin"), {8, 344, 73, 25}, RGB(255, 224, 192)}},
      {f.Command1, {"Command1", QStringLiteral("&PLAY"), {88, 344, 73, 28}, RGB(128, 128, 255)}},
      {f.File1, {"File1", QStringLiteral(""), {16, 232, 153, 96}, RGB(192, 192, 255)}},
      {f.Dir1, {"Dir1", QStringLiteral(""), {16, 80, 153, 141}, RGB(192, 192, 255)}},
      {f.Drive1, {"Drive1", QStringLiteral(""), {16, 48, 153, 21}, RGB(128, 128, 255)}},
      {f.List1, {"List1", QStringLiteral(""), {176, 104, 153, 186}, RGB(0, 0, 0)}},
      {f.Label1, {"Label1", QStringLiteral("Label1"), {176, 336, 153, 17}, RGB(0, 0, 0)}},
      {f.Label5,
       {"Label5", QStringLiteral(" h    f f   e"), {216, 400, 49, 17}, RGB(255, 192, 192)}},
  };
  for (const auto& [widget, want] : table) {
    SCOPED_TRACE(want.name);
    EXPECT_EQ(widget->geometry(), want.pixels);
    EXPECT_EQ(BackColor(widget), want.back);
    // Check boxes are abstract buttons as well, so this branch covers them. For widgets that are
    // neither buttons nor labels, such as the browser lists, the empty caption in the table is not
    // compared.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      EXPECT_EQ(button->text(), want.caption);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      EXPECT_EQ(label->text(), want.caption);
    }
  }
  // Controls without a back colour of their own.
  const std::vector<std::pair<QWidget*, QRect>> places = {
      {f.Text1, {96, 16, 232, 21}},          {f.Command8, {96, 424, 5, 17}},
      {f.MediaPlayer1, {344, 56, 233, 337}}, {f.Label3, {184, 32, 153, 41}},
      {f.Label4, {185, 32, 153, 41}},        {f.Label2, {184, 25, 153, 25}},
      {f.Label6, {216, 400, 41, 17}}};
  for (const auto& [widget, pixels] : places) EXPECT_EQ(widget->geometry(), pixels);
  EXPECT_EQ(f.Command8->text(), QStringLiteral("   &3"));
  EXPECT_EQ(f.Label6->text(), QStringLiteral("    u     l"));
  // The background picture keeps its twips.
  EXPECT_EQ(f.Image1->Left(), 0);
  EXPECT_EQ(f.Image1->Top(), 0);
  EXPECT_EQ(f.Image1->Width(), 8800);
  EXPECT_EQ(f.Image1->Height(), 6690);
  EXPECT_TRUE(f.Image1->Stretch());
  EXPECT_TRUE(f.Image1->HasPicture());
}

TEST_F(LayoutTest, TextColoursFontsAndOpacity) {
  LoadForm();
  Form1& f = *form;
  EXPECT_EQ(ForeColor(f.Check5), System(QPalette::HighlightedText));
  EXPECT_EQ(ForeColor(f.Check4), RGB(0, 0, 0));
  EXPECT_EQ(ForeColor(f.List1), RGB(255, 128, 0));
  EXPECT_EQ(ForeColor(f.Label1), System(QPalette::HighlightedText));
  EXPECT_EQ(ForeColor(f.Label5), RGB(255, 0, 0));
  EXPECT_EQ(ForeColor(f.Label6), RGB(0, 0, 255));
  EXPECT_EQ(ForeColor(f.Label2), RGB(192, 0, 0));
  EXPECT_EQ(ForeColor(f.Label3), RGB(0, 0, 0));
  EXPECT_EQ(ForeColor(f.Label4), RGB(0, 0, 0));

  // Sizes are kept in points with fractions, as 8.25 or 21.75, and read through pointSizeF; the
  // integer pointSize would lose the quarter points.
  struct FontCase {
    const char* name;
    QWidget* widget;
    QString family;
    double points;
    bool bold, italic;
  };
  const FontCase fonts[] = {
      {"Command10", f.Command10, QStringLiteral("Arial Narrow"), 8.25, false, false},
      {"Command1", f.Command1, QStringLiteral("Arial"), 12, true, true},
      {"Check2", f.Check2, QStringLiteral("MS Sans Serif"), 9.75, false, false},
      {"File1", f.File1, QStringLiteral("Comic Sans MS"), 9.75, false, false},
      {"Label3", f.Label3, QStringLiteral("Arial"), 11.25, true, false},
      {"Label4", f.Label4, QStringLiteral("Arial"), 11.25, true, false},
      {"Label2", f.Label2, QStringLiteral("Wingdings"), 21.75, false, false},
      {"Label1", f.Label1, QStringLiteral("MS Sans Serif"), 9.75, false, false},
  };
  for (const FontCase& c : fonts) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.widget->font().family(), c.family);
    EXPECT_DOUBLE_EQ(c.widget->font().pointSizeF(), c.points);
    EXPECT_EQ(c.widget->font().bold(), c.bold);
    EXPECT_EQ(c.widget->font().italic(), c.italic);
  }
  // Controls without a font entry use the application's.
  EXPECT_EQ(f.Command13->font(), QApplication::font());

  // Transparent labels show the picture through; Label1 and Label5 are opaque.
  EXPECT_TRUE(f.Label1->autoFillBackground());
  EXPECT_TRUE(f.Label5->autoFillBackground());
  // The casts give the braced list a single element type, which the range loop needs to deduce it.
  for (QWidget* l : {static_cast<QWidget*>(f.Label2), static_cast<QWidget*>(f.Label3),
                     static_cast<QWidget*>(f.Label4), static_cast<QWidget*>(f.Label6)})
    EXPECT_FALSE(l->autoFillBackground());
  EXPECT_TRUE(f.Check4->isCheckable());
  EXPECT_TRUE(f.Check5->isCheckable());
  EXPECT_FALSE(f.Text1->hasFrame());
}

// Compares whole sets, so a control that is wrongly visible fails just as one that is wrongly
// hidden. The window itself is not shown yet; visibility here means the control's own setting, not
// whether it can be seen on screen.
TEST_F(LayoutTest, HiddenAndDisabledWhenTheWindowOpens) {
  LoadForm();
  const Names hidden = {"Command18", "Command17", "Command14", "Text1",  "Check4",
                        "Command10", "Command6",  "Command9",  "Check3", "Command7",
                        "List1",     "Command5",  "Label6",    "Label1", "Label5"};
  EXPECT_EQ(VisibleNames(), Without(AllNames(), hidden));
  EXPECT_FALSE(form->List1->isEnabled());
}

TEST_F(LayoutTest, StackingOrder) {
  LoadForm();
  Form1& f = *form;
  // Qt paints siblings in the order of the parent's child list, so a higher index means nearer to
  // the user. Comparing indexes checks the stacking without rendering anything, and it also covers
  // controls that are hidden at this point.
  const QObjectList order = f.Widget()->children();  // bottom first
  auto at = [&](QWidget* w) { return order.indexOf(w); };
  for (const auto& [name, w] : Controls()) {
    if (w == f.Image1) continue;
    EXPECT_LT(at(f.Image1), at(w)) << name << " lies below the background picture";
  }
  EXPECT_LT(at(f.Label4), at(f.Label3));
  EXPECT_LT(at(f.Label5), at(f.Label6));
  // Controls with a window of their own lie above the labels.
  const std::vector<QWidget*> labels = {f.Label1, f.Label2, f.Label3, f.Label4, f.Label5, f.Label6};
  for (const auto& [name, w] : Controls()) {
    if (w == f.Image1 || std::find(labels.begin(), labels.end(), w) != labels.end()) continue;
    for (QWidget* l : labels) EXPECT_LT(at(l), at(w)) << name;
  }
}

// These are the sizes before the first show. Both lie below the minimum of 8900 x 7070, which is
// what makes the opening resize enlarge the window.
TEST_F(LayoutTest, TheWindowItself) {
  LoadForm();
  FormWidget* w = form->Widget();
  EXPECT_EQ(form->OuterWidth(), 8790);
  EXPECT_EQ(form->OuterHeight(), 6675);
  EXPECT_EQ(BackColor(w), RGB(0, 64, 0));
  EXPECT_FALSE(w->windowIcon().pixmap(32).isNull());
  EXPECT_TRUE(w->windowTitle().isEmpty());
}

// ---- resize ----

TEST_F(LayoutTest, OpeningGrowsTheWindowToItsMinimumSize) {
  LoadForm();
  // Taken before the window grows, to show that growing keeps the top left corner where it was and
  // does not centre the window a second time.
  const QPoint centred = form->Widget()->pos();
  ShowForm();
  EXPECT_EQ(form->OuterWidth(), 8900);
  EXPECT_EQ(form->OuterHeight(), 7070);
  // The pixels really changed: 8900 and 7070 twips round to 593 and 471 pixels, of which the
  // sizable border takes 8 x 27 whatever frame the platform draws.
  EXPECT_EQ(form->Widget()->OuterSize(), QSize(593, 471));
  EXPECT_EQ(form->Widget()->size(), QSize(585, 444));
  // The captured sizes are optional and must hold a value before they are dereferenced below. The
  // height is the outer height less 425 twips: 7070 - 425 = 6645.
  ASSERT_TRUE(State().skins.BackgroundWidth.has_value());
  ASSERT_TRUE(State().skins.BackgroundHeight.has_value());
  EXPECT_EQ(*State().skins.BackgroundWidth, 8900.0f);
  EXPECT_EQ(*State().skins.BackgroundHeight, 6645.0f);
  // Stretch is the default display mode: the picture takes the captured size.
  EXPECT_EQ(form->Image1->Width(), 8900);
  EXPECT_EQ(form->Image1->Height(), 6645);
  EXPECT_EQ(form->Image1->Left(), 0);
  EXPECT_EQ(form->Image1->Top(), 0);
  EXPECT_EQ(form->Widget()->pos(), centred);
}

TEST_F(LayoutTest, OuterSizeSetInTwipsReadsBackExactly) {
  LoadForm();
  ShowForm();
  // 9001 twips come to 600.07 pixels and are rounded to 600, which alone would read back as 9000.
  // The exact value is therefore remembered beside the pixels, and code that sets a size and
  // compares it later sees no drift.
  form->SetOuterWidth(9001);
  ProcessEventsFor(10);
  EXPECT_EQ(form->OuterWidth(), 9001);
  EXPECT_EQ(form->Widget()->OuterSize().width(), 600);
  EXPECT_EQ(form->Widget()->width(), 592);
  // Once the pixels change otherwise, the pixels count.
  form->Widget()->resize(form->Widget()->width() + 10, form->Widget()->height());
  ProcessEventsFor(10);
  // The client went from 592 to 602 pixels, and 8 pixels of border make 610. The remembered 9001
  // no longer matches the window and must not be returned.
  EXPECT_EQ(form->OuterWidth(), 610 * 15.0);
}

struct DragCase {
  const char* name;
  double toWidth, toHeight;  // outer twips the user drags to
  double width, height;      // outer twips afterwards
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

// LayoutTest already derives from a googletest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second testing::Test base.
class DragTest : public LayoutTest, public testing::WithParamInterface<DragCase> {};

// Width and height are checked against their minimum separately, so one can snap back while the
// other keeps the dragged value. The sizes that are kept are multiples of 15 and survive the trip
// through pixels: 8250 twips are exactly 550 pixels, and the captured height is 8250 - 425 = 7825.
TEST_P(DragTest, MinimumSizeAndCapturedBackground) {
  const DragCase& c = GetParam();
  LoadForm();
  ShowForm();
  DragTo(c.toWidth, c.toHeight);
  EXPECT_EQ(form->OuterWidth(), c.width);
  EXPECT_EQ(form->OuterHeight(), c.height);
  EXPECT_EQ(form->Widget()->OuterSize(),
            QSize(PixelsFromTwips(c.width), PixelsFromTwips(c.height)));
  EXPECT_EQ(State().skins.BackgroundWidth, static_cast<float>(c.width));
  EXPECT_EQ(State().skins.BackgroundHeight, static_cast<float>(c.height - 425));
  EXPECT_EQ(form->Image1->Width(), c.width);
  EXPECT_EQ(form->Image1->Height(), c.height - 425);
}

// The row's name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Drags, DragTest,
    testing::Values(DragCase{"SmallerSnapsBack", 8000, 6000, 8900, 7070},
                    DragCase{"NarrowerSnapsBackTheWidthOnly", 8000, 9000, 8900, 9000},
                    DragCase{"LowerSnapsBackTheHeightOnly", 9600, 6000, 9600, 7070},
                    DragCase{"LargerIsKept", 10500, 8250, 10500, 8250}),
    [](const testing::TestParamInfo<DragCase>& row) { return std::string(row.param.name); });

TEST_F(LayoutTest, AMinimisedWindowIsNeitherCheckedNorCaptured) {
  LoadForm();
  ShowForm();
  form->Widget()->setWindowState(Qt::WindowMinimized);
  ASSERT_TRUE(form->Widget()->isMinimized());
  // A size that no step would produce. Only the picture step can turn it back into 8900 x 6645, so
  // the checks at the end prove that the step ran although the window is minimised.
  form->Image1->SetWidth(100);
  form->Image1->SetHeight(100);
  DragTo(6000, 4000);
  EXPECT_LT(form->OuterWidth(), 8900);  // not enlarged
  EXPECT_EQ(State().skins.BackgroundWidth, 8900.0f);
  EXPECT_EQ(State().skins.BackgroundHeight, 6645.0f);
  // The picture step still runs, with the size captured before.
  EXPECT_EQ(form->Image1->Width(), 8900);
  EXPECT_EQ(form->Image1->Height(), 6645);
}

TEST_F(LayoutTest, ResizeInCentreModeCentresThePicture) {
  LoadForm();
  ShowForm();
  // Only this field is changed, not its copy, because the resize step reads the mode from here. It
  // has to be set before the resize below, which is the event that applies it.
  State().settings.SkinDisplayMode = 2;
  QImage picture(1200, 600, QImage::Format_RGB32);  // 18000 x 9000 twips
  picture.fill(Qt::blue);
  form->Image1->SetPicture(picture);
  // Halving 18000 to the window's 9000 halves the height to 4500 as well. The 3000 twips left of
  // the 7500 are split evenly, which puts the top at 1500.
  SetClientPixels(600, 500);  // 9000 x 7500 twips: the width limits
  EXPECT_DOUBLE_EQ(form->Image1->Width(), 9000);
  EXPECT_DOUBLE_EQ(form->Image1->Height(), 4500);
  EXPECT_DOUBLE_EQ(form->Image1->Top(), 1500);
  EXPECT_DOUBLE_EQ(form->Image1->Left(), 0);
  EXPECT_TRUE(form->Image1->Stretch());
  // The captured size is still taken; only the picture's placement differs from Stretch.
  EXPECT_EQ(State().skins.BackgroundWidth, static_cast<float>(form->OuterWidth()));
}

TEST_F(LayoutTest, CentreSkinPictureUsesTheInnerSize) {
  LoadForm();
  ShowForm();
  SetClientPixels(600, 480);                       // 9000 x 7200 twips
  QImage picture(200, 100, QImage::Format_RGB32);  // 3000 x 1500 twips: fits
  picture.fill(Qt::green);
  form->Image1->SetPicture(picture);
  form->Image1->SetStretch(true);
  // A stale box that must not influence the result, since the picture's own size of 3000 x 1500
  // counts. The place follows from the client area: (9000 - 3000) / 2 = 3000 and (7200 - 1500) / 2
  // = 2850. Taking the outer width of 9120 instead would give a left of 3060.
  form->Image1->Move(0, 0, 1234, 567);
  form->CentreSkinPicture();
  EXPECT_DOUBLE_EQ(form->Image1->Width(), 3000);
  EXPECT_DOUBLE_EQ(form->Image1->Height(), 1500);
  EXPECT_DOUBLE_EQ(form->Image1->Top(), 2850);
  EXPECT_DOUBLE_EQ(form->Image1->Left(), 3000);
  EXPECT_TRUE(form->Image1->Stretch());
  EXPECT_EQ(form->Image1->geometry(), QRect(200, 190, 200, 100));
}

// ---- activation: the theme ----

TEST_F(LayoutTest, FirstActivationWithTheDefaultTheme) {
  // No theme is set here, so this is the layout a user gets without choosing one. It reveals most
  // of the controls that were hidden after loading, among them the playlist and its buttons.
  LoadForm();
  ShowForm();  // the window opens, resizes and becomes active
  EXPECT_EQ(VisibleNames(), Without(AllNames(), {"Text1", "Command3", "Command4", "Command5",
                                                 "Command8", "Command2", "Command14"}));
  EXPECT_FALSE(form->List1->isEnabled());  // shown, but disabled until the playlist is on
  for (QWidget* list : {static_cast<QWidget*>(form->Drive1), static_cast<QWidget*>(form->File1),
                        static_cast<QWidget*>(form->Dir1)})
    EXPECT_EQ(BackColor(list), RGB(250, 150, 150));
  EXPECT_EQ(State().skins.SkinWindowRaised, 1);
}

TEST_F(LayoutTest, TheABButtonShowsWhenItWasShown) {
  LoadForm();
  ShowForm();
  // The flag in the state decides, not the button's present visibility. Form_Activate is called
  // directly because the window is already active and showing it again would not be sure to bring
  // another activation.
  State().playback.ABButtonShown = 1;
  form->Form_Activate();
  EXPECT_TRUE(Visible(form->Command14));
  State().playback.ABButtonShown = 0;
  form->Form_Activate();
  EXPECT_FALSE(Visible(form->Command14));
}

TEST_F(LayoutTest, ThemeWithSeparateButtons) {
  LoadForm();
  State().settings.ThemeMode = 0;
  // Taken before the show, so it holds the visibility set at load. This theme adds its separate
  // buttons to that set and leaves the playlist controls hidden, whereas the picture viewer theme
  // reveals them.
  const Names before = VisibleNames();
  // Command2 already stands at 344 pixels after loading, which is the same as the theme's 5160
  // twips. Without moving it away first, the check on its position would pass even if activation
  // never placed it.
  form->Command2->move(form->Command2->x(), PixelsFromTwips(500));
  ShowForm();
  Names expected = before;
  expected.erase("Check4");
  for (const char* n : {"Command3", "Command4", "Command5", "Command8", "Command2"})
    expected.insert(n);
  EXPECT_EQ(VisibleNames(), expected);  // all others are left as they were
  EXPECT_EQ(form->Command2->y(), PixelsFromTwips(5160));
  EXPECT_EQ(BackColor(form->Drive1), RGB(150, 150, 250));
  EXPECT_EQ(BackColor(form->File1), RGB(200, 205, 250));
  EXPECT_EQ(BackColor(form->Dir1), RGB(200, 205, 250));
}

// A window that is never activated (a compositor that gives it no focus) shows its theme's layout
// from its first show; the activation that may follow changes nothing of it.
TEST_F(LayoutTest, TheThemeLayoutIsSetOnTheFirstShowAndAgainUnchanged) {
  struct Case {
    const char* name;
    int themeMode;
    std::vector<const char*> shown, hidden;
  };
  const Case cases[] = {
      {"separate buttons", 0, {"Command3", "Command4", "Command5", "Command8"}, {"Check4"}},
      {"picture viewer switch", 1, {"Check4", "Command1", "Drive1"}, {"Command3", "Command8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeProgram({});
    LoadForm();
    State().settings.ThemeMode = c.themeMode;
    // Each control starts in the opposite of its expected state. A show that skipped the theme
    // steps would therefore fail on all of them and could not pass on what loading happened to
    // leave.
    for (const char* n : c.shown) SetVisible(ControlNamed(n), false);
    for (const char* n : c.hidden) SetVisible(ControlNamed(n), true);
    // No event is processed between: only the show itself can have run the steps.
    form->Widget()->show();
    for (const char* n : c.shown) EXPECT_TRUE(Visible(ControlNamed(n))) << n;
    for (const char* n : c.hidden) EXPECT_FALSE(Visible(ControlNamed(n))) << n;
    const Names firstShow = VisibleNames();
    const QPoint changeSkin = form->Command2->pos();
    const long drive = BackColor(form->Drive1);
    // Gives a pending activation the chance to arrive before Form_Activate is called explicitly.
    // Whether or not the platform activates the window, the steps have then run at least twice,
    // and repeating them must change nothing.
    ProcessEventsFor(20);
    form->Form_Activate();
    EXPECT_EQ(VisibleNames(), firstShow);
    EXPECT_EQ(form->Command2->pos(), changeSkin);
    EXPECT_EQ(BackColor(form->Drive1), drive);
  }
}

TEST_F(LayoutTest, ThemeWithThePictureViewerOn) {
  LoadForm();
  ShowForm();
  {
    // Blocks the check box's signals only inside this scope, so its value changes without running
    // the handler that would react to a click. Form_Activate then reads the value and hides
    // everything but the switch, the skin button and the picture.
    const QSignalBlocker quiet(form->Check4);  // the viewer's own switch is not under test
    SetValue(form->Check4, 1);
  }
  form->Form_Activate();
  EXPECT_EQ(VisibleNames(), (Names{"Check4", "Command2", "Image1"}));
}

struct ThemeColours {
  const char* name;
  int themeMode;
  long drive, file, dir;
};
void PrintTo(const ThemeColours& c, std::ostream* os) { *os << c.name; }

class ThemeColourTest : public LayoutTest, public testing::WithParamInterface<ThemeColours> {};

// Starts from the shown window and changes the theme in the state alone; the colours follow only
// at the next activation. Going to the other theme and back catches colours that are set once and
// not on each activation.
TEST_P(ThemeColourTest, BrowserListColours) {
  const ThemeColours& c = GetParam();
  LoadForm();
  ShowForm();
  State().settings.ThemeMode = c.themeMode;
  form->Form_Activate();
  EXPECT_EQ(BackColor(form->Drive1), c.drive);
  EXPECT_EQ(BackColor(form->File1), c.file);
  EXPECT_EQ(BackColor(form->Dir1), c.dir);
  // Switching back and forth re-applies each theme's colours.
  State().settings.ThemeMode = 1 - c.themeMode;
  form->Form_Activate();
  State().settings.ThemeMode = c.themeMode;
  form->Form_Activate();
  EXPECT_EQ(BackColor(form->Drive1), c.drive);
  EXPECT_EQ(BackColor(form->Dir1), c.dir);
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeColourTest,
                         testing::Values(ThemeColours{"PictureViewerTheme", 1, RGB(250, 150, 150),
                                                      RGB(250, 150, 150), RGB(250, 150, 150)},
                                         ThemeColours{"SeparateButtonsTheme", 0, RGB(150, 150, 250),
                                                      RGB(200, 205, 250), RGB(200, 205, 250)}),
                         [](const testing::TestParamInfo<ThemeColours>& row) {
                           return std::string(row.param.name);
                         });

// ---- activation: the applied skin ----

TEST_F(LayoutTest, StretchSkinIsLoadedOnANewBackColour) {
  LoadForm();
  ShowForm();
  const QString path = WritePicture(QStringLiteral("skin.bmp"), 40, 30);
  ApplySkin(1, path);
  // Moved off the corner and resized, so that both the position and the size checked below must
  // come from the activation.
  form->Image1->Move(150, 300, 1000, 1000);
  ScriptedRandom rnd;
  // The three draws become red, green and blue in that order, each as the integer part of 155
  // times the draw: 77.5 gives 77, 154.845 gives 154 and 0 stays 0. The background therefore never
  // gets a channel above 154.
  rnd.Queue({0.5, 0.999, 0.0});
  form->Form_Activate();
  EXPECT_EQ(form->Image1->NaturalSize(), QSize(40, 30));
  EXPECT_EQ(form->Image1->Width(), 8900);
  EXPECT_EQ(form->Image1->Height(), 6645);
  EXPECT_EQ(form->Image1->Top(), 0);
  EXPECT_EQ(form->Image1->Left(), 0);
  EXPECT_TRUE(form->Image1->Stretch());
  EXPECT_EQ(BackColor(form->Widget()), RGB(77, 154, 0));
  EXPECT_EQ(State().skins.SkinWindowRaised, 1);
}

TEST_F(LayoutTest, CentreSkinIsReloadedAndCentredAtEveryActivation) {
  LoadForm();
  ShowForm();
  SetClientPixels(600, 500);                                                 // 9000 x 7500 twips
  const QString path = WritePicture(QStringLiteral("wide.jpg"), 1200, 300);  // 18000 x 4500 twips
  ApplySkin(2, path);
  ScriptedRandom rnd;
  // Six draws for two activations, three each. If the second activation did not choose a colour of
  // its own, the background would keep the first one and the last check would fail.
  rnd.Queue({0.1, 0.2, 0.3, 0.9, 0.8, 0.7});
  form->Form_Activate();
  EXPECT_DOUBLE_EQ(form->Image1->Width(), 9000);
  EXPECT_DOUBLE_EQ(form->Image1->Height(), 2250);
  EXPECT_DOUBLE_EQ(form->Image1->Top(), 2625);
  EXPECT_DOUBLE_EQ(form->Image1->Left(), 0);
  EXPECT_TRUE(form->Image1->Stretch());
  EXPECT_EQ(BackColor(form->Widget()), RGB(15, 31, 46));

  // Coming back to the window: the file is loaded again, on another colour.
  WritePicture(QStringLiteral("wide.jpg"), 300, 100);  // now 4500 x 1500 twips: fits
  // The path in the state is unchanged and only the file's content differs, so the new natural
  // size can come only from reading the file again. The placing must use it too: (9000 - 4500) / 2
  // = 2250 and (7500 - 1500) / 2 = 3000.
  form->Form_Activate();
  EXPECT_EQ(form->Image1->NaturalSize(), QSize(300, 100));
  EXPECT_DOUBLE_EQ(form->Image1->Width(), 4500);
  EXPECT_DOUBLE_EQ(form->Image1->Height(), 1500);
  EXPECT_DOUBLE_EQ(form->Image1->Top(), 3000);
  EXPECT_DOUBLE_EQ(form->Image1->Left(), 2250);
  EXPECT_EQ(BackColor(form->Widget()), RGB(139, 124, 108));
}

TEST_F(LayoutTest, NoneModeTakesTheNaturalSizeOfThePictureShownBeforeTheLoad) {
  LoadForm();
  ShowForm();
  // Remembered before the activation replaces the picture, since the first expected size derives
  // from it. An empty size would make that expectation meaningless, hence the assertion.
  const QSize builtIn = form->Image1->NaturalSize();
  ASSERT_FALSE(builtIn.isEmpty());
  const QString path = WritePicture(QStringLiteral("small.bmp"), 64, 48);
  ApplySkin(0, path);
  form->Image1->Move(75, 90, 3000, 3000);
  ScriptedRandom rnd;
  // The order of steps decides the result: stretching goes off, the box takes the size of the
  // picture it holds, stretching goes on, and only then is the file loaded. The box thus lags one
  // activation behind the picture.
  form->Form_Activate();
  // Stretching is on again before the load, so the new picture fills the size taken from the
  // one shown before; the next activation gives it its own.
  EXPECT_EQ(form->Image1->NaturalSize(), QSize(64, 48));
  EXPECT_EQ(form->Image1->Width(), builtIn.width() * 15);
  EXPECT_EQ(form->Image1->Height(), builtIn.height() * 15);
  EXPECT_EQ(form->Image1->Top(), 0);
  EXPECT_EQ(form->Image1->Left(), 0);
  EXPECT_TRUE(form->Image1->Stretch());
  form->Form_Activate();
  EXPECT_EQ(form->Image1->Width(), 64 * 15);
  EXPECT_EQ(form->Image1->Height(), 48 * 15);
}

TEST_F(LayoutTest, AnUnsetDisplayModeCopyCountsAsNone) {
  LoadForm();
  ShowForm();
  ApplySkin(1, QString());
  // SkinDisplayMode still says stretch, which would give 8900 x 6645. Getting the natural size
  // shows that activation looks at the copy and treats a missing value as 0.
  State().settings.SkinDisplayModeCopy.reset();
  const QSize natural = form->Image1->NaturalSize();
  ASSERT_FALSE(natural.isEmpty());
  form->Form_Activate();
  EXPECT_EQ(form->Image1->Width(), natural.width() * 15);
  EXPECT_EQ(form->Image1->Height(), natural.height() * 15);
}

struct FailedLoad {
  const char* name;
  const char* content;  // written to the file; nullptr: no file
};
void PrintTo(const FailedLoad& c, std::ostream* os) { *os << c.name; }

class FailedSkinLoadTest : public LayoutTest, public testing::WithParamInterface<FailedLoad> {};

TEST_P(FailedSkinLoadTest, KeepsPictureAndColourAndLeavesTheChangeSkinWindowBehind) {
  LoadForm();
  ShowForm();
  const QString path = QDir(TestHome()).filePath(QStringLiteral("skin.jpg"));
  // Tells a null pointer from an empty string: the first creates no file, the second creates one
  // of zero bytes, and loading fails differently for each.
  if (const char* content = GetParam().content) {
    // The file object ends with this block, which flushes and closes it, so the content is on disk
    // before the activation tries to load it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  ApplySkin(1, path);
  // A cache key identifies the image data. An equal key afterwards means that the picture was
  // kept, not replaced by another one that looks alike.
  const qint64 picture = form->Image1->Picture().cacheKey();
  const long colour = BackColor(form->Widget());
  form->Image1->SetWidth(1234);
  ScriptedRandom rnd;
  // A single marker draw. The call to Rnd after the activation must still find it, which proves
  // that the colour is chosen only once the file has loaded, so a failed load uses up no random
  // numbers.
  rnd.Queue({0.25});
  form->Form_Activate();
  EXPECT_EQ(form->Image1->Picture().cacheKey(), picture);
  EXPECT_EQ(BackColor(form->Widget()), colour);
  EXPECT_EQ(State().skins.SkinWindowRaised, 0);  // steps after the failed load did not run
  EXPECT_EQ(Rnd(), 0.25);                        // no colour was drawn
  // The display mode was applied before the load failed.
  EXPECT_EQ(form->Image1->Width(), 8900);
}

INSTANTIATE_TEST_SUITE_P(Files, FailedSkinLoadTest,
                         testing::Values(FailedLoad{"Missing", nullptr},
                                         FailedLoad{"NotAPicture", "no picture here"},
                                         FailedLoad{"Empty", ""}),
                         [](const testing::TestParamInfo<FailedLoad>& row) {
                           return std::string(row.param.name);
                         });

TEST_F(LayoutTest, AutomaticChangeLeavesThePictureToTheTick) {
  LoadForm();
  ShowForm();
  const QString path = WritePicture(QStringLiteral("skin.bmp"), 40, 30);
  ApplySkin(1, path);
  // With this switch on, activation skips loading the file and choosing a colour, although the
  // path names a valid picture. Placing the existing picture and marking the window as raised
  // still happen.
  State().settings.AutoChangeSkin = 1;
  const qint64 picture = form->Image1->Picture().cacheKey();
  const long colour = BackColor(form->Widget());
  form->Image1->SetWidth(1234);
  form->Form_Activate();
  EXPECT_EQ(form->Image1->Picture().cacheKey(), picture);
  EXPECT_EQ(BackColor(form->Widget()), colour);
  EXPECT_EQ(form->Image1->Width(), 8900);  // the display mode still applies
  EXPECT_EQ(State().skins.SkinWindowRaised, 1);
}

TEST_F(LayoutTest, WithoutAnAppliedSkinTheBackgroundIsLeftAlone) {
  LoadForm();
  ShowForm();
  State().settings.SkinDisplayModeCopy = 0;
  // The path names a picture that would load, and the mode is one that would reset the box to the
  // corner at natural size. Nothing may happen to either, because SkinApplied is not set here; the
  // path alone does not trigger a load.
  State().skins.AppliedSkinPath = WritePicture(QStringLiteral("skin.bmp"), 40, 30);
  State().skins.SkinWindowRaised = 0;
  form->Image1->Move(10, 20, 1234, 567);
  const qint64 picture = form->Image1->Picture().cacheKey();
  form->Form_Activate();
  EXPECT_EQ(form->Image1->Picture().cacheKey(), picture);
  EXPECT_EQ(form->Image1->Width(), 1234);
  EXPECT_EQ(form->Image1->Top(), 20);
  EXPECT_EQ(State().skins.SkinWindowRaised, 1);
}
}  // namespace

// The player's own transport is laid out clear of the window's controls that lie above it: STOP
// stands where its row puts it, and a click there never lands on the seek bar.
TEST_F(LayoutTest, NoControlOfTheWindowCoversAnInteractivePartOfThePlayer) {
  LoadForm();
  ShowForm();
  for (int theme : {1, 0}) {
    SCOPED_TRACE(theme);
    State().settings.ThemeMode = theme;
    form->Form_Activate();
    // STOP lies within the player's rectangle as loaded, at 432, 355 inside 344, 56 with a size of
    // 233 x 337. That overlap with the player is intended, so the test looks at the player's parts
    // one by one and not at its whole area.
    SetVisible(form->Command10, true);  // as while playing
    ProcessEventsFor(0);
    const MediaPlayer1& player = *form->MediaPlayer1;
    const QList<QWidget*> parts = {player.PlayPauseButton(), player.StopButton(),
                                   static_cast<QWidget*>(player.SeekBar()), player.MuteButton(),
                                   static_cast<QWidget*>(player.VolumeBar())};
    for (QWidget* part : parts) {
      // A part's own position is relative to its parent inside the player, while the other
      // controls report theirs relative to the window. Mapping to the window puts both in the same
      // coordinates, without which the overlap test would compare unrelated numbers.
      const QRect onWindow(part->mapTo(form->Widget(), QPoint(0, 0)), part->size());
      // Guards the loop below: a part laid out beyond the player would trivially be free of
      // overlaps there, yet could not be clicked.
      EXPECT_TRUE(onWindow.intersects(QRect(player.pos(), player.size())));
      // Goes through every control whether visible or not, so a button that appears only in some
      // state is held to the same rule. The player is left out because it contains the parts.
      for (const auto& [name, control] : ControlsByName(*form)) {
        if (control == form->MediaPlayer1 || control == form->Image1 ||
            qobject_cast<QLabel*>(control))
          continue;  // the windowless controls lie below every windowed one
        EXPECT_FALSE(control->geometry().intersects(onWindow))
            << name << " covers " << part->metaObject()->className() << " "
            << part->toolTip().toStdString();
      }
    }
    // The video keeps most of the control.
    EXPECT_GT(player.VideoArea()->height(), player.height() * 3 / 4);
  }
}

// The form object outlives its window, and other code can still reach its members after unloading.
// Each control pointer must be null by then, so that a late access can be recognised; the
// assertion before unloading shows that the pointers were set at all.
TEST_F(LayoutTest, UnloadingLeavesNoPointerToAControl) {
  LoadForm();
  ASSERT_NE(form->List1, nullptr);
  form->Unload();
  for (const auto& [name, control] : ControlsByName(*form)) EXPECT_EQ(control, nullptr) << name;
}
