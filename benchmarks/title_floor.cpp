// What a title that changes ten times a second costs by itself: an empty window of the main
// window's size whose title takes the idle form of the player's (the time, then fewer spaces each
// tick), with nothing else drawn. side_by_side.sh runs it beside the player at idle: the part of
// the player's idle cost that the toolkit and the window manager spend on the title alone.
#include <QApplication>
#include <QTime>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(593, 443);
  window.show();
  constexpr int kSpaces = 166;
  int tick = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    window.setWindowTitle(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) +
                          QString(kSpaces - tick++ % kSpaces, QLatin1Char(' ')));
  });
  timer.start(100);
  return app.exec();
}
