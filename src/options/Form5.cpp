#include "options/Form5.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "options/ColorSwatches.h"
#include "platform/Accessibility.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "platform/Widgets.h"

namespace {
const QString kSaveFailedMessage = QStringLiteral("The settings could not be saved.");
const long kBack = RGB(192, 192, 255);
constexpr std::array<double, 6> kSwatchLefts{240, 960, 1680, 2400, 3120, 3840};

long HighlightColor() { return PackedFromColor(DesignPalette().color(QPalette::Highlight)); }

// A box shows ticked only for exactly 1, as the rest of the program reads these flags.
int BoxValueFor(const SettingValue& setting) { return setting == 1 ? 1 : 0; }

QGroupBox* Frame(QWidget* parent, const QString& caption, double l, double t, double w, double h) {
  auto* frame = new QGroupBox(caption, parent);
  PlaceInTwips(frame, l, t, w, h);
  frame->setAutoFillBackground(true);
  SetBackColor(frame, kBack);
  return frame;
}

template <typename Control>
Control* Box(QWidget* parent, const QString& caption, double l, double t, double w, double h) {
  auto* box = new Control(caption, parent);
  PlaceInTwips(box, l, t, w, h);
  box->setAutoFillBackground(true);
  SetBackColor(box, kBack);
  SetForeColor(box, HighlightColor());
  return box;
}
}  // namespace

FormWidget* Form5::Build() {
  auto* w = new FormWidget;
  w->setWindowTitle(QStringLiteral("Advanced Options"));
  SetWindowRole(w, WindowRole::Dialog);
  w->setWindowIcon(QIcon(QStringLiteral(":/icons/quarveline.png")));
  w->setFixedSize(PixelsFromTwips(5625), PixelsFromTwips(6600));
  w->setAutoFillBackground(true);
  SetBackColor(w, kBack);

  // The frames are backgrounds only: the controls lie over them on the window itself, so that
  // the two theme buttons and the swatches make two separate groups.
  Frame1 = Frame(w, QStringLiteral("Theme"), 480, 240, 4575, 1815);
  Option1 = Box<OptionButton>(
      w,
      QStringLiteral("Hide &different control separately. This can be used to change skin "
                     "automatically (default)"),
      600, 480, 4335, 735);
  Option2 = Box<OptionButton>(
      w,
      QStringLiteral("&One button to hide all controls. Can be used to toggle between Media "
                     "Player and Picture Viewer."),
      600, 1080, 4335, 855);
  Frame4 = Frame(w, QString(), 480, 2160, 4575, 615);
  Check5 = Box<CheckBox>(
      w, QStringLiteral("Save Settings (All settings on this form and skin settings)."), 600, 2280,
      4335, 375);
  SetForeColor(Check5, RGB(255, 0, 0));
  Frame3 = Frame(w, QStringLiteral("Title Bar Properties"), 480, 2880, 4575, 1215);
  Check2 = Box<CheckBox>(w, QStringLiteral("&Scroll Title Bar Text."), 720, 3120, 3735, 375);
  Check4 = Box<CheckBox>(w, QStringLiteral("Display &Time in Title Bar."), 720, 3600, 3975, 375);
  Check1 = Box<CheckBox>(w, QStringLiteral("Set default screen size of movie to &Full Screen"), 600,
                         4320, 4335, 255);
  Check3 = Box<CheckBox>(w, QStringLiteral("Stop &Automatic Play Button color change."), 600, 4800,
                         3975, 375);
  Frame2 = Frame(w, QStringLiteral("Fix Color To"), 480, 5280, 4575, 735);
  Frame2->hide();

  themeGroup_ = new QButtonGroup(w);
  themeGroup_->setExclusive(true);
  themeGroup_->addButton(Option1);
  themeGroup_->addButton(Option2);
  swatchGroup_ = new QButtonGroup(w);
  swatchGroup_->setExclusive(true);
  for (size_t i = 0; i < Swatches.size(); ++i) {
    auto* swatch = new GraphicalButton(QString(), Frame2);
    swatch->setCheckable(true);
    PlaceInTwips(swatch, kSwatchLefts.at(i), 360, 500, 255);
    SetBackColor(swatch, kBack);
    swatchGroup_->addButton(swatch);
    Swatches.at(i) = swatch;
  }

  Command1 = new GraphicalButton(QStringLiteral("Close"), w);
  PlaceInTwips(Command1, 2400, 6120, 855, 375);
  SetBackColor(Command1, kBack);

  // The swatches show their colour alone.
  const QStringList colours = {QStringLiteral("Green"), QStringLiteral("Blue"),
                               QStringLiteral("Red"),   QStringLiteral("Yellow"),
                               QStringLiteral("White"), QStringLiteral("Lime")};
  QList<ControlName> names = {{Frame4, QStringLiteral("Save Settings")}};
  for (size_t i = 0; i < Swatches.size(); ++i)
    names.append({Swatches.at(i), colours.at(static_cast<qsizetype>(i))});
  NameUncaptionedControls(names);
  ReadAsOptionButtons({Swatches.begin(), Swatches.end()});
  TabInReadingOrder(w);

  ConnectEvents();
  w->onClose = [this] { Unload(); };
  return w;
}

void Form5::ConnectEvents() {
  // The old toolkit ran these handlers on changes made by code too: connect to toggled. An
  // option button's click belongs to the button that becomes selected.
  auto onSelect = [](QAbstractButton* b, std::function<void()> handler) {
    QObject::connect(b, &QAbstractButton::toggled, [handler](bool on) {
      if (on) handler();
    });
  };
  auto onChange = [](QAbstractButton* b, std::function<void()> handler) {
    QObject::connect(b, &QAbstractButton::toggled, [handler](bool) { handler(); });
  };
  onSelect(Option1, [this] { Option1_Click(); });
  onSelect(Option2, [this] { Option1_Click(); });
  onChange(Check5, [this] { Check5_Click(); });
  onChange(Check2, [this] { Check2_Click(); });
  onChange(Check4, [this] { Check4_Click(); });
  onChange(Check1, [this] { Check1_Click(); });
  onChange(Check3, [this] { Check3_Click(); });
  for (size_t i = 0; i < Swatches.size(); ++i)
    onSelect(Swatches.at(i), [this, i] { Swatch_Click(i); });
  QObject::connect(Command1, &QPushButton::clicked, [this] { Command1_Click(); });
}

void Form5::Form_Load() {
  Settings& s = settings_;
  SetValue(Check5, BoxValueFor(s.SaveSettings));
  SetValue(Check2, BoxValueFor(s.ScrollTitle));
  if (s.ThemeMode == 1)
    Option2->setChecked(true);
  else
    Option1->setChecked(true);
  SetValue(Check1, s.MovieScreenSize == 4 ? 0 : 1);
  SetValue(Check3, BoxValueFor(s.StopPlayColorCycle));
  Swatches.at(SwatchIndexFor(s.FixedPlayColor))->setChecked(true);
  SetValue(Check4, BoxValueFor(s.ShowTimeInTitle));
}

void Form5::Option1_Click() { settings_.ThemeMode = Option2->isChecked() ? 1 : 0; }

void Form5::Check5_Click() {
  settings_.SaveSettings = Value(Check5);
  // The box keeps its new value and the window stays open; the user learns the file is stale.
  if (!WriteSettingsFile(settings_)) MsgBox(kSaveFailedMessage);
}

void Form5::Check2_Click() { settings_.ScrollTitle = Value(Check2) == 1 ? 1 : 0; }

void Form5::Check4_Click() { settings_.ShowTimeInTitle = Value(Check4); }

void Form5::Check1_Click() { settings_.MovieScreenSize = Value(Check1) == 1 ? 3 : 4; }

void Form5::Check3_Click() {
  settings_.StopPlayColorCycle = Value(Check3);
  if (Value(Check3) == 1) {
    Frame2->show();
    for (size_t i = 0; i < Swatches.size(); ++i) SetBackColor(Swatches.at(i), SwatchPacked(i));
  } else {
    Frame2->hide();
  }
}

void Form5::Swatch_Click(size_t index) { settings_.FixedPlayColor = SwatchText(index); }

void Form5::Command1_Click() {
  Hide();
  Unload();
}
