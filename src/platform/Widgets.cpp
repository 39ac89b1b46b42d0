#include "platform/Widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>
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

namespace {
// The caption without its "&" marks, and the index of the access key's character (-1: none).
std::pair<QString, int> WithoutKeyMark(const QString& caption) {
  QString plain;
  int key = -1;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size()) {
      ++i;
      if (caption.at(i) != QLatin1Char('&') && key < 0) key = static_cast<int>(plain.size());
    }
    plain.append(caption.at(i));
  }
  return {plain, key};
}
}  // namespace

WrappedCaption::WrappedCaption() = default;
WrappedCaption::~WrappedCaption() = default;

void WrappedCaption::Layout(const QRect& area, const QString& caption, const QFont& font,
                            Qt::Alignment horizontal, bool underlineKey,
                            bool keepOneLineUnlessItFits) {
  const auto [plain, keyIndex] = WithoutKeyMark(caption);
  layout_ = std::make_unique<QTextLayout>(plain, font);
  // Keeps the shaped glyphs after endLayout: without it every paint shapes the caption again.
  layout_->setCacheEnabled(true);
  // Lines are placed by hand below, the horizontal alignment included.
  QTextOption option(Qt::AlignLeft | Qt::AlignTop);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout_->setTextOption(option);
  if (underlineKey && keyIndex >= 0) {
    QTextLayout::FormatRange range;
    range.start = keyIndex;
    range.length = 1;
    range.format.setFontUnderline(true);
    layout_->setFormats({range});
  }
  const QFontMetricsF metrics(font);
  const double width = std::max(1, area.width());
  auto lineUp = [&](double lineWidth) {
    layout_->beginLayout();
    int lines = 0;
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
      line.setLineWidth(lineWidth);
      ++lines;
    }
    layout_->endLayout();
    return lines;
  };
  int lines = lineUp(width);
  // Lines may close up to the font's own height (no leading) so that a caption of two lines
  // fits a control two lines high, descenders included.
  const double full = metrics.lineSpacing();
  const double tight = metrics.ascent() + metrics.descent();
  auto blockHeight = [&](double step) { return (lines - 1) * step + tight; };
  if (lines > 1 && keepOneLineUnlessItFits && blockHeight(tight) > area.height())
    lines = lineUp(1e6);
  double step = full;
  if (lines > 1 && blockHeight(full) > area.height())
    step = std::max(tight, (area.height() - tight) / (lines - 1));
  // Centred where the lines fit; otherwise the first lines show, as a label shows them.
  const double top = area.top() + std::max(0.0, (area.height() - blockHeight(step)) / 2.0);
  bounds_ = QRectF();
  for (int i = 0; i < layout_->lineCount(); ++i) {
    QTextLine line = layout_->lineAt(i);
    double left = area.left();
    if (horizontal & Qt::AlignHCenter) left += (area.width() - line.naturalTextWidth()) / 2.0;
    line.setPosition(QPointF(left, top + i * step));
    bounds_ |= QRectF(left, top + i * step, line.naturalTextWidth(), tight);
  }
}

void WrappedCaption::Draw(QPainter& painter, const QRect& area, const QString& caption,
                          const QFont& font, Qt::Alignment horizontal, bool underlineKey,
                          bool keepOneLineUnlessItFits) {
  const Key key{
      caption, font, area,
      int(horizontal) | (underlineKey ? 1 << 16 : 0) | (keepOneLineUnlessItFits ? 1 << 17 : 0)};
  if (!layout_ || !(key == key_)) {
    key_ = key;
    Layout(area, caption, font, horizontal, underlineKey, keepOneLineUnlessItFits);
  }
  layout_->draw(&painter, QPointF(0, 0));
}

GraphicalButton::GraphicalButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
  // The back colour fills every pixel: nothing under the button needs drawing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

bool GraphicalButton::event(QEvent* event) {
  const bool handled = QPushButton::event(event);
  // Fusion's polish takes the attribute away from push buttons (its own have round corners);
  // without it every repaint of the button repaints the window and the skin under it first.
  if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
    setAttribute(Qt::WA_OpaquePaintEvent);
  return handled;
}

void GraphicalButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QColor back = ColorFromPacked(BackColor(this));
  const bool sunken = isDown() || isChecked();
  painter.fillRect(rect(), back);
  // A bevel two pixels deep: light above and left, dark below and right; swapped while pressed
  // or, for a toggle box, while its value is 1.
  const QColor light = back.lighter(160), dark = back.darker(170), darkest = back.darker(260);
  const QColor topLeft[] = {sunken ? darkest : light, sunken ? dark : back.lighter(120)};
  const QColor bottomRight[] = {sunken ? light : darkest, sunken ? back : dark};
  for (int i = 0; i < 2; ++i) {
    const QRect r = rect().adjusted(i, i, -i, -i);
    painter.setPen(topLeft[i]);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight[i]);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
  }
  painter.setPen(isEnabled() ? ColorFromPacked(ForeColor(this)) : back.darker(200));
  // Pressed in: the caption moves one pixel down and right.
  const QRect area = rect().adjusted(2, 0, -2, 0).translated(sunken ? 1 : 0, sunken ? 1 : 0);
  const bool underline = style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this) != 0;
  caption_.Draw(painter, area, text(), font(), Qt::AlignHCenter, underline, true);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(3, 3, -3, -3);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

namespace {
// The indicator at the left, centred in the height, and the caption wrapped in the rest of the
// width: how the old toolkit drew check boxes and option buttons of any height.
void PaintIndicatorAndCaption(QAbstractButton* button, WrappedCaption& caption,
                              QStyle::SubElement indicatorRect, QStyle::PrimitiveElement indicator,
                              QStyle::PixelMetric spacing) {
  QStylePainter painter(button);
  QStyleOptionButton option;
  option.initFrom(button);
  option.state |= button->isChecked() ? QStyle::State_On : QStyle::State_Off;
  if (button->isDown()) option.state |= QStyle::State_Sunken;
  QStyleOptionButton mark = option;
  mark.rect = button->style()->subElementRect(indicatorRect, &option, button);
  painter.drawPrimitive(indicator, mark);
  QRect area = button->rect();
  area.setLeft(mark.rect.right() + 1 + button->style()->pixelMetric(spacing, &option, button));
  painter.setPen(button->palette().color(
      button->isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::WindowText));
  const bool underline =
      button->style()->styleHint(QStyle::SH_UnderlineShortcut, &option, button) != 0;
  caption.Draw(painter, area, button->text(), button->font(), Qt::AlignLeft, underline, false);
  if (button->hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(button);
    focus.rect = caption.Bounds().toAlignedRect().adjusted(-1, 0, 1, 0) & button->rect();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}
}  // namespace

CheckBox::CheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {}

void CheckBox::paintEvent(QPaintEvent*) {
  PaintIndicatorAndCaption(this, caption_, QStyle::SE_CheckBoxIndicator,
                           QStyle::PE_IndicatorCheckBox, QStyle::PM_CheckBoxLabelSpacing);
}

bool CheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

OptionButton::OptionButton(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent) {}

void OptionButton::paintEvent(QPaintEvent*) {
  PaintIndicatorAndCaption(this, caption_, QStyle::SE_RadioButtonIndicator,
                           QStyle::PE_IndicatorRadioButton, QStyle::PM_RadioButtonLabelSpacing);
}

bool OptionButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }
