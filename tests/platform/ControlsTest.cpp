/*
 * Drives each colour setter on a QLabel through an event filter that counts palette changes, so a
 * redundant set shows up as an unchanged count. One table-driven loop puts both setters through
 * the same steps.
 */
#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>

#include "platform/Controls.h"

namespace {
// Counts the palette changes a widget receives: each one repaints it.
class PaletteChanges : public QObject {
 public:
  explicit PaletteChanges(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::PaletteChange) ++count;
    // False passes the event on, so the label still handles the change being counted.
    return false;
  }
};
}  // namespace

TEST(ControlsTest, OnlyAChangedColourTouchesThePalette) {
  using Setter = void (*)(QWidget*, long);
  using Getter = long (*)(const QWidget*);
  struct Case {
    const char* name;
    Setter set;
    Getter get;
    QPalette::ColorRole role;
  };
  const Case cases[] = {{"BackColor", &SetBackColor, &BackColor, QPalette::Window},
                        {"ForeColor", &SetForeColor, &ForeColor, QPalette::WindowText}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QLabel label;
    // Installed before the first set, so the count starts at 0 for each case.
    PaletteChanges changes(&label);
    c.set(&label, RGB(10, 20, 30));
    EXPECT_EQ(changes.count, 1);
    c.set(&label, RGB(10, 20, 30));
    EXPECT_EQ(changes.count, 1);
    // Blue moves by one step, 30 to 31, and this must already count as a change.
    c.set(&label, RGB(10, 20, 31));
    EXPECT_EQ(changes.count, 2);
    EXPECT_EQ(c.get(&label), RGB(10, 20, 31));

    // A palette changed by other means is set right again, though the value kept is the same.
    QPalette other = label.palette();
    other.setColor(c.role, Qt::magenta);
    label.setPalette(other);
    // Read after setPalette, which sends a palette change of its own; the +1 below is then the
    // setter's alone.
    const int before = changes.count;
    c.set(&label, RGB(10, 20, 31));
    EXPECT_EQ(changes.count, before + 1);
    EXPECT_EQ(label.palette().color(c.role), QColor(10, 20, 31));
  }
}
