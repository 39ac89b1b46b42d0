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

// No voice, the controllers' first values, and silence: the reset leaves the reverb ringing, so it
// is rendered into nothing until no sample of it would be heard (or kept) any more.
void Reset(fluid_synth_t* synth) {
  fluid_synth_system_reset(synth);
  std::array<float, 256 * 2> discarded{};
  for (int i = 0; i < 20 * MidiRender::kSampleRate / 256; ++i) {
    fluid_synth_write_float(synth, 256, discarded.data(), 0, 2, discarded.data(), 1, 2);
    if (std::all_of(discarded.begin(), discarded.end(),
                    [](float v) { return std::abs(v) < 0.5f / 32767.0f; }))
      break;
  }
}

bool SetsState(const MidiEvent& e) {
  switch (e.status & 0xF0) {
    case 0xB0:  // controllers, the sustain pedal among them
    case 0xC0:  // programs
    case 0xD0:  // channel pressure
    case 0xE0:  // pitch
    case 0xF0:  // system-exclusive: resets, tunings, the master volume
      return true;
    default:
      return false;
  }
}

qint64 FrameOf(const MidiEvent& e, qint64 last) {
  return std::min(last, static_cast<qint64>(std::llround(e.seconds * MidiRender::kSampleRate)));
}

// Brings the synthesiser, silenced and reset, to where the song is at `frame` without rendering
// the sound before it: every event before `frame` that sets state is sent, no note is. With
// `strikeHeld`, the notes held at `frame` are struck there. The first event at or after `frame`.
std::size_t Replay(fluid_synth_t* synth, const MidiSong& song, qint64 frame, qint64 last,
                   bool strikeHeld) {
  Reset(synth);
  std::array<std::array<std::uint8_t, 128>, 16> held{};  // velocity, 0 when off
  std::size_t next = 0;
  for (; next < song.events.size() && FrameOf(song.events[next], last) < frame; ++next) {
    const MidiEvent& e = song.events[next];
    const int kind = e.status & 0xF0;
    if (kind == 0x90 || kind == 0x80)
      held[e.status & 0x0F][e.data1 & 0x7F] = kind == 0x90 ? e.data2 : 0;
    else if (SetsState(e))
      Send(synth, e, song.sysex);
  }
  if (strikeHeld)
    for (int channel = 0; channel < 16; ++channel)
      for (int key = 0; key < 128; ++key)
        if (held[channel][key]) fluid_synth_noteon(synth, channel, key, held[channel][key]);
  return next;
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

namespace {
constexpr double kProbeWindow = 3;  // seconds before the last event that the tail's probe plays
constexpr int kQuietFrames = 441;   // 10 ms: how finely the tail's end is found
constexpr int kQuietBlocks = 10;    // inaudible this long: voices still on are as good as done
constexpr float kSilent = 0.001f;   // -60 dB: below it the reverb is inaudible
constexpr int kFadeFrames = MidiRender::kSampleRate;         // a tail cut at its longest fades out
constexpr qint64 kJumpFrames = 2 * MidiRender::kSampleRate;  // a read further off is a seek
}  // namespace

std::unique_ptr<MidiRender> MidiRender::Open(const QByteArray& midiFile, const QString& soundFont,
                                             QString* whyNot) {
  const auto refuse = [whyNot](const char* why) {
    if (whyNot) *whyNot = QString::fromLatin1(why);
    return nullptr;
  };
  std::optional<MidiSong> song = ParseMidiFile(midiFile);
  if (!song) return refuse("no Standard MIDI File, or one cut short");
  const double songFrames = std::ceil(song->lengthSeconds * kSampleRate);
  // A WAV file counts its bytes in 32 bits: a little over six and a half hours.
  if (!((songFrames + kLongestTail * kSampleRate) * kFrameBytes <= 0xFFFFFFFFu - 36 - kHeaderBytes))
    return refuse("the song is longer than six hours");

  SilenceFluidSynth();
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return refuse("FluidSynth could not start");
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
    return refuse(soundFont.isEmpty() ? "no General MIDI SoundFont is installed"
                                      : "the SoundFont cannot be loaded");
  }

  std::unique_ptr<MidiRender> render(new MidiRender);
  render->song_ = std::move(*song);
  render->songFrames_ = static_cast<qint64>(songFrames);
  render->totalFrames_ = render->probeTail(synth);
  render->dataBytes_ = render->totalFrames_ * kFrameBytes;
  render->header_ = WavHeader(render->dataBytes_);
  render->fd_ = UnlinkedTemporaryFile();
  // The file's full size up front: what is never written reads back as silence.
  if (render->fd_ < 0 || ::ftruncate(render->fd_, render->dataBytes_) != 0) {
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return refuse("no room for the rendered sound in the temporary folder");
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

qint64 MidiRender::probeTail(fluid_synth_t* synth) {
  // The notes sounding at the end started at most a few seconds before it, or are held from
  // further back and struck anew at the window's start: rendering the window tells how long the
  // last notes and the reverb ring.
  const qint64 end = songFrames_;
  const qint64 longest = end + static_cast<qint64>(kLongestTail * kSampleRate);
  const qint64 start = std::max<qint64>(0, end - static_cast<qint64>(kProbeWindow * kSampleRate));
  std::vector<float> mixed(static_cast<size_t>(kBlockFrames) * kChannels);
  std::size_t next = Replay(synth, song_, start, end, true);
  qint64 frame = start;
  qint64 quietFrom = -1;
  qint64 inaudibleFrom = -1;
  while (frame < longest) {
    while (next < song_.events.size() && FrameOf(song_.events[next], end) <= frame)
      Send(synth, song_.events[next++], song_.sysex);
    const qint64 until = next < song_.events.size() ? FrameOf(song_.events[next], end) : longest;
    const int count = static_cast<int>(
        std::min<qint64>({frame < end ? std::min<qint64>(kBlockFrames, end - frame) : kQuietFrames,
                          until - frame, longest - frame}));
    fluid_synth_write_float(synth, count, mixed.data(), 0, kChannels, mixed.data(), 1, kChannels);
    if (frame >= end) {
      const bool silent = std::all_of(mixed.begin(), mixed.begin() + count * kChannels,
                                      [](float v) { return std::abs(v) < kSilent; });
      if (!silent)
        inaudibleFrom = -1;
      else if (inaudibleFrom < 0)
        inaudibleFrom = frame;
      if (silent && (fluid_synth_get_active_voice_count(synth) == 0 ||
                     frame - inaudibleFrom >= (kQuietBlocks - 1) * kQuietFrames)) {
        quietFrom = inaudibleFrom;
        break;
      }
    }
    frame += count;
  }
  Reset(synth);
  tailCut_ = quietFrom < 0;
  return tailCut_ ? longest : quietFrom;
}

void MidiRender::toSamples(const float* mixed, qint16* out, qint64 frame, int count) const {
  const qint64 fadeFrom = tailCut_ ? totalFrames_ - kFadeFrames : totalFrames_;
  for (int i = 0; i < count; ++i) {
    const qint64 at = frame + i;
    // Cubed, so that most of the fall comes early: a fade that is heard as an ending.
    const float left = static_cast<float>(totalFrames_ - at) / static_cast<float>(kFadeFrames);
    const float gain = at < fadeFrom ? 1.0f : left * left * left;
    for (int c = 0; c < kChannels; ++c) {
      const float v = std::clamp(mixed[i * kChannels + c] * gain, -1.0f, 1.0f);
      out[i * kChannels + c] = static_cast<qint16>(std::lround(v * 32767.0f));
    }
  }
}

qint64 MidiRender::firstUnrendered(qint64 frame) const {
  // The region that holds the frame, if any, ends where the next gap starts.
  auto after = rendered_.upper_bound(frame);
  if (after != rendered_.begin()) {
    const auto holding = std::prev(after);
    if (holding->second > frame) frame = holding->second;
  }
  return std::min(frame, totalFrames_);
}

void MidiRender::render(fluid_synth_t* synth, fluid_settings_t* settings) {
  const double cpuAtStart = ThreadCpuSeconds();
  std::vector<float> mixed(static_cast<size_t>(kBlockFrames) * kChannels);
  std::vector<qint16> block(static_cast<size_t>(kBlockFrames) * kChannels);
  const std::vector<MidiEvent>& events = song_.events;
  std::size_t next = 0;
  qint64 frame = 0;     // where the synthesiser is
  qint64 runStart = 0;  // of what is rendered since the last publish
  qint64 limit = 0;     // where the region ahead starts: rendered already
  bool failed = false;
  bool done = false;
  while (!cancelled_ && !failed) {
    // A seek goes first; then on from here past what is rendered; then the gaps from the start.
    qint64 target = frame;
    bool published = false;
    {
      std::lock_guard lock(mutex_);
      const bool jump = jumpTo_.has_value();
      if (jump || frame >= limit) {
        published = frame > runStart;
        // What is rendered so far counts before the next place is chosen.
        addRegion(runStart, frame);
        runStart = frame;
        if (jump) target = std::clamp<qint64>(*jumpTo_, 0, totalFrames_);
        jumpTo_.reset();
        target = firstUnrendered(target);
        if (target >= totalFrames_) target = firstUnrendered(0);
        if (target >= totalFrames_) {
          done = true;
          break;
        }
        const auto ahead = rendered_.upper_bound(target);
        limit = ahead == rendered_.end() ? totalFrames_ : ahead->first;
        cursor_ = target;
      }
    }
    if (published) progress_.notify_all();
    if (target != frame) {
      next = Replay(synth, song_, target, songFrames_, false);
      frame = runStart = target;
    }
    while (next < events.size() && FrameOf(events[next], songFrames_) <= frame)
      Send(synth, events[next++], song_.sysex);
    const qint64 until = next < events.size() ? FrameOf(events[next], songFrames_) : limit;
    const int count =
        static_cast<int>(std::min<qint64>({kBlockFrames, until - frame, limit - frame}));
    if (count > 0) {
      // FluidSynth's own 16-bit output is dithered: silence would never be zeros.
      fluid_synth_write_float(synth, count, mixed.data(), 0, kChannels, mixed.data(), 1, kChannels);
      toSamples(mixed.data(), block.data(), frame, count);
      const auto end = block.begin() + count * kChannels;
      if (std::any_of(block.begin(), end, [](qint16 s) { return s != 0; }) &&
          !WriteAll(fd_, reinterpret_cast<const char*>(block.data()), count * kFrameBytes,
                    frame * kFrameBytes))
        failed = true;
      frame += count;
    }
    // Dense songs render in many short pieces; readers are woken once a block's worth is ready.
    if (frame - runStart >= kBlockFrames || frame >= limit) {
      publish(runStart, frame, false, false);
      runStart = frame;
    }
  }
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  renderCpuSeconds_ = ThreadCpuSeconds() - cpuAtStart;
  publish(runStart, failed ? runStart : frame, true, failed || !done);
}

void MidiRender::addRegion(qint64 from, qint64 to) {
  if (to <= from) return;
  // Joined with the regions it touches, so that a read sees one region.
  auto next = rendered_.lower_bound(from);
  if (next != rendered_.begin() && std::prev(next)->second >= from) {
    --next;
    from = next->first;
  }
  while (next != rendered_.end() && next->first <= to) {
    to = std::max(to, next->second);
    next = rendered_.erase(next);
  }
  rendered_[from] = to;
  cursor_ = to;
}

void MidiRender::publish(qint64 from, qint64 to, bool done, bool failed) {
  {
    std::lock_guard lock(mutex_);
    addRegion(from, to);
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
  const qint64 frame = at / kFrameBytes;
  qint64 available = 0;
  {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (cancelled_) return -1;
      const auto after = rendered_.upper_bound(frame);
      if (after != rendered_.begin() && std::prev(after)->second > frame) {
        available = std::prev(after)->second * kFrameBytes - at;
        break;
      }
      if (done_) return -1;  // failed before it got there
      // Just ahead of the worker: it gets there in a moment. Anywhere else it moves there.
      const bool soon = frame >= cursor_ && frame - cursor_ < kJumpFrames;
      if (!soon && jumpTo_ != frame) jumpTo_ = frame;
      progress_.wait(lock);
    }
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

double MidiRender::renderedSeconds() {
  std::lock_guard lock(mutex_);
  qint64 frames = 0;
  for (const auto& [from, to] : rendered_) frames += to - from;
  return static_cast<double>(frames) / kSampleRate;
}

bool MidiRender::waitUntilRendered(int timeoutMs) {
  std::unique_lock lock(mutex_);
  const bool finished = progress_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                           [&] { return done_ || cancelled_; });
  return finished && done_ && !failed_;
}
