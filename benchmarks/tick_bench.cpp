// Prints how long one tick of the main window takes with the real widgets and the real engine:
// idle, and while a WAV file plays. Figures: median and 99th percentile of the tick itself, and
// of the tick together with the repaint it causes.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "app/Module1.h"
#include "mainwindow/Form1.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "playback/MpvEngine.h"

namespace {
// 16-bit mono PCM of a sine tone.
bool WriteTone(const QString& path, double seconds) {
  constexpr int kRate = 22050;
  const auto samples = static_cast<quint32>(seconds * kRate);
  // A 44-byte header, then two bytes a sample: 60 s gives 1323000 samples and a file of 2646044
  // bytes.
  QByteArray data(44 + samples * 2, '\0');
  char* d = data.data();
  // Written byte by byte in little-endian order, as WAV requires, whatever the host's own order;
  // the offsets need no alignment.
  auto put32 = [d](int at, quint32 v) { qToLittleEndian(v, d + at); };
  auto put16 = [d](int at, quint16 v) { qToLittleEndian(v, d + at); };
  std::memcpy(d, "RIFF", 4);
  // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the samples.
  put32(4, 36 + samples * 2);
  std::memcpy(d + 8, "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, kRate);
  put32(28, kRate * 2);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(d + 36, "data", 4);
  put32(40, samples * 2);
  // The sine goes through qint16 first, because converting a negative double straight to an
  // unsigned type is undefined; the second cast keeps the bits.
  for (quint32 i = 0; i < samples; ++i)
    put16(44 + 2 * i,
          static_cast<quint16>(static_cast<qint16>(8000 * std::sin(2 * M_PI * 440.0 * i / kRate))));
  QFile f(path);
  // A short write counts as failure.
  return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Measure appends to both lists once a tick, so they have the same length.
struct Figures {
  std::vector<double> tick;       // microseconds
  std::vector<double> withPaint;  // microseconds
};

// Nearest rank, on a copy that can be sorted freely. With 2000 values, p = 0.99 gives ceil(1980) -
// 1 = 1979, the 1980th smallest. v must not be empty: size() - 1 would wrap round. Print returns
// before that can happen.
double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const auto i = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
  return v[std::min(i, v.size() - 1)];
}

// Runs `ticks` ticks with the event loop turning in between, as the timer would leave it.
Figures Measure(Form1& form, int ticks, const std::function<bool()>& stillValid) {
  // stillValid is asked before each tick, so the result may hold fewer than `ticks` entries, or
  // none.
  Figures f;
  QElapsedTimer timer;
  for (int i = 0; i < ticks && stillValid(); ++i) {
    timer.start();
    form.Timer1_Timer();
    // Read before the events are handled; the timer runs on, so the second reading includes the
    // tick as well as the repaint.
    const qint64 tick = timer.nsecsElapsed();
    QCoreApplication::sendPostedEvents();  // the repaints the tick asked for
    QCoreApplication::processEvents();
    const qint64 all = timer.nsecsElapsed();
    f.tick.push_back(tick / 1e3);
    f.withPaint.push_back(all / 1e3);
    // Leave the engine some time between ticks.
    QElapsedTimer gap;
    // This pause lies outside both readings and lengthens only the whole measurement.
    gap.start();
    while (gap.elapsed() < 2) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return f;
}

void Print(const char* what, const Figures& f) {
  // Reached when stillValid was false before the first tick.
  if (f.tick.empty()) {
    std::printf("%-8s no ticks measured\n", what);
    return;
  }
  std::printf(
      "%-8s %zu ticks: tick median %.1f us, p99 %.1f us; tick+repaint median %.1f us, p99 %.1f us\n",
      what, f.tick.size(), Percentile(f.tick, 0.5), Percentile(f.tick, 0.99),
      Percentile(f.withPaint, 0.5), Percentile(f.withPaint, 0.99));
}
}  // namespace

int main(int argc, char** argv) {
  // Offscreen even where a display exists, unless the caller names a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetUpApplication(app);
  QTemporaryDir home;
  qputenv("QUARVELINE_HOME", home.path().toLocal8Bit());
  QFile(QDir(home.path()).filePath(QStringLiteral("save.vqx"))).open(QIODevice::WriteOnly);
  SetMessageBoxHandler([](const QString&, const QString&) {});
  const int ticks = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;

  MpvEngine engine;
  Form1Services services;
  services.engine = &engine;
  // Ticks of the form's own timer would otherwise run inside processEvents and be counted as
  // repaint time.
  services.runTimer = false;  // the benchmark drives the tick
  Module1 state;
  Form1 form(state, services);
  form.Show();
  QElapsedTimer settle;
  // Events are handled for 300 ms first, so that the work of the first showing stays out of the
  // idle figures.
  settle.start();
  while (settle.elapsed() < 300) QCoreApplication::processEvents();

  Print("idle", Measure(form, ticks, [] { return true; }));

  const QString wav = QDir(home.path()).filePath(QStringLiteral("tone.wav"));
  // The tone is written before the engine is asked; if both fail, the message names the engine.
  // The exit code stays 0, as the idle figures have already been printed.
  if (!WriteTone(wav, 60) || !engine.isReady()) {
    std::printf("playing  not measured: %s\n", engine.isReady() ? "no WAV" : "engine not ready");
    return 0;
  }
  // Set directly, because the file is opened on the engine and not through the form's handlers.
  state.playback.PlaybackStopped = 0;
  engine.setEnabled(true);
  engine.setURL(wav);
  QElapsedTimer wait;
  wait.start();
  while (engine.playState() != MediaEngine::Playing && wait.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Asked again, because the loop also ends when the 10 s are up.
  if (engine.playState() != MediaEngine::Playing) {
    std::printf("playing  not measured: the WAV did not start (state %d)\n", engine.playState());
    return 0;
  }
  const double from = engine.currentPosition();
  // A tick takes at least 2 ms with its pause, so 2000 ticks need 4 s or more of the 60 s tone.
  // From 30000 ticks on the tone ends first, and the check stops the measurement there.
  Print("playing",
        Measure(form, ticks, [&] { return engine.playState() == MediaEngine::Playing; }));
  std::printf("         (position %.2f s -> %.2f s, still playing: %s)\n", from,
              engine.currentPosition(), engine.playState() == MediaEngine::Playing ? "yes" : "no");
  return 0;
}
