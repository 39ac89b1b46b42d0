#include <QApplication>

#include "platform/ProcessSetUp.h"
#include "platform/Application.h"
#include "playback/MpvEngine.h"
#include "program/Program.h"

int main(int argc, char** argv) {
  SetUpProcess();
  QApplication app(argc, argv);
  SetUpApplication(app);
  app.setQuitOnLastWindowClosed(false);

  MpvEngine engine;
  Form1Services services;
  services.engine = &engine;
  services.commandLine = CommandLineText(app.arguments().mid(1));
  services.onUnloaded = [] { QCoreApplication::quit(); };
  Program program(services);
  program.ConnectDesktop();
  program.Start();
  const int code = app.exec();
  Form1::Form_Terminate();
  return code;
}
