/*
 * Checks the six fixed swatch colours as numbers and text, and how a stored text selects one.
 */
#include <gtest/gtest.h>

#include <array>

#include "options/ColorSwatches.h"

// Red is the low byte: 65480 = 200 + 255 * 256.
TEST(ColorSwatchesTest, PackedValuesOfTheSixSwatches) {
  const std::array<long, 6> expected{6604900, 16422550, 9869050, 6605000, 16777215, 65480};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(SwatchPacked(i), expected.at(i)) << i;
    EXPECT_EQ(SwatchText(i), QString::number(expected.at(i))) << i;
  }
}

// Spaces around the number are ignored; unknown or unreadable text gives index 5.
TEST(ColorSwatchesTest, StoredColourSelectsTheFirstMatchingSwatchElseTheLast) {
  const struct {
    const char* stored;
    size_t swatch;
  } cases[] = {
      {"6604900", 0}, {"16422550", 1}, {"9869050", 2},   {"6605000", 3}, {"16777215", 4},
      {"65480", 5},   {"123", 5},      {" 9869050 ", 2}, {"abc", 5},     {"", 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SwatchIndexFor(QString::fromLatin1(c.stored)), c.swatch) << c.stored;
}
