// The metafile reader on any bytes, as a file that the engine was asked to play: whatever the
// document says, every entry has something to play and what plays is a regular file that is no
// metafile, an http(s) stream or a CD track; every reference read is trimmed and non-empty, and a
// refusal says why.
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "GateCheck.h"
#include "platform/TextFile.h"
#include "playback/AsxFile.h"
#include "playback/MetafileTarget.h"

namespace {
// The metafile's folder, with one of each kind of file a reference may name.
QString MetafileFolder() {
  static QTemporaryDir dir;
  static const bool made = [] {
    const QByteArray root = QFile::encodeName(dir.path());
    if (!QDir(dir.path()).mkdir(QStringLiteral("sub"))) return false;
    for (const char* name :
         {"a.wav", ":av:", "sub/b.wav", "sub/c d.wav", "other.asx", "sub/in.wmx"}) {
      // Joined by hand: QDir and QTemporaryDir take ":av:" for a Qt resource.
      QFile file(dir.path() + QLatin1Char('/') + QString::fromUtf8(name));
      if (!file.open(QIODevice::WriteOnly)) return false;
      if (QByteArray(name).endsWith(".asx"))
        file.write("<asx><entry><ref href=\"a.wav\"/></entry></asx>");
      if (QByteArray(name).endsWith(".wmx"))  // back to the list itself: a loop
        file.write(
            "<asx><entryref href=\"../list.wvx\"/><entry><ref href=\"b.wav\"/></entry></asx>");
    }
    return QDir(dir.path()).mkdir(QStringLiteral("d")) &&
           ::mkfifo((root + "/p").constData(), 0600) == 0 &&
           ::symlink("/dev/zero", (root + "/z").constData()) == 0 &&
           ::symlink("/proc/self/fd/0", (root + "/in").constData()) == 0 &&
           ::symlink("other.asx", (root + "/link.wav").constData()) == 0;
  }();
  if (!made) std::abort();
  return dir.path();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each refusal is logged; a fuzzer's inputs are mostly refusals.
  static const bool quiet =
      (QLoggingCategory::setFilterRules(QStringLiteral("quarveline.*=false")), true);
  (void)quiet;
  static const QString folder = MetafileFolder();
  static const QString path = folder + QStringLiteral("/list.wvx");
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  QString whyNot;
  if (const std::optional<AsxDocument> document = ParseAsx(bytes, &whyNot)) {
    for (const AsxItem& item : document->items)
      for (const QString& href :
           item.kind == AsxItem::Kind::Entry ? item.refs : QStringList{item.href})
        if (href.isEmpty() || href != href.trimmed()) {
          std::fprintf(stderr, "a reference read as \"%s\"\n", href.toUtf8().constData());
          std::abort();
        }
  } else if (whyNot.isEmpty()) {
    std::fprintf(stderr, "a refusal without a reason\n");
    std::abort();
  }

  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
      std::abort();
  }
  for (const MetafileEntry& entry : MetafileEntriesFor(path)) {
    if (entry.alternatives.empty()) std::abort();
    for (const EngineLoad& load : entry.alternatives) {
      CheckGateLoad(QString::fromUtf8(bytes), load, false);
      if (load.kind == EngineLoad::Kind::Refused) FailGate("a refused ref", path, load);
      if (load.kind == EngineLoad::Kind::LocalFile && IsMetafileName(load.url))
        FailGate("a metafile", path, load);
    }
  }
  return 0;
}
