#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "platform/Controls.h"
#include "platform/Widgets.h"

namespace {
// Runs of consecutive pixel rows that hold caption ink (anything darker than the back colour).
int InkBands(const QImage& image) {
  int bands = 0;
  bool inBand = false;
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
}  // namespace
