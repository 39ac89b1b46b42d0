#include "platform/Application.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/InstallLayout.h"
#include "platform/MessageBox.h"

void SetUpApplication(QApplication& app) {
  app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // Lets the desktop match the windows to the installed entry and its icon.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
  // Liberation Sans has the widths the designed places were made for; the usual default sans
  // font is wider and overflows the captions.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(8);
  app.setFont(font);
  SetMessageBoxDialog([](const QString& title, const QString& text) {
    const std::unique_ptr<QMessageBox> box = MakeMessageBox(title, text);
    box->exec();
  });
}

std::unique_ptr<QMessageBox> MakeMessageBox(const QString& title, const QString& text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, title, text, QMessageBox::Ok,
                                           QApplication::activeWindow());
  // A short text makes a narrow box, whose title the window manager then cuts: the box is at
  // least as wide as its whole title in a bold caption font, with room for the icon and the
  // caption buttons.
  QFont caption = QApplication::font();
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
