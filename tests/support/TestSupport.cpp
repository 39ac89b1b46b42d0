/*
 * Stands in for the user, chance and time in tests, and builds the files they read. Shown messages
 * and the reaction to them live in file-wide state that lasts until it is reset, so one test's
 * leftovers reach the next without a reset between them. The random source and the clock follow an
 * object's lifetime instead: the constructor installs the object, the destructor uninstalls it.
 * The waiting helpers run the event loop on the calling thread, so posted work goes on while a
 * test waits.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileNames.h"

namespace {
std::vector<CapturedMessage> g_messages;
std::function<void(const QString&)> g_reaction;
}  // namespace

std::vector<CapturedMessage>& CapturedMessages() { return g_messages; }

QStringList CapturedTexts() {
  QStringList texts;
  for (const auto& m : g_messages) texts.append(m.text);
  return texts;
}

void SetMessageBoxReaction(std::function<void(const QString& text)> reaction) {
  g_reaction = std::move(reaction);
}

// Called by the handler the test main installs.
void RecordMessage(const QString& title, const QString& text) {
  // Recorded before the reaction runs, so the reaction already finds this message in the list.
  g_messages.push_back({title, text});
  if (g_reaction) g_reaction(text);
}

void ResetMessages() {
  g_messages.clear();
  // A reaction may hold references to a test's locals, so it must not outlive that test.
  g_reaction = nullptr;
}

QString TestHome() { return qEnvironmentVariable("QUARVELINE_HOME"); }

ScriptedRandom::ScriptedRandom() { SetRandomSource(this); }
ScriptedRandom::~ScriptedRandom() { SetRandomSource(nullptr); }

void ScriptedRandom::Queue(std::initializer_list<double> values) {
  for (double v : values) queue_.push_back(v);
}

double ScriptedRandom::Next() {
  if (!queue_.empty()) {
    const double v = queue_.front();
    queue_.pop_front();
    return v;
  }
  // The unsigned product wraps modulo 2^64, which is well defined, so every run yields the same
  // sequence.
  state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
  // The top 53 bits fit a double exactly; scaled by 2^-53 they give 0 up to 1 - 2^-53, never 1.
  return static_cast<double>(state_ >> 11) * 0x1.0p-53;
}

// The seed is ignored and the sequence goes on; only the call is counted.
void ScriptedRandom::Reseed(quint64) { ++reseeds; }

FakeClock::FakeClock(QDateTime start) : now(std::move(start)) { SetClock(this); }
FakeClock::~FakeClock() { SetClock(nullptr); }

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    // Checked after the condition, so a condition that already holds succeeds even with a timeout
    // of 0.
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

void ProcessEventsFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  // At least once: "for 0 ms" still delivers what is already posted.
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (timer.elapsed() < ms);
}

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // A failed ASSERT leaves only this function; the caller runs on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

void MakeSpecialFile(SpecialFile kind, const QString& path) {
  // Unlinks a file, FIFO or link without following it; a folder survives this and falls to the
  // next line.
  QFile::remove(path);
  QDir(path).removeRecursively();
  const QByteArray native = QFile::encodeName(path);
  switch (kind) {
    case SpecialFile::DevZeroLink:
      ASSERT_EQ(::symlink("/dev/zero", native.constData()), 0) << path.toStdString();
      break;
    case SpecialFile::Fifo:
      ASSERT_EQ(::mkfifo(native.constData(), 0600), 0) << path.toStdString();
      break;
    case SpecialFile::Folder:
      ASSERT_TRUE(QDir().mkdir(path)) << path.toStdString();
      break;
    case SpecialFile::HundredMegabytes: {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
      ASSERT_TRUE(f.write("garbage\r\n") > 0);
      ASSERT_TRUE(f.resize(100LL * 1024 * 1024));
      break;
    }
  }
}

QByteArray ReadFileBytes(const QString& path) {
  QFile f(path);
  // An empty file gives an empty array, so the marker tells the two apart.
  if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
  return f.readAll();
}

void WriteWav(const QString& path, double seconds, double frequency, int sampleRate) {
  // Fractions of a sample are dropped: 0.5 s at 22050 Hz gives 11025 samples, 22050 data bytes and
  // a file of 22094.
  const quint32 samples = static_cast<quint32>(seconds * sampleRate);
  QByteArray data(44 + samples * 2, '\0');
  auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, data.data() + at); };
  auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, data.data() + at); };
  memcpy(data.data(), "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the data.
  put32(4, 36 + samples * 2);
  memcpy(data.data() + 8, "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, sampleRate);
  put32(28, sampleRate * 2);
  put16(32, 2);
  put16(34, 16);
  memcpy(data.data() + 36, "data", 4);
  put32(40, samples * 2);
  for (quint32 i = 0; i < samples; ++i) {
    const double s = std::sin(2 * M_PI * frequency * i / sampleRate) * 0.3;
    // Through qint16 first, since converting a negative double straight to an unsigned type is
    // undefined; the peak is 9830.
    put16(44 + 2 * i, static_cast<quint16>(static_cast<qint16>(s * 32767)));
  }
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(data);
}

QByteArray WriteWavNamed(const QString& folder, const QByteArray& name, double seconds) {
  // A QString can't carry arbitrary bytes, so the file is written under a plain name and renamed
  // with bytes, within one folder.
  const QString ascii = QDir(folder).filePath(QStringLiteral("being-written.wav"));
  WriteWav(ascii, seconds);
  const QByteArray target = FileNameBytes(folder) + '/' + name;
  EXPECT_EQ(std::rename(FileNameBytes(ascii).constData(), target.constData()), 0);
  return target;
}
