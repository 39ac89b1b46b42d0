#pragma once
#include <QColor>

// Colours are packed as red + 256*green + 65536*blue; a component above 255 counts as 255.
long RGB(int red, int green, int blue);
QColor ColorFromPacked(long packed);
long PackedFromColor(const QColor& color);
