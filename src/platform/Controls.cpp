#include "platform/Controls.h"

#include <QAbstractButton>
#include <QPalette>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <initializer_list>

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

namespace {
// The tick sets the same colours again and again: an unchanged colour must not touch the palette,
// whose change repaints the widget.
bool Unchanged(const QWidget* widget, const char* key, long packed,
               std::initializer_list<QPalette::ColorRole> roles) {
  if (widget->property(key) != QVariant::fromValue<qlonglong>(packed)) return false;
  const QColor color = ColorFromPacked(packed);
  const QPalette& palette = widget->palette();
  return std::all_of(roles.begin(), roles.end(),
                     [&](QPalette::ColorRole role) { return palette.color(role) == color; });
}
}  // namespace

void SetBackColor(QWidget* widget, long packed) {
  if (Unchanged(widget, kBackColor, packed, {QPalette::Window, QPalette::Button, QPalette::Base}))
    return;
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
  if (Unchanged(widget, kForeColor, packed,
                {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}))
    return;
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
