#pragma once
#include <QColor>
#include <QWidget>

// A rectangle of a window's graphical layer: an outline or a solid fill. Mouse events pass
// through it to what lies below.
class Shape : public QWidget {
 public:
  Shape(QWidget* parent, QColor color, int borderPixels, bool filled);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
  int border_;
  bool filled_;
};
