/*
 * Renders a SymbolLabel in red on white and measures where the red falls. Render does the drawing
 * and the counting, and the tests compare its figures: extent against inked columns for gaps,
 * pixels against side for solidity, first and last column for alignment. Only exact red counts, so
 * a blended edge pixel would be left out.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/Controls.h"
#include "platform/SymbolLabel.h"

namespace {
// The columns of a rendered label that hold the fore colour.
struct Ink {
  // Stays -1 when nothing is drawn, which sets an empty label apart from ink in column 0.
  int first = -1;
  int last = -1;
  int columns = 0;
  int rows = 0;
  int pixels = 0;
};

Ink Render(const QString& caption, int alignment, int width = 240) {
  SymbolLabel label;
  QFont font(QStringLiteral("Wingdings"));
  font.setPointSizeF(21.75);
  label.setFont(font);
  label.resize(width, 25);
  SetForeColor(&label, RGB(255, 0, 0));
  label.setText(caption);
  label.SetAlignment(alignment);
  QImage image(label.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  label.render(&image);
  Ink ink;
  for (int y = 0; y < image.height(); ++y) {
    bool inked = false;
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == qRgb(255, 0, 0)) {
        inked = true;
        ++ink.pixels;
      }
    if (inked) ++ink.rows;
  }
  for (int x = 0; x < image.width(); ++x) {
    bool inked = false;
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) == qRgb(255, 0, 0)) inked = true;
    if (!inked) continue;
    if (ink.first < 0) ink.first = x;
    ink.last = x;
    // Only inked columns are counted, so the extent from first to last exceeds this by the width
    // of the gaps.
    ++ink.columns;
  }
  return ink;
}

TEST(SymbolLabelTest, TheCaptionIsKeptAsLetters) {
  SymbolLabel label;
  label.setText(QStringLiteral("nnnn"));
  EXPECT_EQ(label.text(), QStringLiteral("nnnn"));
}

TEST(SymbolLabelTest, EachLetterNIsAFilledSquare) {
  const Ink one = Render(QStringLiteral("n"), 0);
  ASSERT_GE(one.first, 0);
  const int side = one.last - one.first + 1;
  EXPECT_GE(side, 8);  // about the font's height, not a dot
  EXPECT_EQ(one.columns, side);
  EXPECT_EQ(one.rows, side);
  // The pixel count must fill the bounding square: with a side of 16, all 256 pixels.
  EXPECT_EQ(one.pixels, side * side);  // filled, not an outline
  const Ink three = Render(QStringLiteral("nnn"), 0);
  EXPECT_EQ(three.columns, 3 * side);  // three squares with gaps between them
  EXPECT_GT(three.last - three.first + 1, 3 * side);
  EXPECT_EQ(Render(QString(), 0).columns, 0);
}

// Alignment 0 puts the row at the left, 1 at the right and 2 in the centre.
TEST(SymbolLabelTest, TheAlignmentPlacesTheRow) {
  const int width = 240;
  const Ink left = Render(QStringLiteral("nnn"), 0, width);
  const Ink right = Render(QStringLiteral("nnn"), 1, width);
  const Ink centre = Render(QStringLiteral("nnn"), 2, width);
  EXPECT_EQ(left.first, 0);
  EXPECT_EQ(right.last, width - 1);
  const int rowWidth = left.last - left.first + 1;
  EXPECT_EQ(right.last - right.first + 1, rowWidth);
  // Both margins may differ by one pixel when the space left over is odd: 179 splits into 89 and
  // 90.
  EXPECT_NEAR(centre.first, width - 1 - centre.last, 1);
  EXPECT_EQ(centre.last - centre.first + 1, rowWidth);
}

TEST(SymbolLabelTest, ARowWiderThanTheLabelIsCutAtTheFarSide) {
  const int width = 60;
  // Ten squares of at least 8 pixels, as checked above, need 80 or more and cannot fit in 60.
  const Ink right = Render(QString(10, QLatin1Char('n')), 1, width);
  EXPECT_EQ(right.last, width - 1);  // the end of the row stays at the right edge
  EXPECT_EQ(right.first, 0);
}
}  // namespace
