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
  const int side = qMax(1, QFontMetrics(font()).ascent() * 3 / 4);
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
