#include <QApplication>
#include <QSessionManager>
#include <cstdio>

#include "app/CommandLine.h"
#include "platform/Application.h"
#include "platform/FileNames.h"
#include "platform/ProcessSetUp.h"
#include "platform/SingleInstance.h"
#include "platform/StartupTrace.h"
#include "platform/TerminationSignals.h"
#include "playback/MpvEngine.h"
#include "program/Program.h"

namespace {
QStringList Arguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(FileNameText(argv[i]));
  return arguments;
}

int Print(FILE* stream, const QString& text, int code) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  return code;
}
}  // namespace

int main(int argc, char** argv) {
  SetUpProcess();
  // A log-out or a kill while the program starts still ends the run in order.
  TerminationSignals::Catch();

  // --help and --version answer before any display is asked for. Other options may be Qt's own
  // (-platform, -display): the application takes those out first.
  const ParsedCommandLine early = ParseCommandLine(Arguments(argc, argv));
  if (early.action == ParsedCommandLine::Action::Help ||
      early.action == ParsedCommandLine::Action::Version) {
    QCoreApplication core(argc, argv);  // names the program in the usage line
    const ParsedCommandLine parsed = ParseCommandLine(QCoreApplication::arguments());
    return Print(stdout, parsed.output, 0);
  }

  MissingDisplayExit noDisplay;
  QApplication app(argc, argv);
  noDisplay.Opened();
  // The application object has set the user's locale, which libmpv cannot start in.
  UseCNumericLocale();
  // The application took its own options out of argv; QCoreApplication::arguments() would have
  // turned a name's bytes that are no UTF-8 into U+FFFD.
  const ParsedCommandLine parsed = ParseCommandLine(Arguments(argc, argv));
  if (parsed.action != ParsedCommandLine::Action::Run)
    return Print(parsed.action == ParsedCommandLine::Action::Error ? stderr : stdout, parsed.output,
                 parsed.action == ParsedCommandLine::Action::Error ? 2 : 0);
  TerminationSignals terminationSignals;

  SingleInstance instance;
  switch (instance.ClaimOrHandOver(parsed.names, CurrentFolder())) {
    case SingleInstance::Claim::HandedOver:
      return 0;
    case SingleInstance::Claim::NoAnswer:
      return Print(stderr,
                   QStringLiteral("quarveline: another copy is running but does not answer.\n"), 1);
    case SingleInstance::Claim::First:
    case SingleInstance::Claim::Alone:
      break;
  }

  SetUpApplication(app);
  app.setQuitOnLastWindowClosed(false);

  // The splash is the first window: libmpv and its render context are made once it shows.
  MpvEngine engine{MpvEngine::StartLater{}};
  Form1Services services;
  services.engine = &engine;
  services.arguments = parsed.names;
  // exit, not quit: quit first asks every window to close, and the splash (whose close is
  // ignored, as it has no close button) would refuse it. Queued, so that one asked for before the
  // main loop runs is not lost.
  services.onUnloaded = [&instance] {
    instance.StopListening();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  };
  Program program(services);
  program.ConnectDesktop();
  QObject::connect(&instance, &SingleInstance::Received, &app,
                   [&program](const QStringList& names, const QString& folder) {
                     program.OpenHandedOver(names, folder);
                   });
  QObject::connect(&terminationSignals, &TerminationSignals::Received, &app,
                   [&program](int) { program.EndRun(); });
  // The session manager's "save your data" at log-out ends the run as closing the window does.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                   [&program](QSessionManager&) { program.EndRun(); });
  program.Splash().SetWhileShowing([&engine, &program] {
    engine.Start();
    program.PreOpenCommandLine();
  });
  program.Start();
  TraceFirstPaint(program.Splash().Widget(), "splash");
  const int code = app.exec();
  if (program.MainWindowOpened()) program.MainWindow().Form_Terminate();
  return code;
}
