#include "platform/Controls.h"

#include <QAbstractButton>
#include <QPalette>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kBackColor = "quarvelineBackColor";
constexpr const char* kForeColor = "quarvelineForeColor";
}  // namespace

int PixelsFromTwips(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

void PlaceInTwips(QWidget* widget, double left, double top, double width, double height) {
  widget->setGeometry(PixelsFromTwips(left), PixelsFromTwips(top), PixelsFromTwips(width),
                      PixelsFromTwips(height));
}

bool Visible(const QWidget* widget) { return !widget->isHidden(); }

void SetVisible(QWidget* widget, bool visible) { widget->setVisible(visible); }

int Value(const QAbstractButton* box) { return box->isChecked() ? 1 : 0; }

void SetValue(QAbstractButton* box, int value) { box->setChecked(value != 0); }

void SetBackColor(QWidget* widget, long packed) {
  const QColor color = ColorFromPacked(packed);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  palette.setColor(QPalette::Button, color);
  palette.setColor(QPalette::Base, color);
  widget->setPalette(palette);
  widget->setProperty(kBackColor, QVariant::fromValue<qlonglong>(packed));
  widget->update();
}

long BackColor(const QWidget* widget) {
  const QVariant v = widget->property(kBackColor);
  if (v.isValid()) return static_cast<long>(v.toLongLong());
  return PackedFromColor(widget->palette().color(widget->backgroundRole()));
}

void SetForeColor(QWidget* widget, long packed) {
  const QColor color = ColorFromPacked(packed);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::ButtonText, color);
  palette.setColor(QPalette::Text, color);
  widget->setPalette(palette);
  widget->setProperty(kForeColor, QVariant::fromValue<qlonglong>(packed));
  widget->update();
}

long ForeColor(const QWidget* widget) {
  const QVariant v = widget->property(kForeColor);
  if (v.isValid()) return static_cast<long>(v.toLongLong());
  return PackedFromColor(widget->palette().color(widget->foregroundRole()));
}
