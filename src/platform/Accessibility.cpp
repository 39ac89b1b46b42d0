#include "platform/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {
const char* const kWindowRole = "quarveline_window_role";
const char* const kPartOf = "quarveline_part_of";
const char* const kOptionButton = "quarveline_option_button";
const char* const kFocusPolicy = "quarveline_focus_policy";

// A window of the program: a frame or a dialog, whose children leave out the parts of others.
class WindowAccessible final : public QAccessibleWidget {
 public:
  explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window) {}

  QAccessible::Role role() const override {
    return widget()->property(kWindowRole).toInt() == static_cast<int>(WindowRole::Frame)
               ? QAccessible::Window
               : QAccessible::Dialog;
  }
  int childCount() const override { return static_cast<int>(Children().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> children = Children();
    if (index < 0 || index >= children.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    return static_cast<int>(Children().indexOf(qobject_cast<QWidget*>(child->object())));
  }

 private:
  QList<QWidget*> Children() const {
    QList<QWidget*> children;
    for (QObject* o : widget()->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (w && !w->isWindow() && !w->property(kPartOf).isValid()) children.append(w);
    }
    return children;
  }
};

// A button drawn in the graphical style that is one of a group of option buttons.
class OptionButtonAccessible final : public QAccessibleWidget {
 public:
  explicit OptionButtonAccessible(QAbstractButton* button)
      : QAccessibleWidget(button, QAccessible::RadioButton) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = Button()->isChecked();
    return s;
  }
  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == pressAction())
      Button()->click();
    else
      QAccessibleWidget::doAction(action);
  }

 private:
  QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* ProgramAccessibles(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  if (className == QLatin1String("FormWidget") && widget->property(kWindowRole).isValid())
    return new WindowAccessible(widget);
  if (auto* button = qobject_cast<QAbstractButton*>(widget);
      button && button->property(kOptionButton).toBool() &&
      className == QLatin1String(widget->metaObject()->className()))
    return new OptionButtonAccessible(button);
  return nullptr;
}

void InstallAccessibles() {
  static const bool installed = [] {
    QAccessible::installFactory(ProgramAccessibles);
    return true;
  }();
  Q_UNUSED(installed);
}

// The toolkit made the control's accessible interface as it was being made (its caption told a
// change): it is made again for what the control is now.
void RemakeAccessible(QObject* object) {
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
}  // namespace

void NameUncaptionedControls(const QList<ControlName>& names) {
  for (const auto& [control, name] : names) {
    if (!control) continue;
    control->setAccessibleName(name);
    // On this desktop a drop-down list is read by its current value; what it is goes with it, and
    // with its pop-up list.
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
      control->setAccessibleDescription(name);
      combo->view()->setAccessibleName(name);
    }
  }
}

QString AccessibleNameOf(QWidget* control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  return accessible ? accessible->text(QAccessible::Name) : QString();
}

void SetWindowRole(QWidget* window, WindowRole role, const QString& name) {
  InstallAccessibles();
  window->setProperty(kWindowRole, static_cast<int>(role));
  RemakeAccessible(window);
  if (!name.isEmpty()) window->setAccessibleName(name);
}

void ReadAsOne(QWidget* shown, const QList<QWidget*>& partsOfIt) {
  InstallAccessibles();
  QString name = AccessibleNameOf(shown);
  if (name.isEmpty()) name = shown->accessibleDescription();
  for (QWidget* part : partsOfIt) {
    part->setProperty(kPartOf, QVariant::fromValue<QObject*>(shown));
    // A name of its own keeps a label from telling of its text changes.
    if (part->accessibleName().isEmpty()) part->setAccessibleName(name);
  }
}

void ReadAsOptionButtons(const QList<QAbstractButton*>& buttons) {
  InstallAccessibles();
  for (QAbstractButton* b : buttons) {
    b->setProperty(kOptionButton, true);
    RemakeAccessible(b);
  }
}

PacedName::PacedName(QWidget* control, int intervalMs)
    : control_(control), intervalMs_(intervalMs) {}

PacedName::~PacedName() { delete later_; }

void PacedName::Set(const QString& text) {
  if (text == text_) return;
  text_ = text;
  if (!told_.isValid() || told_.elapsed() >= intervalMs_) {
    Tell();
    return;
  }
  if (!later_) {
    later_ = new QTimer;
    later_->setSingleShot(true);
    QObject::connect(later_, &QTimer::timeout, [this] { Tell(); });
  }
  if (!later_->isActive())
    later_->start(static_cast<int>(std::max<qint64>(0, intervalMs_ - told_.elapsed())));
}

void PacedName::Tell() {
  told_.start();
  if (later_) later_->stop();
  // Setting the name tells assistive tools of the change.
  if (control_ && control_->accessibleName() != text_) control_->setAccessibleName(text_);
}

namespace {
// Lists and drop-down lists hold scroll bars and pop-ups of their own, which Tab never visits.
bool IsCompound(const QWidget* widget) {
  return qobject_cast<const QAbstractScrollArea*>(widget) ||
         qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// Option buttons of one exclusive group are one stop, at the selected one (the first when none
// is), as on the old platform; the arrow keys move within the group.
bool IsGroupStop(const QAbstractButton* b, const QButtonGroup* group) {
  const QList<QAbstractButton*> buttons = group->buttons();
  const QAbstractButton* checked = group->checkedButton();
  return checked ? b == checked : !buttons.isEmpty() && b == buttons.constFirst();
}

// A control that Tab may visit. One that is disabled for now still takes its place in the layout,
// where the order is worked out.
bool IsTabStop(const QWidget* w) {
  // The toolkit moves its own tab flag within a group as the focus moves, not as the value does.
  if (const auto* b = qobject_cast<const QAbstractButton*>(w);
      b && b->isCheckable() && b->group() && b->group()->exclusive())
    return w->focusPolicy() != Qt::NoFocus && IsGroupStop(b, b->group());
  return (w->focusPolicy() & Qt::TabFocus) != 0;
}
bool TakesTabFocus(const QWidget* w) { return IsTabStop(w) && w->isEnabled(); }

struct Place {
  QWidget* widget;
  QRect rect;  // in the window's coordinates
};

// Places that overlap by a pixel still count as apart: designed places in twips round to
// neighbouring pixels.
constexpr int kOverlapAllowed = 1;

bool HasFocusableInside(const QWidget* container, const QWidget* window);

QList<Place> PlacesIn(QWidget* container, QWidget* window) {
  QList<Place> places;
  const QRect client = window->rect();
  for (QObject* o : container->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow() || !w->isVisibleTo(window)) continue;
    const QRect rect(w->mapTo(window, QPoint(0, 0)), w->size());
    const bool stop = IsTabStop(w) && rect.intersects(client);
    if (stop || (!IsCompound(w) && HasFocusableInside(w, window))) places.append({w, rect});
  }
  return places;
}

bool HasFocusableInside(const QWidget* container, const QWidget* window) {
  for (QWidget* w : container->findChildren<QWidget*>())
    if (!w->isWindow() && IsTabStop(w) && w->isVisibleTo(window)) return true;
  return false;
}

// Splits the places where no place spans the gap between two runs: along y (bands) or x
// (columns). One run back means no cut.
QList<QList<Place>> Cut(QList<Place> places, bool alongY) {
  auto start = [alongY](const Place& p) { return alongY ? p.rect.top() : p.rect.left(); };
  auto end = [alongY](const Place& p) {
    return alongY ? p.rect.top() + p.rect.height() : p.rect.left() + p.rect.width();
  };
  std::stable_sort(places.begin(), places.end(),
                   [&](const Place& a, const Place& b) { return start(a) < start(b); });
  QList<QList<Place>> runs;
  int reach = 0;
  for (const Place& p : places) {
    if (runs.isEmpty() || start(p) >= reach - kOverlapAllowed) {
      runs.append(QList<Place>());
      reach = end(p);
    }
    runs.last().append(p);
    reach = std::max(reach, end(p));
  }
  return runs;
}

void AppendInReadingOrder(QList<Place> places, QWidget* window, QList<QWidget*>& order);

void AppendPlace(const Place& place, QWidget* window, QList<QWidget*>& order) {
  QWidget* w = place.widget;
  if (TakesTabFocus(w) && place.rect.intersects(window->rect())) order.append(w);
  if (!IsCompound(w)) AppendInReadingOrder(PlacesIn(w, window), window, order);
}

void AppendInReadingOrder(QList<Place> places, QWidget* window, QList<QWidget*>& order) {
  if (places.size() > 1) {
    // Columns first, each read down before the next; a single control beside a column is read in
    // its row instead.
    const QList<QList<Place>> columns = Cut(places, false);
    const bool readDown =
        columns.size() > 1 && std::all_of(columns.begin(), columns.end(),
                                          [](const QList<Place>& c) { return c.size() > 1; });
    const QList<QList<Place>> runs = readDown ? columns : Cut(places, true);
    if (runs.size() > 1) {
      for (const QList<Place>& run : runs) AppendInReadingOrder(run, window, order);
      return;
    }
    // Interlocked places: the rows from the top, each from the left.
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
      const QPoint pa = a.rect.topLeft(), pb = b.rect.topLeft();
      return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
  }
  for (const Place& p : places) AppendPlace(p, window, order);
}

// The entry of the order that is or holds the focused control.
qsizetype IndexOfFocus(const QList<QWidget*>& order, const QWidget* focus) {
  for (const QWidget* w = focus; w; w = w->parentWidget()) {
    const qsizetype i = order.indexOf(const_cast<QWidget*>(w));
    if (i >= 0) return i;
    if (w->isWindow()) break;
  }
  return -1;
}
}  // namespace

QList<QWidget*> ReadingOrder(QWidget* window) {
  QList<QWidget*> order;
  AppendInReadingOrder(PlacesIn(window, window), window, order);
  return order;
}

void TabInReadingOrder(QWidget* window) {
  const QList<QWidget*> order = ReadingOrder(window);
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

bool FocusNextInReadingOrder(QWidget* window, bool next) {
  const QList<QWidget*> order = ReadingOrder(window);
  if (order.isEmpty()) return false;
  const qsizetype at = IndexOfFocus(order, window->focusWidget());
  const qsizetype n = order.size();
  qsizetype to = 0;
  if (at < 0)
    to = next ? 0 : n - 1;
  else
    to = (at + (next ? 1 : n - 1)) % n;
  order.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void KeepFocusInClientArea(QWidget* window) {
  const QRect client = window->rect();
  bool focusLeft = false;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->isWindow()) continue;
    const bool outside = !QRect(w->mapTo(window, QPoint(0, 0)), w->size()).intersects(client);
    const QVariant kept = w->property(kFocusPolicy);
    if (outside && w->focusPolicy() != Qt::NoFocus) {
      w->setProperty(kFocusPolicy, static_cast<int>(w->focusPolicy()));
      w->setFocusPolicy(Qt::NoFocus);
      focusLeft = focusLeft || w->hasFocus();
    } else if (!outside && kept.isValid()) {
      w->setFocusPolicy(static_cast<Qt::FocusPolicy>(kept.toInt()));
      w->setProperty(kFocusPolicy, QVariant());
    }
  }
  if (focusLeft) FocusNextInReadingOrder(window, true);
}

bool PressFocusedButton(QWidget* window, const QKeyEvent* key) {
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  auto* button = qobject_cast<QAbstractButton*>(window->focusWidget());
  if (!button || !button->isEnabled() || !button->isVisible() || button->window() != window)
    return false;
  button->click();
  return true;
}
