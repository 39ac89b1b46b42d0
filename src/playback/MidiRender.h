#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <fluidsynth/types.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "playback/MidiFile.h"

// A MIDI song rendered by FluidSynth ahead of the player on a thread of its own, read as a 16-bit
// stereo WAV file. After the last event the sound rings out until every voice has fallen silent
// (at most kLongestTail seconds), and that tail is part of the file. A read waits only until the
// part it asks for has been rendered, so playback starts after the first block. A read far from
// where the rendering is (a seek) moves the rendering there at once: the state the skipped events
// leave (programs, controllers, pitch) is handed to the synthesiser without rendering their sound,
// and the part skipped is rendered later.
//
// The samples go to an unlinked temporary file rather than the heap (a 20-minute song is about
// 200 MB); silent blocks are never written, so a long silence costs neither memory nor disk.
class MidiRender {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kHeaderBytes = 44;
  static constexpr double kLongestTail = 10;

  // nullptr when the bytes are no playable MIDI file, the song is too long for a WAV file, or the
  // SoundFont cannot be loaded; `whyNot` then says which.
  static std::unique_ptr<MidiRender> Open(const QByteArray& midiFile, const QString& soundFont,
                                          QString* whyNot = nullptr);
  ~MidiRender();
  MidiRender(const MidiRender&) = delete;
  MidiRender& operator=(const MidiRender&) = delete;

  // The whole WAV file's size in bytes.
  qint64 size() const { return kHeaderBytes + dataBytes_; }
  // The song's events and the tail after them.
  double lengthSeconds() const { return static_cast<double>(totalFrames_) / kSampleRate; }
  double tailSeconds() const {
    return static_cast<double>(totalFrames_ - songFrames_) / kSampleRate;
  }
  // Copies up to `capacity` bytes from `offset` on; 0 at the end, -1 once cancelled or failed.
  qint64 read(qint64 offset, char* out, qint64 capacity);
  // Makes every waiting and later read return -1; safe from any thread.
  void cancel();

  // For benchmarks and tests: waits until the whole song is rendered (false on timeout or failure),
  // and the processor time the rendering took.
  bool waitUntilRendered(int timeoutMs);
  // How much of the file is rendered so far, in seconds.
  double renderedSeconds();
  double renderCpuSeconds() const { return renderCpuSeconds_.load(); }

 private:
  MidiRender() = default;
  void render(fluid_synth_t* synth, fluid_settings_t* settings);
  // The first frame at or after `frame` that is not rendered; totalFrames_ when there is none.
  qint64 firstUnrendered(qint64 frame) const;
  // The region [from, to) is rendered; done and failed end the rendering.
  void publish(qint64 from, qint64 to, bool done, bool failed);
  void addRegion(qint64 from, qint64 to);  // under mutex_
  // Where the tail ends, rendered once by a synthesiser brought to the song's last seconds.
  qint64 probeTail(fluid_synth_t* synth);
  // The samples of frames [frame, frame + count) from FluidSynth's floats, faded out over the last
  // second when the tail is cut at its longest.
  void toSamples(const float* mixed, qint16* out, qint64 frame, int count) const;

  MidiSong song_;
  qint64 songFrames_ = 0;   // to the last event
  qint64 totalFrames_ = 0;  // and the tail
  bool tailCut_ = false;    // voices still sounded at the longest tail
  int fd_ = -1;
  qint64 dataBytes_ = 0;
  QByteArray header_;
  std::thread worker_;
  std::atomic<bool> cancelled_{false};
  std::atomic<double> renderCpuSeconds_{0};

  std::mutex mutex_;
  std::condition_variable progress_;
  std::map<qint64, qint64> rendered_;  // frame regions [start, end), apart from each other
  qint64 cursor_ = 0;                  // where the worker renders now
  std::optional<qint64> jumpTo_;       // where a reader wants it instead
  bool done_ = false;
  bool failed_ = false;
};
