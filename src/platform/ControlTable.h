#pragma once
#include <QList>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <optional>
#include <span>
#include <vector>

// A window's controls as one table, row for row as the window was designed: what each control is,
// what holds it, its caption, place and look, whether it shows at start and which groups it
// belongs to. One loop makes them, and the lists a window needs (every control, a group) are read
// from the same rows, as is the clearing of the window's pointers when it unloads.

enum class ControlKind {
  Button,          // command button in the graphical style: its back colour fills it
  StandardButton,  // command button in the toolkit's own look
  ToggleBox,       // check box in the toggle-button style, drawn as a graphical button
  CheckBox,
  TextBox,
  OptionButton,  // one of a group of option buttons: the window groups them
  GroupBox,      // a frame with its caption on the border; it holds the rows within it
  BorderlessTextBox,
  ListBox,
  DropDownList,  // caption: the items, separated by '|'; nothing chosen at start
  DriveList,
  FolderList,
  FileList,  // caption: the pattern
  Label,     // opaque: its back colour shows
  TransparentLabel,
  BoxedLabel,    // opaque, with a single border
  SymbolLabel,   // transparent, for a symbol font
  Picture,       // a picture box that stretches its picture; caption: the picture resource
  OutlineShape,  // number: the border's width in pixels; fore: the border colour
  FilledShape,   // fore: the fill colour
  Panel,         // opaque box that holds the rows within it (see Within)
  BoxedPanel,    // a panel with a single border
  Timer,         // number: the interval in ms
  Other,         // made by the row's own maker; only placed
};

// A colour as the design gives it: none (the toolkit's own), an RGB value or a system colour.
struct ControlColour {
  enum class From { None, Rgb, System } from = From::None;
  int red = 0;
  int green = 0;
  int blue = 0;
  QPalette::ColorRole role = QPalette::NoRole;
};
constexpr ControlColour Rgb(int red, int green, int blue) {
  return {ControlColour::From::Rgb, red, green, blue, QPalette::NoRole};
}
constexpr ControlColour SystemColour(QPalette::ColorRole role) {
  return {ControlColour::From::System, 0, 0, 0, role};
}
// The packed value of a colour that is not None.
long PackedColour(const ControlColour& colour);

// A font by name; no family: the toolkit's default font.
struct ControlFont {
  constexpr ControlFont() = default;
  constexpr ControlFont(const char* family_, double points_, bool bold_ = false,
                        bool italic_ = false)
      : family(family_), points(points_), bold(bold_), italic(italic_) {}
  const char* family = nullptr;
  double points = 0;
  bool bold = false;
  bool italic = false;
};

struct TwipsRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

enum class AtStart { Shown, Hidden, HiddenDisabled };

// Where a row lies among its layer (see ControlTableStyle); AbovePrevious: directly above the
// row before it, whatever the window's order.
enum class Stack { ByRow, AbovePrevious };

// What a row's control lies on: the window, or the nearest panel above it in the table, as a
// designer file nests a container's controls after it. Panels lie on the window.
enum class Within { Window, PanelAbove };

// Everything about a control that is not the member that holds it.
struct ControlDesign {
  ControlKind kind = ControlKind::Other;
  const char* caption = "";  // caption or content, by kind
  TwipsRect place;           // unused by timers
  ControlColour back;
  ControlColour fore;
  ControlFont font;
  AtStart start = AtStart::Shown;
  unsigned groups = 0;  // the window's own group bits
  int number = 0;       // by kind: a timer's interval, a shape's border width
  Stack stack = Stack::ByRow;
  // What assistive tools call a control whose caption does not say what it is; none: its caption.
  const char* name = nullptr;
  Within within = Within::Window;
  Qt::Alignment align = {};  // of a label's or text box's text; none: the kind's own
  bool autoSize = false;     // a label sized to its caption; place: its top left only
};

// Which rows lie above which. Controls without a window of their own (labels, pictures, shapes)
// lie below all others, and pictures below the other windowless ones.
enum class RowOrder { FirstRowOnTop, LastRowOnTop };
struct ControlTableStyle {
  RowOrder windowless = RowOrder::FirstRowOnTop;
  RowOrder windowed = RowOrder::FirstRowOnTop;
  bool labelsWrap = false;
};

// Makes the control of one row (made, when not null, is the control the row's own maker made)
// and gives it the row's caption, place and look. Fails loudly on a row whose kind does not fit.
QObject* MakeControl(const ControlDesign& design, const ControlTableStyle& style, QWidget* parent,
                     QObject* made);
bool HasWindowOfItsOwn(ControlKind kind);
bool HoldsControls(ControlKind kind);
// The row whose control holds row i's; none: the window.
std::optional<size_t> PanelOf(std::span<const ControlDesign> designs, size_t i);
// Row indices in the order the controls are made: bottom of the stack first, each panel before
// the rows within it.
std::vector<size_t> StackingOrder(std::span<const ControlDesign> designs,
                                  const ControlTableStyle& style);

// The member of a window that holds a row's control.
template <class Form>
struct ControlMember {
  bool (*set)(Form&, QObject*) = nullptr;  // false when the control is not of the member's type
  QObject* (*get)(const Form&) = nullptr;
};

namespace control_table_detail {
template <class M>
struct MemberOf;
template <class F, class W>
struct MemberOf<W * F::*> {
  using Form = F;
  using Widget = W;
};
}  // namespace control_table_detail

template <auto member>
constexpr auto Member() {
  using Of = control_table_detail::MemberOf<decltype(member)>;
  using Form = typename Of::Form;
  return ControlMember<Form>{[](Form& form, QObject* control) {
                               form.*member = dynamic_cast<typename Of::Widget*>(control);
                               return form.*member != nullptr;
                             },
                             [](const Form& form) -> QObject* { return form.*member; }};
}

template <class Form>
struct ControlRow {
  using Maker = QObject* (*)(Form&, QWidget* parent);
  // make: for a control of the window's own kind, or one that needs the window to be made.
  constexpr ControlRow(ControlMember<Form> member_, ControlDesign design_, Maker make_ = nullptr)
      : member(member_), design(design_), make(make_) {}
  ControlMember<Form> member;
  ControlDesign design;
  Maker make = nullptr;
};

// Makes every control of the table on window (or its panel), bottom of the stack first, into its
// member.
template <class Form>
void BuildControls(Form& form, std::span<const ControlRow<Form>> table,
                   const ControlTableStyle& style, QWidget* window) {
  std::vector<ControlDesign> designs;
  designs.reserve(table.size());
  for (const ControlRow<Form>& row : table) designs.push_back(row.design);
  for (size_t i : StackingOrder(designs, style)) {
    const ControlRow<Form>& row = table[i];
    const std::optional<size_t> panel = PanelOf(designs, i);
    QWidget* parent = panel ? qobject_cast<QWidget*>(table[*panel].member.get(form)) : window;
    QObject* made = row.make ? row.make(form, parent) : nullptr;
    QObject* control = MakeControl(row.design, style, parent, made);
    if (!row.member.set(form, control))
      qFatal("Control table row %zu: its kind does not fit its member", i);
  }
}

// Clears the member of every row: an unloaded window keeps no pointer to its controls.
template <class Form>
void ForgetControls(Form& form, std::span<const ControlRow<Form>> table) {
  for (const ControlRow<Form>& row : table) row.member.set(form, nullptr);
}

// The controls of the rows that pass keep(design), in table order.
template <class Form, class Keep>
QList<QWidget*> ControlsWhere(const Form& form, std::span<const ControlRow<Form>> table,
                              Keep keep) {
  QList<QWidget*> controls;
  for (const ControlRow<Form>& row : table)
    if (keep(row.design))
      if (auto* widget = qobject_cast<QWidget*>(row.member.get(form))) controls.append(widget);
  return controls;
}
