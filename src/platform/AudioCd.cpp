/*
 * Finds the audio tracks of the disc in the first optical drive and remembers the result for the
 * browser lists. A caller takes the current source, runs its probe, which may block, and stores
 * the answer as the known disc. The source is guarded by a mutex; the known disc has no lock, so
 * it must stay on one thread.
 */
#include "platform/AudioCd.h"

#include <QFile>
#include <cdio/cdio.h>
#include <mutex>

#include "platform/OpticalDrive.h"

namespace {
// Through libcdio rather than libmpv's cdda:// chapters: one table-of-contents read, no second
// player, and the track formats say which tracks are audio (a mixed-mode disc starts with data).
class LibcdioTocSource final : public CdTocSource {
 public:
  std::optional<AudioDisc> Probe() override {
    const QString device = FirstOpticalDrive();
    if (device.isEmpty()) return std::nullopt;
    CdIo_t* cd = cdio_open(QFile::encodeName(device).constData(), DRIVER_LINUX);
    if (!cd) return std::nullopt;
    AudioDisc disc{device, {}};
    const track_t first = cdio_get_first_track_num(cd);
    const track_t count = cdio_get_num_tracks(cd);
    if (first != CDIO_INVALID_TRACK && count != CDIO_INVALID_TRACK) {
      // Disc numbering is kept when data tracks are skipped: first 1, count 3 and data on track 1
      // give 2 and 3.
      for (int t = first; t < first + count && t <= 99; ++t)
        if (cdio_get_track_format(cd, static_cast<track_t>(t)) == TRACK_FORMAT_AUDIO)
          disc.tracks.append(t);
    }
    // Closed before the empty check, so both returns below release the handle.
    cdio_destroy(cd);
    if (disc.tracks.isEmpty()) return std::nullopt;
    return disc;
  }
};

std::mutex& SourceMutex() {
  static std::mutex mutex;
  return mutex;
}
std::shared_ptr<CdTocSource>& Source() {
  static std::shared_ptr<CdTocSource> source;
  return source;
}
std::optional<AudioDisc>& Known() {
  static std::optional<AudioDisc> disc;
  return disc;
}
}  // namespace

// The caller shares ownership, so a probe still running keeps its source alive when another is
// set.
std::shared_ptr<CdTocSource> CurrentCdTocSource() {
  std::lock_guard lock(SourceMutex());
  if (!Source()) Source() = std::make_shared<LibcdioTocSource>();
  return Source();
}

void SetCdTocSource(std::shared_ptr<CdTocSource> source) {
  std::lock_guard lock(SourceMutex());
  Source() = std::move(source);
}

const std::optional<AudioDisc>& KnownAudioDisc() { return Known(); }
void SetKnownAudioDisc(std::optional<AudioDisc> disc) { Known() = std::move(disc); }

bool IsKnownAudioDisc(const QString& path) {
  return Known() && !path.isEmpty() && Known()->device == path;
}

// Pads to two digits: 7 gives "Track07.cda", 12 gives "Track12.cda".
QStringList CdTrackFileNames(const QList<int>& tracks) {
  QStringList names;
  for (int track : tracks)
    names.append(QStringLiteral("Track%1.cda").arg(track, 2, 10, QLatin1Char('0')));
  return names;
}

QString AudioDiscCaption(const AudioDisc& disc) {
  return disc.device + QStringLiteral(" (Audio CD)");
}
