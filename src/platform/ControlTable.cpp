#include "platform/ControlTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

#include "platform/Accessibility.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/PictureBox.h"
#include "platform/Shape.h"
#include "platform/SymbolLabel.h"
#include "platform/Widgets.h"

long PackedColour(const ControlColour& colour) {
  if (colour.from == ControlColour::From::System)
    return PackedFromColor(QApplication::palette().color(colour.role));
  return RGB(colour.red, colour.green, colour.blue);
}

bool HasWindowOfItsOwn(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
    case ControlKind::BoxedLabel:
    case ControlKind::SymbolLabel:
    case ControlKind::Picture:
    case ControlKind::OutlineShape:
    case ControlKind::FilledShape:
      return false;
    default:
      return true;
  }
}

std::vector<size_t> StackingOrder(std::span<const ControlSpec> specs,
                                  const ControlTableStyle& style) {
  enum Layer { kPictures, kWindowless, kWindowed, kLayers };
  auto layerOf = [](ControlKind kind) {
    if (kind == ControlKind::Picture) return kPictures;
    return HasWindowOfItsOwn(kind) ? kWindowed : kWindowless;
  };
  std::vector<size_t> order;
  for (int layer = kPictures; layer < kLayers; ++layer) {
    const RowOrder rowOrder = layer == kWindowed ? style.windowed : style.windowless;
    std::vector<size_t> rows;
    for (size_t i = 0; i < specs.size(); ++i)
      if (layerOf(specs[i].kind) == layer) rows.push_back(i);
    // Bottom first: with the first row on top, the last row is made first.
    if (rowOrder == RowOrder::FirstRowOnTop) std::reverse(rows.begin(), rows.end());
    order.insert(order.end(), rows.begin(), rows.end());
  }
  for (size_t i = 1; i < specs.size(); ++i) {
    if (specs[i].stack != Stack::AbovePrevious) continue;
    order.erase(std::find(order.begin(), order.end(), i));
    order.insert(std::find(order.begin(), order.end(), i - 1) + 1, i);
  }
  return order;
}

namespace {
template <class T>
T* Expect(QObject* made, const ControlSpec& spec) {
  auto* control = dynamic_cast<T*>(made);
  if (!control) qFatal("A control of kind %d is not what its kind makes", int(spec.kind));
  return control;
}

template <class T>
T* MakeOr(QObject* made, QWidget* parent, const ControlSpec& spec) {
  return made ? Expect<T>(made, spec) : new T(parent);
}

void Place(QWidget* widget, const TwipsRect& r) {
  PlaceInTwips(widget, r.left, r.top, r.width, r.height);
}

QString Caption(const ControlSpec& spec) { return QString::fromUtf8(spec.caption); }
}  // namespace

QObject* MakeControl(const ControlSpec& spec, const ControlTableStyle& style, QWidget* parent,
                     QObject* made) {
  const QString caption = Caption(spec);
  QWidget* widget = nullptr;
  // Whether the back colour shows: the toolkit fills the widget with it.
  bool fillsBack = false;
  switch (spec.kind) {
    case ControlKind::Button:
    case ControlKind::ToggleBox: {
      auto* button =
          made ? Expect<GraphicalButton>(made, spec) : new GraphicalButton(caption, parent);
      button->setCheckable(spec.kind == ControlKind::ToggleBox);
      widget = button;
      break;
    }
    case ControlKind::StandardButton:
      widget = MakeOr<QPushButton>(made, parent, spec);
      static_cast<QPushButton*>(widget)->setText(caption);
      break;
    case ControlKind::CheckBox:
      // The platform's check box: its caption wraps inside its height.
      widget = MakeOr<CheckBox>(made, parent, spec);
      static_cast<QCheckBox*>(widget)->setText(caption);
      fillsBack = true;
      break;
    case ControlKind::BorderlessTextBox: {
      auto* box = MakeOr<QLineEdit>(made, parent, spec);
      box->setText(caption);
      box->setFrame(false);
      widget = box;
      fillsBack = true;
      break;
    }
    case ControlKind::ListBox:
      widget = MakeOr<ListBox>(made, parent, spec);
      break;
    case ControlKind::DropDownList: {
      auto* list = MakeOr<QComboBox>(made, parent, spec);
      list->addItems(caption.split(QLatin1Char('|')));
      // Nothing chosen until the window chooses: choosing item 0 then is a change too.
      list->setCurrentIndex(-1);
      widget = list;
      break;
    }
    case ControlKind::DriveList:
      widget = MakeOr<DriveList>(made, parent, spec);
      break;
    case ControlKind::FolderList:
      widget = MakeOr<FolderList>(made, parent, spec);
      break;
    case ControlKind::FileList: {
      auto* list = MakeOr<FileList>(made, parent, spec);
      list->SetPattern(caption);
      widget = list;
      break;
    }
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
    case ControlKind::BoxedLabel: {
      auto* label = MakeOr<Label>(made, parent, spec);
      label->setText(caption);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setWordWrap(style.labelsWrap);
      if (spec.kind == ControlKind::BoxedLabel) label->setFrameShape(QFrame::Box);
      fillsBack = spec.kind != ControlKind::TransparentLabel;
      widget = label;
      break;
    }
    case ControlKind::SymbolLabel:
      widget = MakeOr<::SymbolLabel>(made, parent, spec);
      break;
    case ControlKind::Picture: {
      auto* picture = MakeOr<PictureBox>(made, parent, spec);
      // The picture box keeps its twips, so that they read back exactly.
      picture->Move(spec.place.left, spec.place.top, spec.place.width, spec.place.height);
      picture->SetStretch(true);
      if (!caption.isEmpty()) picture->SetPicture(QImage(caption));
      widget = picture;
      break;
    }
    case ControlKind::OutlineShape:
    case ControlKind::FilledShape: {
      const bool filled = spec.kind == ControlKind::FilledShape;
      widget = made ? Expect<Shape>(made, spec)
                    : new Shape(parent, ColorFromPacked(PackedColour(spec.fore)),
                                filled ? 1 : spec.number, filled);
      break;
    }
    case ControlKind::Timer: {
      auto* timer = made ? Expect<QTimer>(made, spec) : new QTimer(parent);
      timer->setInterval(spec.number);
      return timer;
    }
    case ControlKind::Other:
      widget = Expect<QWidget>(made, spec);
      break;
  }

  if (spec.name) NameUncaptionedControls({{widget, QString::fromUtf8(spec.name)}});
  if (spec.kind != ControlKind::Picture) Place(widget, spec.place);
  if (fillsBack) widget->setAutoFillBackground(true);
  if (spec.back.from != ControlColour::From::None) SetBackColor(widget, PackedColour(spec.back));
  const bool shape =
      spec.kind == ControlKind::OutlineShape || spec.kind == ControlKind::FilledShape;
  if (spec.fore.from != ControlColour::From::None && !shape)
    SetForeColor(widget, PackedColour(spec.fore));
  if (spec.font.family)
    widget->setFont(NamedFont(QString::fromUtf8(spec.font.family), spec.font.points, spec.font.bold,
                              spec.font.italic));
  if (spec.start != AtStart::Shown) widget->hide();
  if (spec.start == AtStart::HiddenDisabled) widget->setEnabled(false);
  return widget;
}
