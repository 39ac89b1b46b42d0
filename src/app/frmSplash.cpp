#include "app/frmSplash.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <utility>

#include "app/Module1.h"
#include "app/Version.h"
#include "platform/Accessibility.h"
#include "platform/ControlTable.h"
#include "platform/Controls.h"
#include "platform/PictureBox.h"
#include "platform/Widgets.h"

namespace {
constexpr ControlColour kBack = Rgb(255, 192, 128);
}  // namespace

frmSplash::frmSplash(std::function<void()> showMainWindow, bool runTimer)
    : showMainWindow_(std::move(showMainWindow)), runTimer_(runTimer) {}

void frmSplash::SetWhileShowing(std::function<void()> work) { whileShowing_ = std::move(work); }

void frmSplash::RunWhileShowing() {
  if (auto work = std::exchange(whileShowing_, {})) work();
}

FormWidget* frmSplash::Build() {
  auto* w = new FormWidget;
  // No caption and no caption buttons, not in the task bar: a splash window, whose border is its
  // frame's own.
  w->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
  w->setWindowIcon(QIcon(QStringLiteral(":/icons/quarveline.png")));
  SetWindowRole(w, WindowRole::Frame, QStringLiteral("QUARVELINE Media Player"));
  w->setFixedSize(PixelsFromTwips(5400), PixelsFromTwips(2475));
  w->setAutoFillBackground(true);
  SetBackColor(w, PackedColour(kBack));
  if (QScreen* screen = QGuiApplication::primaryScreen())
    w->move(screen->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
  // Keys and clicks change nothing, and closing is refused.
  w->onKeyPreview = [](QKeyEvent*) { return true; };
  w->onClose = [] {};

  constexpr ControlTableStyle kStyle{RowOrder::LastRowOnTop, RowOrder::LastRowOnTop, false};
  ::BuildControls(*this, ControlTable(), kStyle, w);

  // After the first paint has reached the screen, not inside it.
  struct FirstPaint : QObject {
    FirstPaint(frmSplash* owner, QObject* parent) : QObject(parent), splash(owner) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) {
        QTimer::singleShot(0, parent(), [s = splash] { s->RunWhileShowing(); });
        deleteLater();
      }
      return false;
    }
    frmSplash* splash;
  };
  w->installEventFilter(new FirstPaint(this, w));
  QObject::connect(Timer1, &QTimer::timeout, [this] { Timer1_Timer(); });
  return w;
}

// A row names only the columns it sets; the others keep their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
std::span<const ControlRow<frmSplash>> frmSplash::ControlTable() {
  using K = ControlKind;
  constexpr Within kInFrame = Within::PanelAbove;
  // clang-format off
  static const ControlRow<frmSplash> rows[] = {
    {Member<&frmSplash::Frame1>(),
     {.kind = K::BoxedPanel, .place = {120, 0, 5160, 2370}, .back = kBack,
      .name = "QUARVELINE Media Player"}},
    {Member<&frmSplash::imgLogo>(),
     {.kind = K::Picture, .caption = ":/icons/quarveline.png", .place = {360, 1080, 825, 705},
      .name = "Logo", .within = kInFrame}},
    // The load step colours the labels and gives the version its caption.
    {Member<&frmSplash::lblCompanyProduct>(),
     {.kind = K::TransparentLabel, .caption = "QUARVELINE Media Player", .place = {360, 360},
      .font = {"Arial", 18, true}, .within = kInFrame, .align = Qt::AlignLeft | Qt::AlignVCenter,
      .autoSize = true}},
    {Member<&frmSplash::lblVersion>(),
     {.kind = K::TransparentLabel, .caption = "Version " QUARVELINE_VERSION_TEXT,
      .place = {3585, 960}, .font = {"Arial", 12, true}, .within = kInFrame,
      .align = Qt::AlignRight | Qt::AlignVCenter, .autoSize = true}},
    // Started by the load step.
    {Member<&frmSplash::Timer1>(), {.kind = K::Timer, .number = 50}},
  };
  // clang-format on
  return rows;
}
#pragma GCC diagnostic pop

void frmSplash::ForgetControls() { ::ForgetControls(*this, ControlTable()); }

void frmSplash::Form_Load() {
  SetForeColor(lblCompanyProduct, RGB(255, 0, 0));
  SetForeColor(lblVersion, RGB(255, 255, 255));
  counter_ = 0;
  lblVersion->setText(QStringLiteral("Version ") + VersionText());
  lblVersion->adjustSize();
  if (runTimer_) Timer1->start();
}

void frmSplash::Timer1_Timer() {
  if (!IsLoaded()) return;
  const int c = counter_;
  SetForeColor(lblCompanyProduct, RGB(255 - 10 * c, 0, 10 * c));
  SetForeColor(lblVersion, RGB(255 - 10 * c, 255 - 10 * c, 255 - 10 * c));
  if (c > 24 && !mainWindowOpened_) {
    // The timer keeps running while the main window loads (a modal tip may show meanwhile):
    // it must be opened once only.
    mainWindowOpened_ = true;
    RunWhileShowing();
    if (showMainWindow_) showMainWindow_();
    Unload();
    return;
  }
  if (counter_ < 32767) ++counter_;
}
