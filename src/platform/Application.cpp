#include "platform/Application.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>

#include "platform/InstallLayout.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"

namespace {
constexpr QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive,
                                            QPalette::Disabled};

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
  static const QPalette palette = [] {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette standard = fusion ? fusion->standardPalette() : QPalette(Qt::lightGray);
    // Each role set by hand: a role left unset would be filled in from the desktop's palette.
    QPalette own;
    for (QPalette::ColorGroup group : kGroups)
      for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        if (r == QPalette::NoRole) continue;
        own.setBrush(group, r, standard.brush(group, r));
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
