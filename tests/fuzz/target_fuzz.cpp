// The target gate on any text: only an absolute path of a regular file or folder, an http(s)
// stream or a CD track comes out, never with a NUL.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "GateCheck.h"

namespace {
// A working folder with one of each kind of file a target may name.
QString WorkingFolder() {
  static QTemporaryDir dir;
  static const bool made = [] {
    const QByteArray root = QFile::encodeName(dir.path());
    if (!QFile(dir.filePath(QStringLiteral("a.wav"))).open(QIODevice::WriteOnly)) return false;
    // Joined by hand: QTemporaryDir::filePath takes ":av:" for a Qt resource.
    if (!QFile(dir.path() + QStringLiteral("/:av:")).open(QIODevice::WriteOnly)) return false;
    return QDir(dir.path()).mkdir(QStringLiteral("d")) &&
           ::mkfifo((root + "/p").constData(), 0600) == 0 &&
           ::symlink("/dev/zero", (root + "/z").constData()) == 0 &&
           ::symlink("/proc/self/fd/0", (root + "/in").constData()) == 0;
  }();
  if (!made) std::abort();
  return dir.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString folder = WorkingFolder();
  const QString target =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  CheckGateLoad(target, EngineLoadFor(target, folder, QStringLiteral("/dev/sr0")), true);
  return 0;
}
