/*
 * The main window's slow colour motion and activity bar are computed here on plain values, with no
 * widget involved. RampLevelStep turns a tick counter into a level from 0 to 255, and the colour
 * functions mix that level into packed RGB values.
 */
#include "mainwindow/ColourCycle.h"

#include <cmath>

#include "app/SettingValue.h"
#include "platform/Colour.h"

namespace {
constexpr int kTopLevel = 255;
constexpr long kWhite = 0xFFFFFF;
}  // namespace

// At counter 255 a rising ramp gives level 255; at 256 the counter returns to 0, the direction
// flips and the level stays 255.
bool RampLevelStep(int& colorStep, int& rampFalling, int& colorLevel) {
  if (colorStep > kTopLevel) {
    colorStep = 0;
    rampFalling = 1 - rampFalling;
    return true;
  }
  colorLevel = rampFalling == 0 ? colorStep : kTopLevel - colorStep;
  return false;
}

long CyclingPlayColour(int c) { return RGB(200, 255 - c, c); }
long RepeatColour(int c) { return RGB(c, 200, c); }
long BarColour(int c) { return RGB(c, 10, 255 - c); }
long EchoColour(int c) { return RGB(255 - c, 10, c); }

long FlickerColour(double r1, double r2, double r3) {
  auto part = [](double scale, double r) { return static_cast<int>(std::trunc(scale * r)); };
  return RGB(100 + part(150, r1), 200 + part(50, r2), 100 + part(150, r3));
}

std::optional<long> FixedColourFrom(const QString& text) {
  double number = 0;
  if (!SettingValue::ParseNumber(text, &number)) return std::nullopt;
  // A colour property takes a whole number; fractions round half to even.
  const double whole = std::nearbyint(number);
  // The range test follows the rounding, so 16777215.4 still counts as white.
  if (whole < 0 || whole > kWhite) return std::nullopt;
  return static_cast<long>(whole);
}

void ActivityBarStep(QString& caption, int& alignment) {
  if (caption != kFullBar) {
    caption += QLatin1Char('n');
    return;
  }
  alignment = alignment == 2 ? 0 : alignment + 1;
  caption.clear();
}
