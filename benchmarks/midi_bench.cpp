// A 30-minute MIDI song beside a WAV of the same length: the time from setting the URL to the
// engine reporting Playing, the time from a seek to 95 % (right after it plays) to the engine
// playing from there (goal: 150 ms for the MIDI song), and the processor time FluidSynth takes to
// render the whole song. Real engine, no display or sound device. Argument: runs (default 5).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <time.h>
#include <vector>

#include "playback/MidiRender.h"
#include "playback/MidiStream.h"
#include "playback/MpvEngine.h"

namespace {
constexpr int kMinutes = 30;
constexpr double kSeekGoalMs = 150;

QByteArray Quantity(quint32 value) {
  QByteArray out(1, static_cast<char>(value & 0x7F));
  while (value >>= 7) out.prepend(static_cast<char>(0x80 | (value & 0x7F)));
  return out;
}

// 120 bpm: every beat a three-note chord and a bass note, hi-hats on eighths, a kick on each beat.
QByteArray Song() {
  QByteArray t;
  auto ev = [&](quint32 delta, std::initializer_list<int> bytes) {
    t += Quantity(delta);
    for (int b : bytes) t.append(static_cast<char>(b));
  };
  ev(0, {0xC0, 0});
  ev(0, {0xC1, 33});
  const int beats = kMinutes * 60 * 2;
  for (int i = 0; i < beats; ++i) {
    const int root = 48 + (i / 4) % 12;
    ev(0, {0x90, root + 12, 80});
    ev(0, {0x90, root + 16, 80});
    ev(0, {0x90, root + 19, 80});
    ev(0, {0x91, root - 12, 100});
    ev(0, {0x99, 36, 100});
    ev(0, {0x99, 42, 70});
    ev(240, {0x99, 42, 60});
    ev(240, {0x80, root + 12, 0});
    ev(0, {0x80, root + 16, 0});
    ev(0, {0x80, root + 19, 0});
    ev(0, {0x81, root - 12, 0});
  }
  ev(0, {0xFF, 0x2F, 0x00});
  QByteArray file("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14);
  QByteArray length(4, '\0');
  qToBigEndian<quint32>(static_cast<quint32>(t.size()), length.data());
  return file + "MTrk" + length + t;
}

void WriteWav(const QString& path, int seconds) {
  const quint32 rate = 44100, bytes = rate * 4 * static_cast<quint32>(seconds);
  QByteArray header(44, '\0');
  char* p = header.data();
  memcpy(p, "RIFF", 4);
  qToLittleEndian<quint32>(36 + bytes, p + 4);
  memcpy(p + 8, "WAVEfmt ", 8);
  qToLittleEndian<quint32>(16, p + 16);
  qToLittleEndian<quint16>(1, p + 20);
  qToLittleEndian<quint16>(2, p + 22);
  qToLittleEndian<quint32>(rate, p + 24);
  qToLittleEndian<quint32>(rate * 4, p + 28);
  qToLittleEndian<quint16>(4, p + 32);
  qToLittleEndian<quint16>(16, p + 34);
  memcpy(p + 36, "data", 4);
  qToLittleEndian<quint32>(bytes, p + 40);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write(header);
  const QByteArray second(rate * 4, '\x11');  // a quiet constant: content does not matter here
  for (int i = 0; i < seconds; ++i) f.write(second);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// setURL -> Playing, in ms, for each run; an empty list when it never played.
std::vector<double> TimeToPlaying(MpvEngine& engine, const QString& path, int runs) {
  std::vector<double> ms;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer clock;
    clock.start();
    engine.setURL(path);
    while (engine.playState() != MediaEngine::Playing) {
      if (clock.elapsed() > 10000) return {};
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    engine.stop();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return ms;
}
// Opens the file afresh each run (so a MIDI song is rendered from its start again), waits for
// Playing, seeks to 95 % and times until libmpv plays from there, and until the position the
// engine reports (read ten times a second) has moved on from there, in ms.
struct SeekTimes {
  std::vector<double> restart, moved;
};
bool SeekToPlaying(MpvEngine& engine, const QString& path, SeekTimes& times) {
  engine.setURL(path);
  QElapsedTimer wait;
  wait.start();
  while (engine.playState() != MediaEngine::Playing || engine.duration() <= 0) {
    if (wait.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  const double target = engine.duration() * 0.95;
  QElapsedTimer clock;
  clock.start();
  engine.setCurrentPosition(target);
  bool restarted = false;
  while (
      !(engine.playState() == MediaEngine::Playing && engine.currentPosition() > target + 0.01)) {
    if (!restarted && !engine.seekPending()) {
      restarted = true;
      times.restart.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    if (clock.elapsed() > 30000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  if (!restarted) times.restart.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  times.moved.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  engine.stop();
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

  QTemporaryDir folder;
  const QString midi = QDir(folder.path()).filePath(QStringLiteral("long.mid"));
  const QString wav = QDir(folder.path()).filePath(QStringLiteral("long.wav"));
  const QByteArray song = Song();
  {
    QFile f(midi);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(song);
  }
  WriteWav(wav, kMinutes * 60);
  std::printf("%d-minute song: MIDI file %lld bytes, WAV file %lld bytes, SoundFont %s\n", kMinutes,
              static_cast<long long>(song.size()), static_cast<long long>(QFileInfo(wav).size()),
              qPrintable(MidiSoundFont()));

  // Rendering alone: the whole song, as the worker does it behind the player.
  QElapsedTimer wall;
  wall.start();
  auto render = MidiRender::Open(song, MidiSoundFont());
  const double openMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
  if (!render || !render->waitUntilRendered(600000)) {
    std::fprintf(stderr, "the song did not render\n");
    return 1;
  }
  const double renderS = static_cast<double>(wall.nsecsElapsed()) / 1e9;
  std::printf(
      "MIDI render: open (parse + SoundFont + the tail's probe) %.1f ms, tail %.2f s, whole song %.2f s wall, "
      "%.2f s CPU: %.0f x real time\n",
      openMs, render->tailSeconds(), renderS, render->renderCpuSeconds(),
      kMinutes * 60 / render->renderCpuSeconds());
  render.reset();

  // The renderer's own part of a seek: a read at 95 % right after opening, the rest unrendered.
  std::vector<double> jumps;
  for (int run = 0; run < runs; ++run) {
    auto fresh = MidiRender::Open(song, MidiSoundFont());
    if (!fresh) return 1;
    const qint64 at =
        MidiRender::kHeaderBytes + (fresh->size() - MidiRender::kHeaderBytes) * 95 / 100 / 4 * 4;
    QByteArray buffer(4096, '\0');
    QElapsedTimer clock;
    clock.start();
    if (fresh->read(at, buffer.data(), buffer.size()) <= 0) return 1;
    jumps.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  std::printf(
      "MIDI render: a read at 95 %% right after opening over %d runs: median %.1f ms, max %.1f ms\n",
      runs, Median(jumps), *std::max_element(jumps.begin(), jumps.end()));

  MpvEngine engine;
  if (!engine.isReady()) {
    std::fprintf(stderr, "libmpv could not be started\n");
    return 1;
  }
  TimeToPlaying(engine, wav, 1);  // the first item after start-up warms libmpv up
  for (const auto& [name, path] : {std::pair{"WAV ", wav}, std::pair{"MIDI", midi}}) {
    const double cpuBefore = ProcessCpuSeconds();
    const std::vector<double> ms = TimeToPlaying(engine, path, runs);
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    if (ms.empty()) {
      std::fprintf(stderr, "%s: no Playing within 10 s\n", name);
      return 1;
    }
    std::printf(
        "%s setURL -> Playing over %d runs: median %.1f ms, max %.1f ms; process CPU %.2f s\n",
        name, runs, Median(ms), *std::max_element(ms.begin(), ms.end()), cpu);
  }
  // Taken in turns, so that both see the same machine: most of a seek is libmpv's own.
  SeekTimes wavSeeks, midiSeeks;
  for (int run = 0; run < runs; ++run)
    for (auto& [path, into] : {std::pair{wav, &wavSeeks}, std::pair{midi, &midiSeeks}})
      if (!SeekToPlaying(engine, path, *into)) {
        std::fprintf(stderr, "%s: the seek to 95 %% did not play on\n", qPrintable(path));
        return 1;
      }
  for (const auto& [name, times] : {std::pair{"WAV ", &wavSeeks}, std::pair{"MIDI", &midiSeeks}}) {
    const double restart = Median(times->restart);
    std::printf(
        "%s seek to 95 %% over %d runs: playing from there after median %.1f ms (max %.1f ms); "
        "the position read past it after median %.1f ms (max %.1f ms)%s\n",
        name, runs, restart, *std::max_element(times->restart.begin(), times->restart.end()),
        Median(times->moved), *std::max_element(times->moved.begin(), times->moved.end()),
        times == &midiSeeks
            ? (restart <= kSeekGoalMs ? " - goal 150 ms: met" : " - goal 150 ms: MISSED")
            : "");
  }
  return 0;
}
