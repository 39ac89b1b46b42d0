#include "app/frmSplash.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <utility>

#include "app/Module1.h"
#include "platform/Accessibility.h"
#include "platform/Controls.h"
#include "platform/PictureBox.h"
#include "platform/Widgets.h"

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
  SetBackColor(w, RGB(255, 192, 128));
  if (QScreen* screen = QGuiApplication::primaryScreen())
    w->move(screen->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
  // Keys and clicks change nothing, and closing is refused.
  w->onKeyPreview = [](QKeyEvent*) { return true; };
  w->onClose = [] {};

  auto* frame = new QFrame(w);
  PlaceInTwips(frame, 120, 0, 5160, 2370);
  frame->setFrameShape(QFrame::Box);
  frame->setAutoFillBackground(true);
  SetBackColor(frame, RGB(255, 192, 128));

  auto* logo = new PictureBox(frame);
  logo->Move(360, 1080, 825, 705);
  logo->SetStretch(true);
  logo->SetPicture(QImage(QStringLiteral(":/icons/quarveline.png")));

  lblCompanyProduct = new Label(frame);
  lblCompanyProduct->setText(QStringLiteral("QUARVELINE Media Player"));
  QFont product(QStringLiteral("Arial"));
  product.setPointSizeF(18);
  product.setBold(true);
  lblCompanyProduct->setFont(product);
  lblCompanyProduct->move(PixelsFromTwips(360), PixelsFromTwips(360));
  lblCompanyProduct->adjustSize();

  lblVersion = new Label(frame);
  lblVersion->setText(QStringLiteral("Version ") + VersionText());
  QFont version(QStringLiteral("Arial"));
  version.setPointSizeF(12);
  version.setBold(true);
  lblVersion->setFont(version);
  lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblVersion->move(PixelsFromTwips(3585), PixelsFromTwips(960));
  lblVersion->adjustSize();

  NameUncaptionedControls(
      {{frame, QStringLiteral("QUARVELINE Media Player")}, {logo, QStringLiteral("Logo")}});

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
  Timer1 = new QTimer(w);
  Timer1->setInterval(50);
  QObject::connect(Timer1, &QTimer::timeout, [this] { Timer1_Timer(); });
  return w;
}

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
