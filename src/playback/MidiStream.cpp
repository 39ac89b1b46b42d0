/*
 * Plays local MIDI songs through libmpv by presenting each one as a WAV file. The engine asks the
 * claim function about a local path, puts the scheme in front of it and loads the result; libmpv
 * then calls the open callback, which reads the song, starts its rendering and fills in the stream
 * callbacks. Those share one cookie per opened stream, holding the rendering and the read
 * position, until the close callback deletes it.
 */
#include "playback/MidiStream.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "platform/FileNames.h"
#include "platform/Logging.h"
#include "platform/TextFile.h"
#include "platform/UserSettingsStore.h"
#include "playback/MidiFile.h"
#include "playback/MidiRender.h"

namespace {
// Must be lower-case letters and digits, starting with a letter, and none of the engine's reserved
// names, or addOwnProtocol refuses it.
constexpr const char* kScheme = "qvmidi";
// Far beyond any song: the largest files in use are a few megabytes.
constexpr qint64 kLargestMidiFile = 32 * 1024 * 1024;

// One stream libmpv opened: the rendering and where libmpv reads.
struct MidiCookie {
  std::unique_ptr<MidiRender> render;
  // Byte offset into the whole WAV file, its header included, from 0 to size().
  qint64 position = 0;
};

int OpenMidiStream(void*, char* uri, mpv_stream_cb_info* info) {
  const QString prefix = QString::fromLatin1(kScheme) + QStringLiteral("://");
  const QString target = FileNameText(uri);
  if (!target.startsWith(prefix)) return MPV_ERROR_LOADING_FAILED;
  const QString path = target.mid(prefix.size());
  const std::optional<QByteArray> bytes = ReadStoredFile(path, kLargestMidiFile);
  if (!bytes) {
    qCWarning(lcMidi).noquote() << PrintableFileName(path) +
                                       QStringLiteral(
                                           ": not played: cannot be read, or over 32 MB");
    return MPV_ERROR_LOADING_FAILED;
  }
  QString whyNot;
  std::unique_ptr<MidiRender> render = MidiRender::Open(*bytes, MidiSoundFont(), &whyNot);
  if (!render) {
    qCWarning(lcMidi).noquote() << PrintableFileName(path) + QStringLiteral(": not played: ") +
                                       whyNot;
    return MPV_ERROR_UNKNOWN_FORMAT;
  }

  // From here libmpv owns the cookie through a raw pointer; close_fn frees it and the rendering
  // with it. The failures above return before anything is allocated for libmpv.
  auto* cookie = new MidiCookie{std::move(render), 0};
  info->cookie = cookie;
  info->read_fn = [](void* c, char* buf, uint64_t nbytes) -> int64_t {
    auto* self = static_cast<MidiCookie*>(c);
    // The count is capped at 1 GiB while still unsigned, so a huge request cannot turn negative in
    // the cast. A short read is fine: libmpv asks again.
    const qint64 n = self->render->read(self->position, buf,
                                        static_cast<qint64>(std::min<uint64_t>(nbytes, 1 << 30)));
    // At the end (0) or after a cancel or failure (-1) the position stays put.
    if (n > 0) self->position += n;
    return n;
  };
  info->seek_fn = [](void* c, int64_t offset) -> int64_t {
    auto* self = static_cast<MidiCookie*>(c);
    // An offset equal to the size is allowed; the next read then reports the end. Seeking only
    // sets the position, and the rendering follows at the next read.
    if (offset < 0 || offset > self->render->size()) return MPV_ERROR_GENERIC;
    self->position = offset;
    return offset;
  };
  info->size_fn = [](void* c) -> int64_t { return static_cast<MidiCookie*>(c)->render->size(); };
  // A read waiting for the renderer returns when libmpv gives up on the stream.
  info->cancel_fn = [](void* c) { static_cast<MidiCookie*>(c)->render->cancel(); };
  info->close_fn = [](void* c) { delete static_cast<MidiCookie*>(c); };
  return 0;
}
}  // namespace

bool IsMidiFile(const QString& absolutePath) {
  if (!IsFilePath(absolutePath)) return false;
  // The name alone settles it, so a mislabelled .mid file is claimed too and fails only when
  // opened.
  const QString suffix = QFileInfo(absolutePath).suffix().toLower();
  if (suffix == QLatin1String("mid") || suffix == QLatin1String("midi")) return true;
  // By content too: the first four bytes, never more, and without waiting on the file.
  const int fd = ::open(FileNameBytes(absolutePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char head[4];
  const ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  // A file shorter than four bytes or a failed read is no MIDI file.
  return n == 4 && LooksLikeMidi(QByteArray(head, 4));
}

QString MidiSoundFont() {
  const QString chosen =
      ReadUserSetting(QStringLiteral("MIDI"), QStringLiteral("SoundFont"), QString());
  // A chosen file that has since gone falls through to the system's list.
  if (!chosen.isEmpty() && IsFilePath(chosen)) return chosen;
  // Debian's General MIDI SoundFonts, the "default-GM" alternative first.
  for (const char* path :
       {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
        "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
        "/usr/share/sounds/sf3/FluidR3_GM.sf3"}) {
    const QString candidate = QString::fromLatin1(path);
    if (IsFilePath(candidate)) return candidate;
  }
  return {};
}

MpvEngine::OwnProtocol MidiProtocol() {
  MpvEngine::OwnProtocol protocol;
  protocol.scheme = QString::fromLatin1(kScheme);
  protocol.claims = &IsMidiFile;
  protocol.open = &OpenMidiStream;
  return protocol;
}
