#include "platform/Widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "platform/Controls.h"

int KeyAscii(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    default:
      break;
  }
  const QString text = event->text();
  return text.isEmpty() ? 0 : text.at(0).unicode();
}

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {}

int ListBox::ListIndex() const {
  const auto items = selectedItems();
  return items.isEmpty() ? -1 : row(items.first());
}

void ListBox::SetListIndex(int index) {
  if (index < 0 || index >= count()) {
    clearSelection();
    setCurrentRow(-1);
    return;
  }
  setCurrentRow(index);
}

void ListBox::keyPressEvent(QKeyEvent* event) {
  const int ascii = KeyAscii(event);
  if (ascii != 0) emit KeyPress(ascii);
  QListWidget::keyPressEvent(event);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  if (itemAt(event->position().toPoint())) emit DblClick();
}

// Captions are names of files and the like: never markup.
Label::Label(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void Label::mouseDoubleClickEvent(QMouseEvent* event) {
  QLabel::mouseDoubleClickEvent(event);
  emit DblClick();
}

GraphicalButton::GraphicalButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {}

void GraphicalButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QColor back = ColorFromPacked(BackColor(this));
  const bool sunken = isDown() || isChecked();
  painter.fillRect(rect(), back);
  // A plain bevel: light above and left, dark below and right (swapped while pressed).
  painter.setPen(sunken ? back.darker(170) : back.lighter(160));
  painter.drawLine(0, 0, width() - 1, 0);
  painter.drawLine(0, 0, 0, height() - 1);
  painter.setPen(sunken ? back.lighter(160) : back.darker(170));
  painter.drawLine(0, height() - 1, width() - 1, height() - 1);
  painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
  option.palette.setColor(QPalette::ButtonText, ColorFromPacked(ForeColor(this)));
  if (!isEnabled()) option.palette.setColor(QPalette::ButtonText, back.darker(200));
  painter.drawControl(QStyle::CE_PushButtonLabel, option);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(3, 3, -3, -3);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}
