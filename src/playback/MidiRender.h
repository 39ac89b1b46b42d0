#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <fluidsynth/types.h>
#include <memory>
#include <mutex>
#include <thread>

#include "playback/MidiFile.h"

// A MIDI song rendered by FluidSynth ahead of the player on a thread of its own, read as a 16-bit
// stereo WAV file. A read waits only until the part it asks for has been rendered, so playback
// starts after the first block and a seek ahead waits for the rendering to get there.
//
// The samples go to an unlinked temporary file rather than the heap (a 20-minute song is about
// 200 MB); silent blocks are never written, so a long silence costs neither memory nor disk.
class MidiRender {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kHeaderBytes = 44;

  // nullptr when the bytes are no playable MIDI file, the song is too long for a WAV file, or the
  // SoundFont cannot be loaded.
  static std::unique_ptr<MidiRender> Open(const QByteArray& midiFile, const QString& soundFont);
  ~MidiRender();
  MidiRender(const MidiRender&) = delete;
  MidiRender& operator=(const MidiRender&) = delete;

  // The whole WAV file's size in bytes.
  qint64 size() const { return kHeaderBytes + dataBytes_; }
  double lengthSeconds() const { return song_.lengthSeconds; }
  // Copies up to `capacity` bytes from `offset` on; 0 at the end, -1 once cancelled or failed.
  qint64 read(qint64 offset, char* out, qint64 capacity);
  // Makes every waiting and later read return -1; safe from any thread.
  void cancel();

  // For benchmarks and tests: waits until the whole song is rendered (false on timeout or failure),
  // and the processor time the rendering took.
  bool waitUntilRendered(int timeoutMs);
  double renderCpuSeconds() const { return renderCpuSeconds_.load(); }

 private:
  MidiRender() = default;
  void render(fluid_synth_t* synth, fluid_settings_t* settings);
  void publish(qint64 bytes, bool done, bool failed);

  MidiSong song_;
  int fd_ = -1;
  qint64 dataBytes_ = 0;
  QByteArray header_;
  std::thread worker_;
  std::atomic<bool> cancelled_{false};
  std::atomic<double> renderCpuSeconds_{0};

  std::mutex mutex_;
  std::condition_variable progress_;
  qint64 renderedBytes_ = 0;  // of the data, after the header
  bool done_ = false;
  bool failed_ = false;
};
