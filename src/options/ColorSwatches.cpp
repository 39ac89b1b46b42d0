/*
 * Maps swatch places to packed colours and stored text, and back again.
 */
#include "options/ColorSwatches.h"

#include "app/SettingValue.h"
#include "platform/Colour.h"

long SwatchPacked(size_t index) {
  const ColorSwatch& s = kColorSwatches.at(index);
  return RGB(s.red, s.green, s.blue);
}

QString SwatchText(size_t index) { return QString::number(SwatchPacked(index)); }

size_t SwatchIndexFor(const QString& fixedPlayColor) {
  const size_t last = kColorSwatches.size() - 1;
  double value = 0;
  if (!SettingValue::ParseNumber(fixedPlayColor, &value)) return last;
  // Compares numbers, not text: "9869050" equals packed 250, 150, 150 and gives 2. The last place
  // needs no test, being the fallback.
  for (size_t i = 0; i < last; ++i)
    if (static_cast<double>(SwatchPacked(i)) == value) return i;
  return last;
}
