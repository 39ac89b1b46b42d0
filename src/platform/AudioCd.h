#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// An audio disc in the first optical drive: its device and the numbers of its audio tracks.
struct AudioDisc {
  QString device;
  QList<int> tracks;
};

// Reads the table of contents. It may wait on the drive for seconds (a disc spinning up), so it
// is only ever asked on a worker thread.
class CdTocSource {
 public:
  virtual ~CdTocSource() = default;
  // nullopt without a drive, without a disc, or for a disc with no audio track.
  virtual std::optional<AudioDisc> Probe() = 0;
};

// The source the browser asks; libcdio on the first optical drive unless a test put another.
std::shared_ptr<CdTocSource> CurrentCdTocSource();
void SetCdTocSource(std::shared_ptr<CdTocSource> source);  // null restores libcdio's

// The disc the drive list last found, on the user-interface thread; set as probes finish.
const std::optional<AudioDisc>& KnownAudioDisc();
void SetKnownAudioDisc(std::optional<AudioDisc> disc);
// True when `path` is the device of the known audio disc: the browser lists its tracks.
bool IsKnownAudioDisc(const QString& path);

// "Track01.cda" ... for the disc's tracks: the names the target rule turns into "wmpcd://0/NN".
QStringList CdTrackFileNames(const QList<int>& tracks);

// The drive list's caption for the disc.
QString AudioDiscCaption(const AudioDisc& disc);
