#include "platform/Accessibility.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QWidget>
#include <algorithm>

void NameUncaptionedControls(const QList<ControlName>& names) {
  for (const auto& [control, name] : names) {
    if (!control) continue;
    control->setAccessibleName(name);
    // On this desktop a drop-down list is read by its current value; what it is goes with it.
    if (qobject_cast<QComboBox*>(control)) control->setAccessibleDescription(name);
  }
}

QString AccessibleNameOf(QWidget* control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  return accessible ? accessible->text(QAccessible::Name) : QString();
}

namespace {
// Lists and drop-down lists hold scroll bars and pop-ups of their own, which Tab never visits.
bool IsCompound(const QWidget* widget) {
  return qobject_cast<const QAbstractScrollArea*>(widget) ||
         qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

void CollectInReadingOrder(QWidget* container, QList<QWidget*>& order) {
  QList<QWidget*> children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  children.removeIf([](const QWidget* w) { return w->isWindow(); });
  // Places are read once the controls are placed; a control placed by a layout counts where it is.
  std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
    const QPoint pa = a->geometry().topLeft();
    const QPoint pb = b->geometry().topLeft();
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  for (QWidget* child : children) {
    if (child->focusPolicy() & Qt::TabFocus) order.append(child);
    if (!IsCompound(child)) CollectInReadingOrder(child, order);
  }
}
}  // namespace

void TabInReadingOrder(QWidget* window) {
  QList<QWidget*> order;
  CollectInReadingOrder(window, order);
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}
