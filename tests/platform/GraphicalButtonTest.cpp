/*
 * Paints a GraphicalButton into an image and judges the result by its pixels. The first test
 * samples the background, and the others count bands of dark rows to learn how many lines the
 * caption took. Because the count rests on a fixed darkness threshold, those tests set black text
 * on white before drawing.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <functional>

#include "platform/Controls.h"
#include "platform/Widgets.h"

namespace {
// Runs of consecutive pixel rows that hold caption ink (anything darker than the back colour).
int InkBands(const QImage& image) {
  int bands = 0;
  bool inBand = false;
  // Two pixels are left out on every side, so dark pixels at the very edge don't count as caption.
  // Two text lines count as two bands only if at least one row without ink lies between them.
  for (int y = 2; y < image.height() - 2; ++y) {
    bool ink = false;
    for (int x = 2; x < image.width() - 2 && !ink; ++x) ink = qGray(image.pixel(x, y)) < 128;
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  return bands;
}

QImage Drawn(GraphicalButton& button) { return button.grab().toImage(); }

TEST(GraphicalButtonTest, FillsItsBackColourExactly) {
  GraphicalButton button{QString()};
  button.resize(60, 20);
  SetBackColor(&button, RGB(255, 128, 0));
  const QImage image = Drawn(button);
  EXPECT_EQ(image.pixelColor(30, 10), QColor(255, 128, 0));
  EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 128, 0));
}

TEST(GraphicalButtonTest, ALongCaptionWrapsWhereTheLinesFit) {
  struct Case {
    const char* name;
    int height;
    int bands;
  };
  const Case cases[] = {{"TallEnoughForTwoLines", 40, 2}, {"OneLineHigh", 17, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphicalButton button(QStringLiteral("Show Picture Viewer"));
    SetBackColor(&button, RGB(255, 255, 255));
    SetForeColor(&button, RGB(0, 0, 0));
    // Wide enough for the first two words but not for the third, so the caption needs a second
    // line, which only the taller case has room for.
    button.resize(button.fontMetrics().horizontalAdvance(QStringLiteral("Show Picture")) + 10,
                  c.height);
    EXPECT_EQ(InkBands(Drawn(button)), c.bands);
  }
}

TEST(GraphicalButtonTest, AShortCaptionStaysOnOneLine) {
  GraphicalButton button(QStringLiteral("TIPS"));
  SetBackColor(&button, RGB(255, 255, 255));
  SetForeColor(&button, RGB(0, 0, 0));
  button.resize(57, 40);
  EXPECT_EQ(InkBands(Drawn(button)), 1);
}

// The caption's layout is kept between paints: it must follow every change of what it rests on.
TEST(GraphicalButtonTest, TheCaptionFollowsChangesOfTextFontAndSize) {
  GraphicalButton button(QStringLiteral("Show Picture Viewer"));
  SetBackColor(&button, RGB(255, 255, 255));
  SetForeColor(&button, RGB(0, 0, 0));
  const int narrow = button.fontMetrics().horizontalAdvance(QStringLiteral("Show Picture")) + 10;
  button.resize(narrow, 40);
  // This first paint gives the button a layout that the steps below could wrongly reuse.
  ASSERT_EQ(InkBands(Drawn(button)), 2);

  struct Step {
    const char* name;
    std::function<void()> change;
    int bands;
  };
  QFont small = button.font();
  small.setPointSizeF(small.pointSizeF() / 2);
  // The steps build on each other on one button, so their order matters: TallAgain and LongText
  // bring back two bands, so that the next step's drop to one shows.
  const Step steps[] = {
      {"Lower", [&] { button.resize(narrow, 17); }, 1},
      {"TallAgain", [&] { button.resize(narrow, 40); }, 2},
      {"ShortText", [&] { button.setText(QStringLiteral("TIPS")); }, 1},
      {"LongText", [&] { button.setText(QStringLiteral("Show Picture Viewer")); }, 2},
      {"SmallFont", [&] { button.setFont(small); }, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    EXPECT_EQ(InkBands(Drawn(button)), step.bands);
  }
}
}  // namespace
