/*
 * Starts the program by showing the splash window and running the event loop until the form's
 * unload callback quits it, because closing the last window does not end it.
 */
#include <QApplication>

#include "app/frmSplash.h"
#include "mainwindow/Form1.h"
#include "platform/Application.h"
#include "playback/MpvEngine.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetUpApplication(app);
  app.setQuitOnLastWindowClosed(false);

  MpvEngine engine;
  Form1Services services;
  services.engine = &engine;
  services.commandLine = CommandLineText(app.arguments().mid(1));
  services.onUnloaded = [] { QCoreApplication::quit(); };
  Form1 form1(services);
  frmSplash splash(&form1);
  splash.Show();
  const int code = app.exec();
  Form1::Form_Terminate();
  return code;
}
