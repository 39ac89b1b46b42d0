#include "options/Form5.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <algorithm>
#include <variant>
#include <vector>

#include "app/SettingsFile.h"
#include "options/ColorSwatches.h"
#include "platform/Accessibility.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "platform/Widgets.h"

// How a control shows its setting when the window loads, and sets it when it changes.
struct Form5Binding {
  enum class Kind { None, Box, Option };
  Kind kind = Kind::None;
  // The load shows the settings step by step from 1; the option buttons of a group share their
  // step.
  int loadStep = 0;
  std::variant<SettingValue Settings::*, QString Settings::*> setting;
  // A box: the value it sets when ticked; an option button: the value it stands for. A text
  // setting takes the value's decimal digits.
  double value = 1;
  double unticked = 0;  // a box: the value it sets when unticked
  // A box shows ticked for every value but `unticked`, not only for `value`.
  bool tickedUnlessUnticked = false;
  // An option button: selected when no button of its group stands for the setting's value.
  bool otherwise = false;
  void (Form5::*then)() = nullptr;  // what a change does besides setting the value
};

struct Form5Row {
  ControlRow<Form5> control;
  Form5Binding binding{};
};

namespace {
const QString kSaveFailedMessage = QStringLiteral("The settings could not be saved.");

// The window's option button groups, as bits of a row's groups.
constexpr unsigned kThemeGroup = 1;
constexpr unsigned kSwatchGroup = 2;
constexpr std::array<unsigned, 2> kGroups{kThemeGroup, kSwatchGroup};

template <size_t i>
constexpr ControlMember<Form5> Swatch() {
  return {[](Form5& form, QObject* control) {
            form.Swatches[i] = dynamic_cast<GraphicalButton*>(control);
            return form.Swatches[i] != nullptr;
          },
          [](const Form5& form) -> QObject* { return form.Swatches[i]; }};
}

QAbstractButton* ButtonOf(const Form5& form, const Form5Row& row) {
  return qobject_cast<QAbstractButton*>(row.control.member.get(form));
}

// The setting as a number; false for a text that is none.
bool SettingNumber(const Settings& s, const Form5Binding& binding, double* number) {
  return std::visit(
      [&](auto member) {
        const auto& field = s.*member;
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, SettingValue>) {
          *number = field.Number();
          return true;
        } else {
          return SettingValue::ParseNumber(field, number);
        }
      },
      binding.setting);
}
}  // namespace

// A row names only the columns it sets; the others keep their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
std::span<const Form5Row> Form5::Rows() {
  using K = ControlKind;
  using B = Form5Binding::Kind;
  constexpr ControlColour kLilac = Rgb(192, 192, 255);
  constexpr ControlColour kHighlight = SystemColour(QPalette::Highlight);
  auto swatch = [](double left, const char* name) {
    return ControlDesign{.kind = K::ToggleBox,
                         .place = {left, 360, 500, 255},
                         .back = kLilac,
                         .groups = kSwatchGroup,
                         .name = name,
                         .within = Within::PanelAbove};
  };
  auto colour = [](size_t i) { return static_cast<double>(SwatchPacked(i)); };
  // The frames are backgrounds only: the controls lie over them on the window itself, so that
  // the two theme buttons and the swatches make two separate groups. The load shows the settings
  // in the order of the steps: with Save Settings on, the file is written before the others have
  // taken their boxes' values.
  // clang-format off
  static const Form5Row rows[] = {
    {{Member<&Form5::Frame1>(),
      {.kind = K::GroupBox, .caption = "Theme", .place = {480, 240, 4575, 1815}, .back = kLilac}}},
    {{Member<&Form5::Option1>(),
      {.kind = K::OptionButton,
       .caption = "Hide &different control separately. This can be used to change skin "
                  "automatically (default)",
       .place = {600, 480, 4335, 735}, .back = kLilac, .fore = kHighlight, .groups = kThemeGroup}},
     {.kind = B::Option, .loadStep = 3, .setting = &Settings::ThemeMode, .value = 0,
      .otherwise = true}},
    {{Member<&Form5::Option2>(),
      {.kind = K::OptionButton,
       .caption = "&One button to hide all controls. Can be used to toggle between Media Player "
                  "and Picture Viewer.",
       .place = {600, 1080, 4335, 855}, .back = kLilac, .fore = kHighlight, .groups = kThemeGroup}},
     {.kind = B::Option, .loadStep = 3, .setting = &Settings::ThemeMode, .value = 1}},
    {{Member<&Form5::Frame4>(),
      {.kind = K::GroupBox, .place = {480, 2160, 4575, 615}, .back = kLilac,
       .name = "Save Settings"}}},
    {{Member<&Form5::Check5>(),
      {.kind = K::CheckBox, .caption = "Save Settings (All settings on this form and skin settings).",
       .place = {600, 2280, 4335, 375}, .back = kLilac, .fore = Rgb(255, 0, 0)}},
     {.kind = B::Box, .loadStep = 1, .setting = &Settings::SaveSettings,
      .then = &Form5::WriteSettingsNow}},
    {{Member<&Form5::Frame3>(),
      {.kind = K::GroupBox, .caption = "Title Bar Properties", .place = {480, 2880, 4575, 1215},
       .back = kLilac}}},
    {{Member<&Form5::Check2>(),
      {.kind = K::CheckBox, .caption = "&Scroll Title Bar Text.", .place = {720, 3120, 3735, 375},
       .back = kLilac, .fore = kHighlight}},
     {.kind = B::Box, .loadStep = 2, .setting = &Settings::ScrollTitle}},
    {{Member<&Form5::Check4>(),
      {.kind = K::CheckBox, .caption = "Display &Time in Title Bar.", .place = {720, 3600, 3975, 375},
       .back = kLilac, .fore = kHighlight}},
     {.kind = B::Box, .loadStep = 7, .setting = &Settings::ShowTimeInTitle}},
    {{Member<&Form5::Check1>(),
      {.kind = K::CheckBox, .caption = "Set default screen size of movie to &Full Screen",
       .place = {600, 4320, 4335, 255}, .back = kLilac, .fore = kHighlight}},
     {.kind = B::Box, .loadStep = 4, .setting = &Settings::MovieScreenSize, .value = 3,
      .unticked = 4, .tickedUnlessUnticked = true}},
    {{Member<&Form5::Check3>(),
      {.kind = K::CheckBox, .caption = "Stop &Automatic Play Button color change.",
       .place = {600, 4800, 3975, 375}, .back = kLilac, .fore = kHighlight}},
     {.kind = B::Box, .loadStep = 5, .setting = &Settings::StopPlayColorCycle,
      .then = &Form5::ShowFixedColours}},
    {{Member<&Form5::Frame2>(),
      {.kind = K::GroupBox, .caption = "Fix Color To", .place = {480, 5280, 4575, 735},
       .back = kLilac, .start = AtStart::Hidden}}},
    // Option3 .. Option8 in Frame2, drawn as buttons: a stored colour that is none of them is
    // the last.
    {{Swatch<0>(), swatch(240, "Green")},
     {.kind = B::Option, .loadStep = 6, .setting = &Settings::FixedPlayColor, .value = colour(0)}},
    {{Swatch<1>(), swatch(960, "Blue")},
     {.kind = B::Option, .loadStep = 6, .setting = &Settings::FixedPlayColor, .value = colour(1)}},
    {{Swatch<2>(), swatch(1680, "Red")},
     {.kind = B::Option, .loadStep = 6, .setting = &Settings::FixedPlayColor, .value = colour(2)}},
    {{Swatch<3>(), swatch(2400, "Yellow")},
     {.kind = B::Option, .loadStep = 6, .setting = &Settings::FixedPlayColor, .value = colour(3)}},
    {{Swatch<4>(), swatch(3120, "White")},
     {.kind = B::Option, .loadStep = 6, .setting = &Settings::FixedPlayColor, .value = colour(4)}},
    {{Swatch<5>(), swatch(3840, "Lime")},
     {.kind = B::Option, .loadStep = 6, .setting = &Settings::FixedPlayColor, .value = colour(5),
      .otherwise = true}},
    {{Member<&Form5::Command1>(),
      {.kind = K::Button, .caption = "Close", .place = {2400, 6120, 855, 375}, .back = kLilac}}},
  };
  // clang-format on
  return rows;
}
#pragma GCC diagnostic pop

std::span<const ControlRow<Form5>> Form5::ControlTable() {
  static const std::vector<ControlRow<Form5>> controls = [] {
    std::vector<ControlRow<Form5>> v;
    for (const Form5Row& row : Rows()) v.push_back(row.control);
    return v;
  }();
  return controls;
}

void Form5::ForgetControls() { ::ForgetControls(*this, ControlTable()); }

FormWidget* Form5::Build() {
  auto* w = new FormWidget;
  w->setWindowTitle(QStringLiteral("Advanced Options"));
  SetWindowRole(w, WindowRole::Dialog);
  w->setWindowIcon(QIcon(QStringLiteral(":/icons/quarveline.png")));
  w->setFixedSize(PixelsFromTwips(5625), PixelsFromTwips(6600));
  w->setAutoFillBackground(true);
  SetBackColor(w, RGB(192, 192, 255));

  // The controls do not overlap but for the frames below them: made in table order.
  constexpr ControlTableStyle kStyle{RowOrder::FirstRowOnTop, RowOrder::LastRowOnTop, false};
  ::BuildControls(*this, ControlTable(), kStyle, w);
  MakeButtonGroups(w);
  ReadAsOptionButtons({Swatches.begin(), Swatches.end()});
  TabInReadingOrder(w);

  ConnectEvents();
  w->onClose = [this] { Unload(); };
  return w;
}

void Form5::MakeButtonGroups(QWidget* window) {
  for (unsigned bit : kGroups) {
    auto* group = new QButtonGroup(window);
    group->setExclusive(true);
    for (QWidget* control : ControlsWhere(*this, ControlTable(), [bit](const ControlDesign& d) {
           return (d.groups & bit) != 0;
         }))
      group->addButton(qobject_cast<QAbstractButton*>(control));
  }
}

void Form5::ConnectEvents() {
  // The old toolkit ran these handlers on changes made by code too: connect to toggled. An
  // option button's click belongs to the button that becomes selected.
  for (const Form5Row& row : Rows()) {
    QAbstractButton* button = ButtonOf(*this, row);
    switch (row.binding.kind) {
      case Form5Binding::Kind::None:
        break;
      case Form5Binding::Kind::Box:
        QObject::connect(button, &QAbstractButton::toggled, [this, &row] { StoreSetting(row); });
        break;
      case Form5Binding::Kind::Option:
        QObject::connect(button, &QAbstractButton::toggled, [this, &row](bool on) {
          if (on) StoreSetting(row);
        });
        break;
    }
  }
  QObject::connect(Command1, &QPushButton::clicked, [this] { Command1_Click(); });
}

void Form5::Form_Load() {
  int lastStep = 0;
  for (const Form5Row& row : Rows()) lastStep = std::max(lastStep, row.binding.loadStep);
  for (int step = 1; step <= lastStep; ++step) {
    // Of the step's option buttons, the first that stands for the setting, else the one chosen
    // otherwise.
    QAbstractButton* standing = nullptr;
    QAbstractButton* otherwise = nullptr;
    for (const Form5Row& row : Rows()) {
      const Form5Binding& b = row.binding;
      if (b.loadStep != step) continue;
      if (b.kind == Form5Binding::Kind::Box) {
        ShowSetting(row);
        continue;
      }
      double number = 0;
      if (!standing && SettingNumber(settings_, b, &number) && number == b.value)
        standing = ButtonOf(*this, row);
      if (b.otherwise) otherwise = ButtonOf(*this, row);
    }
    if (QAbstractButton* chosen = standing ? standing : otherwise) chosen->setChecked(true);
  }
}

void Form5::ShowSetting(const Form5Row& row) {
  const Form5Binding& b = row.binding;
  double number = 0;
  SettingNumber(settings_, b, &number);
  const bool ticked = b.tickedUnlessUnticked ? number != b.unticked : number == b.value;
  SetValue(ButtonOf(*this, row), ticked ? 1 : 0);
}

void Form5::StoreSetting(const Form5Row& row) {
  const Form5Binding& b = row.binding;
  const double value =
      b.kind == Form5Binding::Kind::Box && Value(ButtonOf(*this, row)) != 1 ? b.unticked : b.value;
  std::visit(
      [&](auto member) {
        auto& field = settings_.*member;
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, SettingValue>)
          field = value;
        else
          field = QString::number(static_cast<qint64>(value));
      },
      b.setting);
  if (b.then) (this->*b.then)();
}

void Form5::WriteSettingsNow() {
  // The box keeps its new value and the window stays open; the user learns the file is stale.
  if (!WriteSettingsFile(settings_)) MsgBox(kSaveFailedMessage);
}

void Form5::ShowFixedColours() {
  if (Value(Check3) == 1) {
    Frame2->show();
    for (size_t i = 0; i < Swatches.size(); ++i) SetBackColor(Swatches.at(i), SwatchPacked(i));
  } else {
    Frame2->hide();
  }
}

void Form5::Command1_Click() {
  Hide();
  Unload();
}
