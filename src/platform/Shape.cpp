/*
 * Paints a plain rectangle, either one solid fill or four border strips that overlap at the
 * corners.
 */
#include "platform/Shape.h"

#include <QPainter>

Shape::Shape(QWidget* parent, QColor color, int borderPixels, bool filled)
    : QWidget(parent), color_(color), border_(borderPixels), filled_(filled) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (filled_) {
    p.fillRect(rect(), color_);
    return;
  }
  // The border lies inside the shape's bounds, as the old toolkit drew it.
  const QRect r = rect();
  p.fillRect(QRect(r.left(), r.top(), r.width(), border_), color_);
  // QRect::bottom() is the last row inside: height 10 and border 2 give 9 - 2 + 1 = 8, so rows 8
  // and 9.
  p.fillRect(QRect(r.left(), r.bottom() - border_ + 1, r.width(), border_), color_);
  p.fillRect(QRect(r.left(), r.top(), border_, r.height()), color_);
  p.fillRect(QRect(r.right() - border_ + 1, r.top(), border_, r.height()), color_);
}
