/*
 * Turns a table of control designs into Qt objects. StackingOrder sorts row numbers so that making
 * controls in that order stacks them correctly, since Qt lays a later-made sibling over earlier
 * ones. It uses PanelOf to order the window and each panel separately. MakeControl builds or
 * adopts the object for one row, first by kind and then with the steps that kinds share. A table
 * that breaks the nesting rules, or an adopted object of the wrong class, ends the program through
 * qFatal.
 */
#include "platform/ControlTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

#include "platform/Accessibility.h"
#include "platform/Application.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/PictureBox.h"
#include "platform/Shape.h"
#include "platform/SymbolLabel.h"
#include "platform/Widgets.h"

// A source of None also packs the red, green and blue fields, so MakeControl tests for None before
// it recolours a widget.
long PackedColour(const ControlColour& colour) {
  if (colour.from == ControlColour::From::System)
    return PackedFromColor(DesignPalette().color(colour.role));
  return RGB(colour.red, colour.green, colour.blue);
}

// Decides the layer in StackingOrderOn: kinds that give false stay beneath those that give true.
// An unlisted kind, such as a panel or a timer, counts as true.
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

bool HoldsControls(ControlKind kind) {
  return kind == ControlKind::Panel || kind == ControlKind::BoxedPanel ||
         kind == ControlKind::GroupBox;
}

// Walks up from row i to the nearest panel, passing over other controls. With row 0 a panel, row 1
// a button on the window and row 2 within a panel, row 2 gives 0. The index must lie inside the
// table.
std::optional<size_t> PanelOf(std::span<const ControlDesign> designs, size_t i) {
  if (designs[i].within == Within::Window) return std::nullopt;
  for (size_t row = i; row-- > 0;)
    if (HoldsControls(designs[row].kind)) {
      // Panels nest one level only: when the nearest panel is itself inside another, the search
      // ends in the fatal error.
      if (designs[row].within != Within::Window) break;
      return row;
    }
  qFatal("Control table row %zu lies within a panel, but no panel on the window is above it", i);
}

namespace {
// The rows on one parent (none: the window), bottom first.
std::vector<size_t> StackingOrderOn(std::span<const ControlDesign> designs,
                                    const ControlTableStyle& style, std::optional<size_t> parent) {
  // The values run from the lowest layer up. With the first row on top, button 0, label 1, picture
  // 2 and label 3 on the window come out as 2, 3, 1, 0.
  enum Layer { kPictures, kWindowless, kWindowed, kLayers };
  auto layerOf = [](ControlKind kind) {
    if (kind == ControlKind::Picture) return kPictures;
    return HasWindowOfItsOwn(kind) ? kWindowed : kWindowless;
  };
  std::vector<size_t> order;
  for (int layer = kPictures; layer < kLayers; ++layer) {
    const RowOrder rowOrder = layer == kWindowed ? style.windowed : style.windowless;
    std::vector<size_t> rows;
    for (size_t i = 0; i < designs.size(); ++i)
      if (layerOf(designs[i].kind) == layer && PanelOf(designs, i) == parent) rows.push_back(i);
    // Bottom first: with the first row on top, the last row is made first.
    if (rowOrder == RowOrder::FirstRowOnTop) std::reverse(rows.begin(), rows.end());
    order.insert(order.end(), rows.begin(), rows.end());
  }
  return order;
}
}  // namespace

std::vector<size_t> StackingOrder(std::span<const ControlDesign> designs,
                                  const ControlTableStyle& style) {
  std::vector<size_t> order = StackingOrderOn(designs, style, std::nullopt);
  // A panel is made before the rows within it; they stack among themselves.
  for (size_t i = 0, onWindow = order.size(); i < onWindow; ++i)
    if (HoldsControls(designs[order[i]].kind)) {
      // The loop bound was taken before these rows were added, so they are not searched for panels
      // in turn.
      const std::vector<size_t> within = StackingOrderOn(designs, style, order[i]);
      order.insert(order.end(), within.begin(), within.end());
    }
  // Runs upwards so that chains hold together: from 2, 1, 0 with rows 1 and 2 marked, row 1 gives
  // 2, 0, 1 and row 2 then gives 0, 1, 2.
  for (size_t i = 1; i < designs.size(); ++i) {
    if (designs[i].stack != Stack::AbovePrevious) continue;
    order.erase(std::find(order.begin(), order.end(), i));
    order.insert(std::find(order.begin(), order.end(), i - 1) + 1, i);
  }
  return order;
}

namespace {
template <class T>
T* Expect(QObject* made, const ControlDesign& design) {
  auto* control = dynamic_cast<T*>(made);
  if (!control) qFatal("A control of kind %d is not what its kind makes", int(design.kind));
  return control;
}

// The parent is used only for a new object; an adopted one keeps its own.
template <class T>
T* MakeOr(QObject* made, QWidget* parent, const ControlDesign& design) {
  return made ? Expect<T>(made, design) : new T(parent);
}

void Place(QWidget* widget, const TwipsRect& r) {
  PlaceInTwips(widget, r.left, r.top, r.width, r.height);
}

QString Caption(const ControlDesign& design) { return QString::fromUtf8(design.caption); }
}  // namespace

// Pass an existing object of the row's class as made to set it up, or null to create one. The
// result is a QObject because a timer is no widget.
QObject* MakeControl(const ControlDesign& design, const ControlTableStyle& style, QWidget* parent,
                     QObject* made) {
  const QString caption = Caption(design);
  QWidget* widget = nullptr;
  // Whether the back colour shows: the toolkit fills the widget with it.
  bool fillsBack = false;
  switch (design.kind) {
    case ControlKind::Button:
    case ControlKind::ToggleBox: {
      // Only a new button takes the caption here; an adopted one keeps its text.
      auto* button =
          made ? Expect<GraphicalButton>(made, design) : new GraphicalButton(caption, parent);
      button->setCheckable(design.kind == ControlKind::ToggleBox);
      widget = button;
      break;
    }
    case ControlKind::StandardButton:
      widget = MakeOr<QPushButton>(made, parent, design);
      static_cast<QPushButton*>(widget)->setText(caption);
      break;
    case ControlKind::CheckBox:
      // The platform's check box: its caption wraps inside its height.
      widget = MakeOr<CheckBox>(made, parent, design);
      static_cast<QCheckBox*>(widget)->setText(caption);
      fillsBack = true;
      break;
    case ControlKind::TextBox: {
      // Its frame draws the box's own back.
      auto* box = MakeOr<QLineEdit>(made, parent, design);
      box->setText(caption);
      if (design.align) box->setAlignment(design.align);
      widget = box;
      break;
    }
    case ControlKind::OptionButton:
      widget = MakeOr<::OptionButton>(made, parent, design);
      static_cast<QRadioButton*>(widget)->setText(caption);
      fillsBack = true;
      break;
    case ControlKind::GroupBox:
      widget = MakeOr<QGroupBox>(made, parent, design);
      static_cast<QGroupBox*>(widget)->setTitle(caption);
      fillsBack = true;
      break;
    case ControlKind::BorderlessTextBox: {
      auto* box = MakeOr<QLineEdit>(made, parent, design);
      box->setText(caption);
      box->setFrame(false);
      if (design.align) box->setAlignment(design.align);
      widget = box;
      fillsBack = true;
      break;
    }
    case ControlKind::ListBox:
      widget = MakeOr<ListBox>(made, parent, design);
      break;
    case ControlKind::DropDownList: {
      auto* list = MakeOr<QComboBox>(made, parent, design);
      // The caption carries the items: "A|B" adds two, and an empty caption adds one blank item.
      list->addItems(caption.split(QLatin1Char('|')));
      // Nothing chosen until the window chooses: choosing item 0 then is a change too.
      list->setCurrentIndex(-1);
      widget = list;
      break;
    }
    case ControlKind::DriveList:
      widget = MakeOr<DriveList>(made, parent, design);
      break;
    case ControlKind::FolderList:
      widget = MakeOr<FolderList>(made, parent, design);
      break;
    case ControlKind::FileList: {
      auto* list = MakeOr<FileList>(made, parent, design);
      // The caption serves as the pattern list here.
      list->SetPattern(caption);
      widget = list;
      break;
    }
    case ControlKind::Label:
    case ControlKind::TransparentLabel:
    case ControlKind::BoxedLabel: {
      auto* label = MakeOr<Label>(made, parent, design);
      label->setText(caption);
      label->setAlignment(design.align ? design.align : Qt::AlignLeft | Qt::AlignTop);
      label->setWordWrap(style.labelsWrap);
      if (design.kind == ControlKind::BoxedLabel) label->setFrameShape(QFrame::Box);
      fillsBack = design.kind != ControlKind::TransparentLabel;
      widget = label;
      break;
    }
    case ControlKind::SymbolLabel:
      widget = MakeOr<::SymbolLabel>(made, parent, design);
      break;
    case ControlKind::Picture: {
      auto* picture = MakeOr<PictureBox>(made, parent, design);
      // The picture box keeps its twips, so that they read back exactly.
      picture->Move(design.place.left, design.place.top, design.place.width, design.place.height);
      picture->SetStretch(true);
      if (!caption.isEmpty()) picture->SetPicture(QImage(caption));
      widget = picture;
      break;
    }
    case ControlKind::OutlineShape:
    case ControlKind::FilledShape: {
      // The table's number reaches only a new outline shape; a filled one is given 1 instead.
      const bool filled = design.kind == ControlKind::FilledShape;
      widget = made ? Expect<Shape>(made, design)
                    : new Shape(parent, ColorFromPacked(PackedColour(design.fore)),
                                filled ? 1 : design.number, filled);
      break;
    }
    case ControlKind::Panel:
      widget = MakeOr<QWidget>(made, parent, design);
      fillsBack = true;
      break;
    case ControlKind::BoxedPanel: {
      auto* panel = MakeOr<QFrame>(made, parent, design);
      panel->setFrameShape(QFrame::Box);
      widget = panel;
      fillsBack = true;
      break;
    }
    case ControlKind::Timer: {
      auto* timer = made ? Expect<QTimer>(made, design) : new QTimer(parent);
      // The number is the interval in milliseconds. The timer is not started, and returning here
      // skips the widget steps below.
      timer->setInterval(design.number);
      return timer;
    }
    case ControlKind::Other:
      // There is no class to construct for this kind, so the caller must supply the widget: Expect
      // fails on null.
      widget = Expect<QWidget>(made, design);
      break;
  }

  if (design.name) NameUncaptionedControls({{widget, QString::fromUtf8(design.name)}});
  // A picture was already placed by Move.
  if (design.kind != ControlKind::Picture) Place(widget, design.place);
  if (fillsBack) widget->setAutoFillBackground(true);
  if (design.back.from != ControlColour::From::None)
    SetBackColor(widget, PackedColour(design.back));
  // A new shape received its fore colour in its constructor, so the palette step leaves shapes
  // out.
  const bool shape =
      design.kind == ControlKind::OutlineShape || design.kind == ControlKind::FilledShape;
  if (design.fore.from != ControlColour::From::None && !shape)
    SetForeColor(widget, PackedColour(design.fore));
  if (design.font.family)
    widget->setFont(NamedFont(QString::fromUtf8(design.font.family), design.font.points,
                              design.font.bold, design.font.italic));
  // Must follow the caption and font, which determine the preferred size. It replaces the table's
  // width and height but keeps the position.
  if (design.autoSize) widget->adjustSize();
  // An explicitly hidden child stays hidden when its parent is shown; the others appear along with
  // the parent.
  if (design.start != AtStart::Shown) widget->hide();
  if (design.start == AtStart::HiddenDisabled) widget->setEnabled(false);
  return widget;
}
