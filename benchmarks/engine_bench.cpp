// Time from setting the URL of a local WAV to the engine reporting Playing, with the real engine
// and no display or sound device; then the same for a file the engine opened ahead (as it does
// for the command line's file while the splash shows), for the WAV and, where ffmpeg can make
// it, a 720p MPEG-2 video.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "playback/MpvEngine.h"

namespace {
// Writes a mono 16-bit PCM file at 22050 Hz: a 44-byte header, then two bytes a sample. Two
// seconds give 44100 samples, so 88200 data bytes and a file of 88244.
void WriteTone(const QString& path, double seconds) {
  const int rate = 22050;
  const quint32 samples = static_cast<quint32>(seconds * rate);
  QByteArray data(44 + samples * 2, '\0');
  char* p = data.data();
  memcpy(p, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the samples, 88236 for two
  // seconds.
  qToLittleEndian<quint32>(36 + samples * 2, p + 4);
  memcpy(p + 8, "WAVEfmt ", 8);
  qToLittleEndian<quint32>(16, p + 16);
  qToLittleEndian<quint16>(1, p + 20);
  qToLittleEndian<quint16>(1, p + 22);
  qToLittleEndian<quint32>(rate, p + 24);
  qToLittleEndian<quint32>(rate * 2, p + 28);
  qToLittleEndian<quint16>(2, p + 32);
  qToLittleEndian<quint16>(16, p + 34);
  memcpy(p + 36, "data", 4);
  qToLittleEndian<quint32>(samples * 2, p + 40);
  for (quint32 i = 0; i < samples; ++i)
    qToLittleEndian<qint16>(static_cast<qint16>(std::sin(2 * M_PI * 440 * i / rate) * 9000),
                            p + 44 + 2 * i);
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(data);
}

// The caller starts the clock before it sets the URL, so both the time-out and the result include
// that call. The state is tested before any events are served, and on a time-out elapsedNs, which
// may be null, is left as it was.
bool WaitFor(const MpvEngine& engine, int state, int timeoutMs, qint64* elapsedNs,
             const QElapsedTimer& clock) {
  while (engine.playState() != state) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  if (elapsedNs) *elapsedNs = clock.nsecsElapsed();
  return true;
}

// False when ffmpeg is not on the path, does not finish within 60 s or exits with an error; main
// then measures the WAV alone. The clip is 5 s at 25 frames a second, 125 frames.
bool MakeVideo(const QString& path) {
  const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (ffmpeg.isEmpty()) return false;
  QProcess process;
  process.start(
      ffmpeg, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
               QStringLiteral("testsrc2=size=1280x720:rate=25:duration=5"), QStringLiteral("-c:v"),
               QStringLiteral("mpeg2video"), QStringLiteral("-q:v"), QStringLiteral("4"), path});
  return process.waitForFinished(60000) && process.exitCode() == 0;
}

// Sorts its own copy, so the caller's order stays. The list must hold at least one value; an even
// count gives the mean of the middle two, so 1, 2, 4, 9 gives 3.
double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
}

// setURL -> Playing, median over the runs; opened ahead first when `ahead` is set (and given
// time to open, as the splash gives it). Negative when an item did not play.
double SetUrlToPlaying(MpvEngine& engine, const QString& file, bool ahead, int runs) {
  std::vector<double> ms;
  for (int run = 0; run < runs; ++run) {
    if (ahead) {
      engine.preOpen(file);
      QElapsedTimer wait;
      wait.start();
      // Both waits count from the same start: a file opened after 100 ms gets 200 ms more, one
      // that took 400 ms gets none. After 5 s without the path the run is timed all the same.
      while (engine.mpvPath() != file && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      while (wait.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    QElapsedTimer clock;
    clock.start();
    engine.setURL(file);
    qint64 playingNs = 0;
    if (!WaitFor(engine, MediaEngine::Playing, 5000, &playingNs, clock)) return -1;
    ms.push_back(playingNs / 1e6);
    // Without this the next run could find Playing left over from this one and end its wait at
    // once.
    engine.stop();
  }
  return Median(ms);
}
}  // namespace

int main(int argc, char** argv) {
  // Has to come before QApplication, which picks its platform plugin when constructed; a value
  // already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

  // Declared before the engine and so destroyed after it: the files outlast their player on every
  // return.
  QTemporaryDir folder;
  QStringList files;
  for (int i = 0; i < 2; ++i) {
    files.append(QDir(folder.path()).filePath(QStringLiteral("tone%1.wav").arg(i)));
    WriteTone(files.last(), 2.0);
  }

  QElapsedTimer construction;
  construction.start();
  MpvEngine engine;
  if (!engine.isReady()) {
    std::fprintf(stderr, "libmpv could not be started\n");
    return 1;
  }
  std::printf("engine construction: %.2f ms\n", construction.nsecsElapsed() / 1e6);

  // The first item after start-up is reported apart from the rest.
  std::vector<double> ms;
  // One run more than asked for: run 0 is printed apart, so ms ends up with exactly `runs` values,
  // at least one. The two tones alternate, so no run sets the same URL as the one before.
  for (int run = 0; run <= runs; ++run) {
    QElapsedTimer clock;
    clock.start();
    engine.setURL(files[run % 2]);
    // Read before any events are served, so it holds only what the call itself costs this thread.
    const qint64 setNs = clock.nsecsElapsed();
    qint64 playingNs = 0;
    if (!WaitFor(engine, MediaEngine::Playing, 5000, &playingNs, clock)) {
      std::fprintf(stderr, "run %d: no Playing within 5 s\n", run);
      return 1;
    }
    if (run == 0)
      std::printf("first item after start-up: %.2f ms\n", playingNs / 1e6);
    else
      ms.push_back(playingNs / 1e6);
    if (run == 1) std::printf("setURL call itself: %.3f ms\n", setNs / 1e6);
    engine.stop();
  }
  std::sort(ms.begin(), ms.end());
  const double median =
      ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
  std::printf("setURL -> Playing over %zu runs: median %.2f ms, min %.2f ms, max %.2f ms\n",
              ms.size(), median, ms.front(), ms.back());

  QStringList kinds = {QStringLiteral("WAV")};
  QStringList targets = {files[0]};
  const QString video = QDir(folder.path()).filePath(QStringLiteral("clip.mpg"));
  if (MakeVideo(video)) {
    kinds.append(QStringLiteral("720p MPEG-2"));
    targets.append(video);
  } else {
    std::printf("no ffmpeg: the video case is left out\n");
  }
  // Both measurements set the same file in every run, unlike the alternating tones above.
  for (qsizetype i = 0; i < targets.size(); ++i) {
    const double plain = SetUrlToPlaying(engine, targets[i], false, runs);
    const double ahead = SetUrlToPlaying(engine, targets[i], true, runs);
    if (plain < 0 || ahead < 0) {
      std::fprintf(stderr, "%s: an item did not play within 5 s\n", qPrintable(kinds[i]));
      return 1;
    }
    std::printf(
        "%s, setURL -> Playing, medians over %d runs: %.2f ms as usual, %.2f ms opened "
        "ahead\n",
        qPrintable(kinds[i]), runs, plain, ahead);
  }
  return 0;
}
