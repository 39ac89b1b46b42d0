/*
 * Converts between QColor and a packed long; alpha is dropped, and clamping keeps a component from
 * spilling into its neighbour.
 */
#include "platform/Colour.h"

#include <algorithm>

namespace {
int Component(int value) { return std::clamp(value, 0, 255); }
}  // namespace

long RGB(int red, int green, int blue) {
  return Component(red) + 256L * Component(green) + 65536L * Component(blue);
}

// 0x0080FF gives red 255, green 128, blue 0.
QColor ColorFromPacked(long packed) {
  return QColor(static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
                static_cast<int>((packed >> 16) & 0xFF));
}

long PackedFromColor(const QColor& color) { return RGB(color.red(), color.green(), color.blue()); }
