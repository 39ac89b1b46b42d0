#include "platform/Application.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QStyleFactory>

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
