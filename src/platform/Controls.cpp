/*
 * Turns twips into pixels and gives widgets their place, ticked state, colours and font. A back
 * colour takes one of two routes: a container keeps it in a dynamic property that a shared event
 * filter paints from, while other controls get it in their palette too. The getters read the
 * property first, so a packed value comes back as it was written, and the colour setters return
 * early when the colour is already in force.
 */
#include "platform/Controls.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/Window.h"

namespace {
constexpr const char* kBackColor = "quarvelineBackColor";
constexpr const char* kForeColor = "quarvelineForeColor";
constexpr const char* kBackPicture = "quarvelineBackPicture";

// A window, frame or picture box draws its own back colour rather than taking it into its palette:
// Qt hands a palette down to every child, and a control takes a colour only from its own row, or
// else keeps the system colour of its kind.
bool HoldsControls(const QWidget* widget) {
  // The last two tests compare the exact class because a cast would also catch subclasses: QLabel
  // derives from QFrame, yet must take the palette route.
  const QMetaObject* kind = widget->metaObject();
  return qobject_cast<const FormWidget*>(widget) || qobject_cast<const QGroupBox*>(widget) ||
         kind == &QFrame::staticMetaObject || kind == &QWidget::staticMetaObject;
}

// Paints a container's stored background just before the widget handles the same paint event. One
// instance can serve many widgets because it keeps nothing itself: what to draw comes from the
// watched widget's properties.
class OwnBackground final : public QObject {
 public:
  static OwnBackground& Instance() {
    static OwnBackground instance;
    return instance;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* widget = static_cast<QWidget*>(watched);
    QPainter painter(widget);
    const QVariant picture = widget->property(kBackPicture);
    // The picture is tiled over the whole widget and the colour is then not painted at all, so it
    // does not show through a picture's transparent parts.
    if (picture.isValid())
      painter.drawTiledPixmap(widget->rect(), picture.value<QPixmap>());
    else if (const QVariant back = widget->property(kBackColor); back.isValid())
      painter.fillRect(widget->rect(), ColorFromPacked(static_cast<long>(back.toLongLong())));
    return false;  // the widget's own drawing (a frame's lines, a caption) follows
  }
};

// A colour and a picture both end here; update() queues the repaint that shows the new value.
void PaintOwnBackground(QWidget* widget) {
  // Installing again would only move the filter to the front.
  if (!widget->property("quarvelineOwnBackground").toBool()) {
    widget->installEventFilter(&OwnBackground::Instance());
    widget->setProperty("quarvelineOwnBackground", true);
  }
  widget->update();
}
}  // namespace

// Rounds to the nearest pixel: 100 twips / 15 = 6.67 gives 7.
int PixelsFromTwips(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

// Position and size are rounded separately, so edges can shift by a pixel: left 22 and width 22
// give 1 + 1 = 2, though 44 twips alone round to 3.
void PlaceInTwips(QWidget* widget, double left, double top, double width, double height) {
  widget->setGeometry(PixelsFromTwips(left), PixelsFromTwips(top), PixelsFromTwips(width),
                      PixelsFromTwips(height));
}

bool Visible(const QWidget* widget) { return !widget->isHidden(); }

void SetVisible(QWidget* widget, bool visible) { widget->setVisible(visible); }

int Value(const QAbstractButton* box) { return box->isChecked() ? 1 : 0; }

// Any value but 0 ticks a checkable box, so after SetValue(box, 5) Value returns 1.
void SetValue(QAbstractButton* box, int value) { box->setChecked(value != 0); }

namespace {
// The tick sets the same colours again and again: an unchanged colour must not touch the palette,
// whose change repaints the widget.
bool Unchanged(const QWidget* widget, const char* key, long packed,
               std::initializer_list<QPalette::ColorRole> roles) {
  if (widget->property(key) != QVariant::fromValue<qlonglong>(packed)) return false;
  const QColor color = ColorFromPacked(packed);
  // The stored value alone proves nothing: the palette may have been replaced since, so each role
  // must hold the colour as well.
  const QPalette& palette = widget->palette();
  return std::all_of(roles.begin(), roles.end(),
                     [&](QPalette::ColorRole role) { return palette.color(role) == color; });
}
}  // namespace

void SetBackColor(QWidget* widget, long packed) {
  if (HoldsControls(widget)) {
    if (widget->property(kBackColor) == QVariant::fromValue<qlonglong>(packed)) return;
    widget->setProperty(kBackColor, QVariant::fromValue<qlonglong>(packed));
    PaintOwnBackground(widget);
    return;
  }
  // Kinds of control fill from different roles: Qt's text boxes and lists from Base, buttons from
  // Button, labels from Window.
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

void SetBackPicture(QWidget* widget, const QPixmap& picture) {
  widget->setProperty(kBackPicture, QVariant::fromValue(picture));
  PaintOwnBackground(widget);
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

// points must be above zero; Qt otherwise warns and leaves the default size.
QFont NamedFont(const QString& family, double points, bool bold, bool italic) {
  QFont font(family);
  font.setPointSizeF(points);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}
