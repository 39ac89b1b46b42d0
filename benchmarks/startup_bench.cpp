// Prints the time from the main window's load (Show: build, load sequence, first resize) to its
// first activation, with the real engine, on the platform Qt picks (offscreen when headless).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/Module1.h"
#include "mainwindow/Form1.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "playback/MpvEngine.h"

namespace {
// Filters the events of the form's widget and latches the first activation. Returning false passes
// every event on, so the window behaves as it would without the watch.
class ActivationWatch : public QObject {
 public:
  bool activated = false;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) activated = true;
    return false;
  }
};
}  // namespace

int main(int argc, char** argv) {
  // A variable that is set but empty counts as unset here.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetUpApplication(app);
  QTemporaryDir home;
  qputenv("QUARVELINE_HOME", home.path().toLocal8Bit());
  // The temporary QFile closes at the end of the statement and leaves an empty file.
  QFile(QDir(home.path()).filePath(QStringLiteral("save.vqx"))).open(QIODevice::WriteOnly);
  SetMessageBoxHandler([](const QString&, const QString&) {});

  // Text that is not a number gives 0 from atoi and so one run; ms is therefore never empty when
  // it is read below.
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
  std::vector<double> ms;
  MpvEngine engine;
  for (int i = 0; i < runs; ++i) {
    // Declared before the form, which holds on to it, so that it is destroyed after the form. The
    // engine outlives all runs, and its creation is not timed.
    Module1 state;
    Form1Services services;
    services.engine = &engine;
    Form1 form(state, services);
    QElapsedTimer timer;
    timer.start();
    form.Load();
    ActivationWatch watch;
    // Installed before Show, so that an activation delivered during Show is not missed.
    form.Widget()->installEventFilter(&watch);
    form.Show();
    while (!watch.activated && timer.elapsed() < 5000) QCoreApplication::processEvents();
    // A run that timed out is recorded too, at about 5000 ms, and raises the maximum.
    ms.push_back(timer.nsecsElapsed() / 1e6);
    if (!watch.activated) std::printf("run %d: no activation within 5 s\n", i);
    form.Unload();
    QCoreApplication::processEvents();
  }
  std::sort(ms.begin(), ms.end());
  // For an even count the median is the upper of the two middle values: with 20 runs, index 10,
  // the eleventh smallest.
  std::printf(
      "main window load to first activation over %d runs: median %.2f ms, min %.2f ms, max %.2f ms\n",
      runs, ms[ms.size() / 2], ms.front(), ms.back());
  return 0;
}
