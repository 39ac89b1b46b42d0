#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <functional>
#include <memory>

#include "platform/Controls.h"
#include "platform/Widgets.h"

namespace {
// The bands of pixel rows that hold caption ink, with their heights. The caption is blue on white,
// so that neither a border nor a check mark counts.
std::vector<int> InkBandHeights(const QImage& image) {
  std::vector<int> bands;
  bool inBand = false;
  for (int y = 0; y < image.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < image.width() && !ink; ++x) {
      const QColor pixel = image.pixelColor(x, y);
      ink = pixel.blue() - pixel.red() > 60;
    }
    if (ink && !inBand) bands.push_back(0);
    if (ink) ++bands.back();
    inBand = ink;
  }
  return bands;
}

void BlueOnWhite(QWidget* control) {
  control->setAutoFillBackground(true);
  SetBackColor(control, RGB(255, 255, 255));
  SetForeColor(control, RGB(0, 0, 255));
}
}  // namespace

// The captions of the Advanced Options window and the main window's picture-viewer toggle, at
// their designed sizes: each wraps onto more lines, and its last line, descenders included, lies
// inside the control.
TEST(CaptionTest, AWrappedCaptionsLastLineIsInsideTheControl) {
  struct Case {
    const char* name;
    std::function<QAbstractButton*()> make;
    QSize size;
  };
  const Case cases[] = {
      {"theme option 1",
       [] {
         return new OptionButton(QStringLiteral(
             "Hide &different control separately. This can be used to change skin automatically "
             "(default)"));
       },
       {289, 49}},
      {"theme option 2",
       [] {
         return new OptionButton(QStringLiteral(
             "&One button to hide all controls. Can be used to toggle between Media Player and "
             "Picture Viewer."));
       },
       {289, 57}},
      {"save settings",
       [] {
         return new CheckBox(
             QStringLiteral("Save Settings (All settings on this form and skin settings)."));
       },
       {289, 25}},
      {"picture viewer toggle",
       [] {
         auto* toggle = new GraphicalButton(QStringLiteral("Show Media Pla&yer"));
         toggle->setCheckable(true);
         return toggle;
       },
       {89, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same caption in a control far taller, where nothing can be cut, is the reference.
    const auto bandsAt = [&](QSize size) {
      std::unique_ptr<QAbstractButton> control(c.make());
      control->resize(size);
      BlueOnWhite(control.get());
      return InkBandHeights(control->grab().toImage());
    };
    const std::vector<int> designed = bandsAt(c.size);
    EXPECT_GE(designed.size(), 2u);
    EXPECT_EQ(designed, bandsAt(c.size + QSize(0, 60)));
  }
}

TEST(CaptionTest, AShortCaptionStandsCentredInTheHeight) {
  CheckBox box(QStringLiteral("Repeat"));
  box.resize(65, 17);
  BlueOnWhite(&box);
  const QImage image = box.grab().toImage();
  const std::vector<int> bands = InkBandHeights(image);
  ASSERT_EQ(bands.size(), 1u);
  int first = 0;
  while (InkBandHeights(image.copy(0, 0, image.width(), first + 1)).empty()) ++first;
  const int last = first + bands.front() - 1;
  EXPECT_LE(std::abs((first + last + 1) - box.height()), 3) << first << " " << last;
}

TEST(CaptionTest, TheWholeBoxTakesTheClick) {
  CheckBox box(QStringLiteral("Save Settings (All settings on this form and skin settings)."));
  box.resize(289, 25);
  box.click();
  EXPECT_TRUE(box.isChecked());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(280, 20), QPointF(280, 20), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(280, 20), QPointF(280, 20),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&box, &press);
  QApplication::sendEvent(&box, &release);
  EXPECT_FALSE(box.isChecked());
}

// A toggle box in the graphical style: raised while its value is 0, sunken while it is 1.
TEST(CaptionTest, AGraphicalToggleDrawsSunkenWhileItsValueIsOne) {
  GraphicalButton toggle(QStringLiteral("A t&o B"));
  toggle.setCheckable(true);
  toggle.resize(81, 17);
  SetBackColor(&toggle, RGB(128, 128, 128));
  const auto edges = [&] {
    const QImage image = toggle.grab().toImage();
    return std::pair{qGray(image.pixel(0, 0)),
                     qGray(image.pixel(toggle.width() - 1, toggle.height() - 1))};
  };
  const auto [raisedTopLeft, raisedBottomRight] = edges();
  EXPECT_GT(raisedTopLeft, 128);
  EXPECT_LT(raisedBottomRight, 128);
  SetValue(&toggle, 1);
  const auto [sunkenTopLeft, sunkenBottomRight] = edges();
  EXPECT_LT(sunkenTopLeft, 128);
  EXPECT_GT(sunkenBottomRight, 128);
}
