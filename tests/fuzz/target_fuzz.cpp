// The target gate on any text: only an absolute path of a regular file or folder, an http(s)
// stream or a CD track comes out, never with a NUL.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include "playback/EngineTarget.h"
#include "playback/FileUrl.h"

namespace {
// A working folder with one of each kind of file a target may name.
QString WorkingFolder() {
  static QTemporaryDir dir;
  static const bool made = [] {
    const QByteArray root = QFile::encodeName(dir.path());
    QFile(dir.filePath(QStringLiteral("a.wav"))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral(":av:"))).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir(QStringLiteral("d"));
    return ::mkfifo((root + "/p").constData(), 0600) == 0 &&
           ::symlink("/dev/zero", (root + "/z").constData()) == 0 &&
           ::symlink("/proc/self/fd/0", (root + "/in").constData()) == 0;
  }();
  if (!made) std::abort();
  return dir.path();
}

[[noreturn]] void Fail(const char* what, const QString& target, const EngineLoad& load) {
  std::fprintf(stderr, "%s: \"%s\" gave \"%s\" \"%s\"\n", what, target.toUtf8().constData(),
               load.url.toUtf8().constData(), load.options.toUtf8().constData());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString folder = WorkingFolder();
  static const QRegularExpression cdOptions(
      QStringLiteral("^cdrom-device=/dev/sr0,start=#[0-9]{1,2},end=#[0-9]{1,3}$"));
  const QString target = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const EngineLoad load = EngineLoadFor(target, folder, QStringLiteral("/dev/sr0"));
  if (load.url.contains(QChar(u'\0')) || load.options.contains(QChar(u'\0'))) Fail("a NUL", target, load);
  switch (load.kind) {
    case EngineLoad::Kind::Refused:
      if (!load.url.isEmpty()) Fail("a refusal with a URL", target, load);
      break;
    case EngineLoad::Kind::LocalFile: {
      struct stat info {};
      if (!load.url.startsWith(QLatin1Char('/')) || !load.options.isEmpty() ||
          ::stat(QFile::encodeName(load.url).constData(), &info) != 0 ||
          !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)))
        Fail("no regular file or folder", target, load);
      break;
    }
    case EngineLoad::Kind::Stream: {
      const QString scheme = TargetScheme(load.url);
      if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
          !load.url.startsWith(scheme) || HasControlCharacter(load.url) || !load.options.isEmpty())
        Fail("no http(s) stream", target, load);
      break;
    }
    case EngineLoad::Kind::CdTrack:
      if (load.url != QLatin1String("cdda://") || !cdOptions.match(load.options).hasMatch())
        Fail("no CD track", target, load);
      break;
  }
  return 0;
}
