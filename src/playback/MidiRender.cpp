#include "playback/MidiRender.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <fluidsynth.h>
#include <mutex>
#include <time.h>
#include <unistd.h>

namespace {
constexpr int kChannels = 2;
constexpr qint64 kFrameBytes = kChannels * 2;
constexpr int kBlockFrames = 4096;  // about 93 ms of sound: what the first read waits for

void SilenceFluidSynth() {
  // FluidSynth logs to the terminal; a bad file fails like any other target, without a message.
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(level, nullptr, nullptr);
  });
}

int UnlinkedTemporaryFile() {
  const QByteArray folder = QFile::encodeName(QDir::tempPath());
  int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  QByteArray name = folder + "/quarveline-midi-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.constData());
  return fd;
}

QByteArray WavHeader(qint64 dataBytes) {
  QByteArray header(MidiRender::kHeaderBytes, '\0');
  char* p = header.data();
  const auto data = static_cast<quint32>(dataBytes);
  std::memcpy(p, "RIFF", 4);
  qToLittleEndian<quint32>(36 + data, p + 4);
  std::memcpy(p + 8, "WAVEfmt ", 8);
  qToLittleEndian<quint32>(16, p + 16);
  qToLittleEndian<quint16>(1, p + 20);  // PCM
  qToLittleEndian<quint16>(kChannels, p + 22);
  qToLittleEndian<quint32>(MidiRender::kSampleRate, p + 24);
  qToLittleEndian<quint32>(static_cast<quint32>(MidiRender::kSampleRate * kFrameBytes), p + 28);
  qToLittleEndian<quint16>(static_cast<quint16>(kFrameBytes), p + 32);
  qToLittleEndian<quint16>(16, p + 34);
  std::memcpy(p + 36, "data", 4);
  qToLittleEndian<quint32>(data, p + 40);
  return header;
}

void Send(fluid_synth_t* synth, const MidiEvent& e, const std::vector<char>& sysex) {
  const int channel = e.status & 0x0F;
  switch (e.status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(synth, channel, e.data1);
      break;
    case 0x90:
      if (e.data2 == 0)
        fluid_synth_noteoff(synth, channel, e.data1);
      else
        fluid_synth_noteon(synth, channel, e.data1, e.data2);
      break;
    case 0xA0:
      fluid_synth_key_pressure(synth, channel, e.data1, e.data2);
      break;
    case 0xB0:
      fluid_synth_cc(synth, channel, e.data1, e.data2);
      break;
    case 0xC0:
      fluid_synth_program_change(synth, channel, e.data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(synth, channel, e.data1);
      break;
    case 0xE0:
      fluid_synth_pitch_bend(synth, channel, e.data1 | (e.data2 << 7));
      break;
    case 0xF0:
      fluid_synth_sysex(synth, sysex.data() + e.sysexOffset, static_cast<int>(e.sysexLength),
                        nullptr, nullptr, nullptr, 0);
      break;
    default:
      break;
  }
}

bool WriteAll(int fd, const char* data, qint64 bytes, qint64 offset) {
  while (bytes > 0) {
    const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(bytes), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    bytes -= n;
    offset += n;
  }
  return true;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
}  // namespace

std::unique_ptr<MidiRender> MidiRender::Open(const QByteArray& midiFile, const QString& soundFont) {
  std::optional<MidiSong> song = ParseMidiFile(midiFile);
  if (!song) return nullptr;
  const double frames = std::ceil(song->lengthSeconds * kSampleRate);
  // A WAV file counts its bytes in 32 bits: a little over six and a half hours.
  if (!(frames * kFrameBytes <= 0xFFFFFFFFu - 36 - kHeaderBytes)) return nullptr;

  SilenceFluidSynth();
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return nullptr;
  fluid_settings_setnum(settings, "synth.sample-rate", kSampleRate);
  fluid_settings_setnum(settings, "synth.gain", 0.5);
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  fluid_settings_setint(settings, "synth.threadsafe-api", 0);  // one thread drives it
  // Samples load when a preset first plays, on the worker: the stream opens without waiting for
  // them.
  fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (!synth || soundFont.isEmpty() ||
      fluid_synth_sfload(synth, QFile::encodeName(soundFont).constData(), 1) == FLUID_FAILED) {
    if (synth) delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return nullptr;
  }

  std::unique_ptr<MidiRender> render(new MidiRender);
  render->song_ = std::move(*song);
  render->dataBytes_ = static_cast<qint64>(frames) * kFrameBytes;
  render->header_ = WavHeader(render->dataBytes_);
  render->fd_ = UnlinkedTemporaryFile();
  // The file's full size up front: what is never written reads back as silence.
  if (render->fd_ < 0 || ::ftruncate(render->fd_, render->dataBytes_) != 0) {
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return nullptr;
  }
  render->worker_ =
      std::thread([r = render.get(), synth, settings] { r->render(synth, settings); });
  return render;
}

MidiRender::~MidiRender() {
  cancel();
  if (worker_.joinable()) worker_.join();
  if (fd_ >= 0) ::close(fd_);
}

void MidiRender::render(fluid_synth_t* synth, fluid_settings_t* settings) {
  const double cpuAtStart = ThreadCpuSeconds();
  const qint64 totalFrames = dataBytes_ / kFrameBytes;
  std::array<float, kBlockFrames * kChannels> mixed{};
  std::array<qint16, kBlockFrames * kChannels> block{};
  const std::vector<MidiEvent>& events = song_.events;
  std::size_t next = 0;
  qint64 frame = 0;
  qint64 published = 0;
  bool failed = false;
  auto frameOf = [&](const MidiEvent& e) {
    return std::min(totalFrames, static_cast<qint64>(std::llround(e.seconds * kSampleRate)));
  };
  while (frame < totalFrames && !cancelled_) {
    while (next < events.size() && frameOf(events[next]) <= frame)
      Send(synth, events[next++], song_.sysex);
    const qint64 until = next < events.size() ? frameOf(events[next]) : totalFrames;
    const int count =
        static_cast<int>(std::min<qint64>({kBlockFrames, until - frame, totalFrames - frame}));
    // FluidSynth's own 16-bit output is dithered: silence would never be zeros.
    fluid_synth_write_float(synth, count, mixed.data(), 0, kChannels, mixed.data(), 1, kChannels);
    std::transform(mixed.begin(), mixed.begin() + count * kChannels, block.begin(), [](float v) {
      return static_cast<qint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    });
    const auto end = block.begin() + count * kChannels;
    if (std::any_of(block.begin(), end, [](qint16 s) { return s != 0; }) &&
        !WriteAll(fd_, reinterpret_cast<const char*>(block.data()), count * kFrameBytes,
                  frame * kFrameBytes)) {
      failed = true;
      break;
    }
    frame += count;
    // Dense songs render in many short pieces; readers are woken once a block's worth is ready.
    if (frame - published >= kBlockFrames || frame == totalFrames) {
      published = frame;
      publish(frame * kFrameBytes, false, false);
    }
  }
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  renderCpuSeconds_ = ThreadCpuSeconds() - cpuAtStart;
  publish(frame * kFrameBytes, true, failed || frame < totalFrames);
}

void MidiRender::publish(qint64 bytes, bool done, bool failed) {
  {
    std::lock_guard lock(mutex_);
    renderedBytes_ = bytes;
    done_ = done;
    failed_ = failed;
  }
  progress_.notify_all();
}

void MidiRender::cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  progress_.notify_all();
}

qint64 MidiRender::read(qint64 offset, char* out, qint64 capacity) {
  if (offset < 0 || capacity <= 0) return offset < 0 ? -1 : 0;
  if (offset >= size()) return 0;
  if (offset < kHeaderBytes) {
    const qint64 n = std::min<qint64>(capacity, kHeaderBytes - offset);
    std::memcpy(out, header_.constData() + offset, static_cast<size_t>(n));
    return n;
  }
  const qint64 at = offset - kHeaderBytes;
  qint64 available = 0;
  {
    std::unique_lock lock(mutex_);
    progress_.wait(lock, [&] { return cancelled_ || done_ || renderedBytes_ > at; });
    if (cancelled_ || (failed_ && renderedBytes_ <= at)) return -1;
    available = renderedBytes_ - at;
  }
  qint64 n = std::min(capacity, available);
  qint64 got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd_, out + got, static_cast<size_t>(n - got), at + got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return got > 0 ? got : -1;
    got += r;
  }
  return got;
}

bool MidiRender::waitUntilRendered(int timeoutMs) {
  std::unique_lock lock(mutex_);
  const bool finished = progress_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                           [&] { return done_ || cancelled_; });
  return finished && done_ && !failed_;
}
