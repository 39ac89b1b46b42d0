#include "platform/Application.h"

#include <QApplication>
#include <QFont>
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
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
  });
}
