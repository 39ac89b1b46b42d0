#include "platform/Widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

#include "platform/Controls.h"
#include "platform/KeyCodes.h"

int KeyAscii(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kEnterKey;
    case Qt::Key_Escape:
      return kEscapeKey;
    case Qt::Key_Backspace:
      return kBackspaceKey;
    case Qt::Key_Tab:
      return kTabKey;
    case Qt::Key_Delete:
      return 0;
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
    : QPushButton(caption, parent) {
  // The back colour fills every pixel: nothing under the button needs drawing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

int GraphicalButton::CaptionFlags() {
  if (caption_.valid && caption_.text == text() && caption_.size == size() &&
      caption_.font == font())
    return caption_.flags;
  QStyleOptionButton option;
  initStyleOption(&option);
  // A caption wider than the button wraps onto more lines, centred, as the old buttons did; where
  // the lines would not fit the height it stays on one line.
  const QRect area = rect().adjusted(2, 1, -2, -1);
  int flags = Qt::AlignCenter;
  flags |= style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this) ? Qt::TextShowMnemonic
                                                                            : Qt::TextHideMnemonic;
  const QFontMetrics metrics = fontMetrics();
  const int lines = std::max(
      1, metrics.boundingRect(area, flags | Qt::TextWordWrap, text()).height() /
             std::max(1, metrics.lineSpacing()));
  if ((lines - 1) * metrics.lineSpacing() + metrics.ascent() <= height()) flags |= Qt::TextWordWrap;
  caption_ = {text(), font(), size(), flags, true};
  return flags;
}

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
  QPalette palette = option.palette;
  palette.setColor(QPalette::ButtonText,
                   isEnabled() ? ColorFromPacked(ForeColor(this)) : back.darker(200));
  const int flags = CaptionFlags();
  painter.setFont(font());
  style()->drawItemText(&painter, rect().adjusted(2, 1, -2, -1), flags, palette, true, text(),
                        QPalette::ButtonText);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(3, 3, -3, -3);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}
