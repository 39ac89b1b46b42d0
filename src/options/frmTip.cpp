#include "options/frmTip.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QShortcut>

#include "app/SettingValue.h"
#include "app/Settings.h"
#include "platform/Accessibility.h"
#include "platform/ControlTable.h"
#include "platform/Controls.h"
#include "platform/ProgramFolder.h"
#include "platform/Random.h"
#include "platform/TextFile.h"
#include "platform/UserSettingsStore.h"
#include "platform/Widgets.h"

namespace {
const QString kTipsFileName = TipsFileName();
// One tip per line and nothing to say how many: far more tips than anyone writes, a bound on
// what each opening adds to the run's memory.
constexpr qint64 kLargestTipsFile = 1024 * 1024;
constexpr ControlColour kBack = Rgb(255, 192, 128);

// The store's switch; a value that is no number leaves the window showing, as when none is stored.
bool TipsSwitchedOff() {
  const QString text = ReadUserSetting(QStringLiteral("Options"),
                                       QStringLiteral("Show Tips at Startup"), QStringLiteral("1"));
  return SettingValue::FromText(text, 1).Int() == 0;
}

// A small light bulb for the tip box's corner.
QPixmap BulbPicture() {
  QPixmap picture(24, 28);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 90, 0), 1));
  p.setBrush(QColor(255, 220, 60));
  p.drawEllipse(QRectF(3, 1, 18, 18));
  p.setBrush(QColor(150, 150, 150));
  p.drawRect(QRectF(8, 19, 8, 6));
  return picture;
}

// The tip's panel, with its picture in the top left corner.
QWidget* TipPanel(QWidget* parent) {
  auto* panel = new QWidget(parent);
  auto* bulb = new QLabel(panel);
  bulb->setPixmap(BulbPicture());
  bulb->move(4, 4);
  NameUncaptionedControls({{bulb, QStringLiteral("Light bulb")}});
  return panel;
}
}  // namespace

FormWidget* frmTip::Build() {
  auto* w = new FormWidget;
  w->setWindowTitle(QStringLiteral("Tip of the Day"));
  SetWindowRole(w, WindowRole::Dialog);
  w->setWindowIcon(QIcon(QStringLiteral(":/icons/quarveline.png")));
  w->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                    Qt::WindowCloseButtonHint);
  w->setFixedSize(PixelsFromTwips(5415), PixelsFromTwips(3420));
  w->move(PixelsFromTwips(2370), PixelsFromTwips(2400));
  w->setAutoFillBackground(true);
  SetBackColor(w, PackedColour(kBack));
  constexpr ControlTableStyle kStyle{RowOrder::LastRowOnTop, RowOrder::LastRowOnTop, true};
  ::BuildControls(*this, ControlTable(), kStyle, w);
  TabInReadingOrder(w);

  QObject::connect(cmdOK, &QPushButton::clicked, [this] { cmdOK_Click(); });
  QObject::connect(cmdNextTip, &QPushButton::clicked, [this] { cmdNextTip_Click(); });
  QObject::connect(Command1, &QPushButton::clicked, [this] { Command1_Click(); });
  // The old toolkit ran the box's handler on changes made by code too: connect to toggled.
  QObject::connect(Check1, &QCheckBox::toggled, [this](bool) { Check1_Click(); });
  // OK is both the default and the cancel button.
  for (QKeySequence keys :
       {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
    auto* shortcut = new QShortcut(keys, w);
    QObject::connect(shortcut, &QShortcut::activated, [this, keys, w] {
      auto* focused = qobject_cast<QPushButton*>(w->focusWidget());
      // Enter presses the button that has the focus; every other case presses OK.
      if (focused && keys != QKeySequence(Qt::Key_Escape))
        focused->click();
      else
        cmdOK->click();
    });
  }
  w->onClose = [this] { Unload(); };
  return w;
}

// A row names only the columns it sets; the others keep their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
std::span<const ControlRow<frmTip>> frmTip::ControlTable() {
  using K = ControlKind;
  constexpr ControlColour kWhite = Rgb(255, 255, 255);
  constexpr Qt::Alignment kMiddleLeft = Qt::AlignLeft | Qt::AlignVCenter;
  // clang-format off
  static const ControlRow<frmTip> rows[] = {
    {Member<&frmTip::Picture1>(),
     {.kind = K::Panel, .place = {120, 120, 3735, 2715}, .back = kWhite, .name = "Tip"},
     [](frmTip&, QWidget* parent) -> QObject* { return TipPanel(parent); }},
    // The labels lie on the white panel, which shows through them.
    {Member<&frmTip::Label1>(),
     {.kind = K::TransparentLabel, .caption = "Did you know...", .place = {540, 180, 2655, 255},
      .back = kWhite, .within = Within::PanelAbove, .align = kMiddleLeft}},
    {Member<&frmTip::lblTipText>(),
     {.kind = K::TransparentLabel, .place = {180, 840, 3255, 1635}, .back = kWhite,
      .name = "Tip text", .within = Within::PanelAbove}},
    {Member<&frmTip::cmdOK>(),
     {.kind = K::Button, .caption = "OK", .place = {4080, 120, 1215, 375}, .back = kBack}},
    {Member<&frmTip::cmdNextTip>(),
     {.kind = K::Button, .caption = "&Next Tip", .place = {4080, 600, 1215, 375},
      .back = kBack}},
    {Member<&frmTip::Command1>(),
     {.kind = K::Button, .caption = "Previous Tip", .place = {4080, 1200, 1215, 375},
      .back = kBack}},
    {Member<&frmTip::Check1>(),
     {.kind = K::CheckBox, .caption = "Show Tips at Startup", .place = {240, 3000, 2295, 375},
      .back = kBack}},
  };
  // clang-format on
  return rows;
}
#pragma GCC diagnostic pop

void frmTip::ForgetControls() { ::ForgetControls(*this, ControlTable()); }

void frmTip::Form_Load() {
  if (TipsSwitchedOff()) {
    // Closes itself before it is ever shown.
    Unload();
    return;
  }
  Randomize();
  if (!LoadTips(JoinPath(ProgramFolder(), kTipsFileName)))
    lblTipText->setText(TipsNotFoundMessage());
  SetValue(Check1, settings_.ShowTipsAtStartup == 1 ? 1 : 0);
}

bool frmTip::LoadTips(const QString& path) {
  // A device, a pipe or a folder of that name reads as no tips file.
  const std::optional<QStringList> lines = ReadTextLines(path, kLargestTipsFile);
  if (!lines) return false;
  tips.Append(*lines);
  ShowNextTip();
  return true;
}

void frmTip::DisplayCurrentTip() {
  if (!IsLoaded()) return;
  if (const std::optional<QString> tip = tips.Current()) lblTipText->setText(*tip);
}

void frmTip::ShowNextTip() {
  tips.Next();
  DisplayCurrentTip();
}

void frmTip::ShowPreviousTip() {
  tips.Previous();
  DisplayCurrentTip();
}

void frmTip::Check1_Click() { settings_.ShowTipsAtStartup = Value(Check1) == 1 ? 1 : 0; }
