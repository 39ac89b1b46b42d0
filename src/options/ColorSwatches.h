#pragma once
#include <QString>
#include <array>

// The six fixed colours the PLAY button can be held at, in the order of their buttons.
struct ColorSwatch {
  int red;
  int green;
  int blue;
};
inline constexpr std::array<ColorSwatch, 6> kColorSwatches{{
    {100, 200, 100},
    {150, 150, 250},
    {250, 150, 150},
    {200, 200, 100},
    {255, 255, 255},
    {200, 255, 0},
}};

long SwatchPacked(size_t index);
// The decimal text stored for a swatch ("9869050").
QString SwatchText(size_t index);
// The swatch selected for a stored colour: the first of the first five whose packed value equals
// it, else the last. A text that is no number matches none of the five.
size_t SwatchIndexFor(const QString& fixedPlayColor);
