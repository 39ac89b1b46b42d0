#include "platform/Application.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QStyleFactory>
#include <QToolTip>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/InstallLayout.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "platform/WaylandFrames.h"

namespace {
// A platform theme sets the application's palette and font after the program has (qt6ct does so
// from a queued call, KDE on every change of its scheme): the design's are set again at once.
class DesignLookKeeper final : public QObject {
 public:
  explicit DesignLookKeeper(QObject* parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != QCoreApplication::instance()) return false;
    if (event->type() == QEvent::ApplicationPaletteChange) {
      const QPalette design = DesignPalette();
      const QPalette now = QApplication::palette();
      if (now != design || now.resolveMask() != design.resolveMask()) {
        qCDebug(lcDesktop) << "the application palette was changed; the design's is kept";
        QApplication::setPalette(design);
      }
    } else if (event->type() == QEvent::ApplicationFontChange) {
      const QFont design = DesignFont();
      if (QApplication::font() != design ||
          QApplication::font().resolveMask() != design.resolveMask()) {
        qCDebug(lcDesktop) << "the application font was changed; the design's is kept";
        QApplication::setFont(design);
      }
    }
    return false;
  }
};
}  // namespace

QPalette DesignPalette() {
  // Fusion's standard light palette, written out: Fusion's own standardPalette() turns dark with a
  // dark desktop scheme. Active and inactive windows look the same; disabled controls greyed.
  struct RoleColours {
    QPalette::ColorRole role;
    QRgb normal, disabled;
  };
  static constexpr RoleColours kLight[] = {
      {QPalette::WindowText, 0xff000000, 0xffbebebe},
      {QPalette::Button, 0xffefefef, 0xffefefef},
      {QPalette::Light, 0xffffffff, 0xffffffff},
      {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
      {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},
      {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
      {QPalette::Text, 0xff000000, 0xffbebebe},
      {QPalette::BrightText, 0xffffffff, 0xffffffff},
      {QPalette::ButtonText, 0xff000000, 0xffbebebe},
      {QPalette::Base, 0xffffffff, 0xffefefef},
      {QPalette::Window, 0xffefefef, 0xffefefef},
      {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
      {QPalette::Highlight, 0xff308cc6, 0xff919191},
      {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
      {QPalette::Link, 0xff0000ff, 0xff0000ff},
      {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
      {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},
      {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
      {QPalette::ToolTipText, 0xff000000, 0xff000000},
      {QPalette::PlaceholderText, 0x80000000, 0x80000000},
  };
  static const QPalette palette = [] {
    // Each role set by hand: a role left unset would be filled in from the desktop's palette.
    QPalette own;
    for (const RoleColours& c : kLight) {
      own.setColor(QPalette::Active, c.role, QColor::fromRgba(c.normal));
      own.setColor(QPalette::Inactive, c.role, QColor::fromRgba(c.normal));
      own.setColor(QPalette::Disabled, c.role, QColor::fromRgba(c.disabled));
    }
    return own;
  }();
  return palette;
}

QFont DesignFont() {
  // Liberation Sans has the widths the designed places were made for; the usual default sans
  // font is wider and overflows the captions.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(8);
  font.setWeight(QFont::Normal);
  font.setStyle(QFont::StyleNormal);
  // Every property counts as set, so that none comes from a desktop font (a bold or condensed
  // one, its letter spacing).
  font.setResolveMask(QFont::AllPropertiesResolved);
  return font;
}

void UseDesignLook(QWidget* window) {
  window->setPalette(DesignPalette());
  window->setFont(DesignFont());
}

void SetUpApplication(QApplication& app) {
  app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // Lets the desktop match the windows to the installed entry and its icon.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
  QApplication::setPalette(DesignPalette());
  QApplication::setFont(DesignFont());
  QToolTip::setPalette(DesignPalette());
  QToolTip::setFont(DesignFont());
  app.installEventFilter(new DesignLookKeeper(&app));
  LeaveFramesToTheCompositor();
  SetMessageBoxDialog([](const QString& title, const QString& text) {
    const std::unique_ptr<QMessageBox> box = MakeMessageBox(title, text);
    box->exec();
  });
}

std::unique_ptr<QMessageBox> MakeMessageBox(const QString& title, const QString& text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, title, text, QMessageBox::Ok,
                                           QApplication::activeWindow());
  UseDesignLook(box.get());
  // A short text makes a narrow box, whose title the window manager then cuts: the box is at
  // least as wide as its whole title in a bold caption font, with room for the icon and the
  // caption buttons.
  QFont caption = DesignFont();
  caption.setBold(true);
  caption.setPointSizeF(caption.pointSizeF() * 1.25);
  const int width = QFontMetrics(caption).horizontalAdvance(title) + kMessageBoxCaptionExtras;
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  return box;
}

namespace {
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
std::vector<HeldMessage>* g_held = nullptr;
QtMessageHandler g_previous = nullptr;

void HoldOrExit(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    if (g_held) g_held->push_back({type, QByteArray(context.category), text});
    return;
  }
  const QString line = MissingDisplayMessage(qEnvironmentVariable("QT_QPA_PLATFORM"),
                                             qEnvironmentVariable("DISPLAY"),
                                             qEnvironmentVariable("WAYLAND_DISPLAY"));
  std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
  std::fflush(stderr);
  // Nothing of the program has started: no file is open, no setting read.
  std::_Exit(1);
}
}  // namespace

QString MissingDisplayMessage(const QString& platform, const QString& x11Display,
                              const QString& waylandDisplay) {
  const QString prefix = QStringLiteral("quarveline: cannot open the display ");
  if (platform.startsWith(QLatin1String("wayland")))
    return prefix +
           QStringLiteral("\"%1\" (WAYLAND_DISPLAY)")
               .arg(waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : waylandDisplay);
  if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")))
    return prefix + QStringLiteral("of the platform \"%1\" (QT_QPA_PLATFORM)").arg(platform);
  if (x11Display.isEmpty()) return prefix + QStringLiteral("(DISPLAY is not set)");
  return prefix + QStringLiteral("\"%1\" (DISPLAY)").arg(x11Display);
}

MissingDisplayExit::MissingDisplayExit() {
  g_held = new std::vector<HeldMessage>;
  g_previous = qInstallMessageHandler(HoldOrExit);
}

MissingDisplayExit::~MissingDisplayExit() { Opened(); }

void MissingDisplayExit::Opened() {
  if (!g_held) return;
  qInstallMessageHandler(g_previous);
  const std::unique_ptr<std::vector<HeldMessage>> held(std::exchange(g_held, nullptr));
  for (const HeldMessage& m : *held) {
    const QMessageLogger log(nullptr, 0, nullptr,
                             m.category.isEmpty() ? "default" : m.category.constData());
    switch (m.type) {
      case QtDebugMsg:
        log.debug().noquote() << m.text;
        break;
      case QtInfoMsg:
        log.info().noquote() << m.text;
        break;
      case QtWarningMsg:
        log.warning().noquote() << m.text;
        break;
      default:
        log.critical().noquote() << m.text;
        break;
    }
  }
}
