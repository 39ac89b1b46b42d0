#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

#include "platform/Clock.h"
#include "platform/Random.h"

// Every message box shown during the current test, in order (title and text); the test main
// installs a handler that records them instead of showing a dialog.
struct CapturedMessage {
  QString title;
  QString text;
};
std::vector<CapturedMessage>& CapturedMessages();
QStringList CapturedTexts();
// Runs inside the message box call, so a test can act while a box is "open".
void SetMessageBoxReaction(std::function<void(const QString& text)> reaction);

// The program folder of the current test (a fresh temporary folder, set as QUARVELINE_HOME).
QString TestHome();

// Returns queued values first, then values of a seeded generator. Reseeding (Randomize) does not
// drop the queue.
class ScriptedRandom final : public RandomSource {
 public:
  ScriptedRandom();
  ~ScriptedRandom() override;  // restores the built-in generator
  void Queue(std::initializer_list<double> values);
  double Next() override;
  void Reseed(quint64 seed) override;
  int reseeds = 0;

 private:
  std::deque<double> queue_;
  quint64 state_ = 12345;
};

// A clock that stands still unless the test moves it.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 12, 21), QTime(13, 5, 9)));
  ~FakeClock() override;  // restores the system clock
  QDateTime Now() const override { return now; }
  QDateTime now;
};

// Spins the event loop until the condition holds or the time runs out; returns the condition.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);
// Delivers pending events at least once, then goes on until ms have passed.
void ProcessEventsFor(int ms);

// Writes the bytes as the whole file (a failure fails the test); reads a whole file, or
// "<unreadable>".
void WriteFileBytes(const QString& path, const QByteArray& bytes);
QByteArray ReadFileBytes(const QString& path);

// Stored files that are no file a reader may read: it must neither block, nor fill memory, nor
// take them for content.
enum class SpecialFile { DevZeroLink, Fifo, Folder, HundredMegabytes };
struct SpecialFileCase {
  const char* name;
  SpecialFile kind;
};
inline constexpr SpecialFileCase kSpecialFiles[] = {
    {"link to /dev/zero", SpecialFile::DevZeroLink},
    {"FIFO", SpecialFile::Fifo},
    {"folder", SpecialFile::Folder},
    {"100 MB file", SpecialFile::HundredMegabytes},  // sparse: no real disk use
};
// Puts one at path, in place of whatever was there (a failure fails the test).
void MakeSpecialFile(SpecialFile kind, const QString& path);

// Writes a 16-bit mono PCM WAV of a sine tone.
constexpr int kWavSampleRate = 22050;
void WriteWav(const QString& path, double seconds, double frequency = 440.0,
              int sampleRate = kWavSampleRate);
// The same in `folder` under a name given as bytes (one that is no UTF-8, say); the full path's
// bytes.
QByteArray WriteWavNamed(const QString& folder, const QByteArray& name, double seconds);
