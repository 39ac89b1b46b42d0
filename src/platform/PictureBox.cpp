#include "platform/PictureBox.h"

#include <QImageReader>
#include <QPainter>

#include "platform/Controls.h"

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

bool PictureBox::LoadPicture(const QString& path) {
  if (path.isEmpty()) return false;
  QImageReader reader(path);
  QImage image = reader.read();
  if (image.isNull()) return false;
  SetPicture(image);
  return true;
}

void PictureBox::SetPicture(const QImage& image) {
  image_ = image;
  if (!stretch_) {
    width_ = image_.width() * kTwipsPerPixel;
    height_ = image_.height() * kTwipsPerPixel;
    ApplyGeometry();
  }
  update();
}

void PictureBox::ClearPicture() {
  image_ = QImage();
  update();
}

double PictureBox::PictureWidthHimetric() const { return image_.width() * kTwipsPerPixel * 1.76; }
double PictureBox::PictureHeightHimetric() const { return image_.height() * kTwipsPerPixel * 1.76; }

void PictureBox::SetStretch(bool on) {
  stretch_ = on;
  if (!on && !image_.isNull()) {
    width_ = image_.width() * kTwipsPerPixel;
    height_ = image_.height() * kTwipsPerPixel;
    ApplyGeometry();
  }
  update();
}

void PictureBox::SetLeft(double twips) { left_ = twips; ApplyGeometry(); }
void PictureBox::SetTop(double twips) { top_ = twips; ApplyGeometry(); }
void PictureBox::SetWidth(double twips) { width_ = twips; ApplyGeometry(); }
void PictureBox::SetHeight(double twips) { height_ = twips; ApplyGeometry(); }

void PictureBox::Move(double left, double top, double width, double height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  ApplyGeometry();
}

void PictureBox::ApplyGeometry() { PlaceInTwips(this, left_, top_, width_, height_); }

void PictureBox::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  if (stretch_) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
  } else {
    painter.drawImage(QPoint(0, 0), image_);
  }
}
