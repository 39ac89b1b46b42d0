#include "platform/SymbolLabel.h"

#include <QPainter>

SymbolLabel::SymbolLabel(QWidget* parent) : Label(parent) {}

void SymbolLabel::SetAlignment(int alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  update();
}

void SymbolLabel::paintEvent(QPaintEvent*) {
  const QString caption = text();
  if (caption.isEmpty()) return;
  QPainter painter(this);
  // From the font's size, not from the metrics of whichever family answers for "Wingdings" (no
  // free font has its glyphs): the squares are the same on every machine.
  const int side = qMax(1, QFontInfo(font()).pixelSize() * 7 / 10);
  const int gap = qMax(1, side / 4);
  const int total = static_cast<int>(caption.size()) * (side + gap) - gap;
  int x = 0;
  if (alignment_ == 1) x = width() - total;
  if (alignment_ == 2) x = (width() - total) / 2;
  const int y = (height() - side) / 2;
  const QColor color = palette().color(QPalette::WindowText);
  for (const QChar c : caption) {
    if (c == QLatin1Char('n')) painter.fillRect(x, y, side, side, color);
    x += side + gap;
  }
}
