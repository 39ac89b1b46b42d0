// Save then Load gives the same list, for lists read from any file (relative entries taken against
// no folder or against a playlist's folder that holds files with and without backslashes) and for
// lists of absolute file names as the browser adds them (any character but NUL).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/Module1.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "playlist/PlaylistFile.h"

namespace {
// The folder is made and filled on the first call and kept for the whole process, so every input
// resolves its relative entries against the same path and the same three files.
QString PlaylistFolder() {
  static QTemporaryDir dir;
  static const bool made = [] {
    if (!QDir(dir.path()).mkdir(QStringLiteral("sub"))) return false;
    // The second name holds a single backslash as an ordinary character, and the third starts with
    // a colon. The temporary QFile closes at once and leaves an empty file behind.
    for (const char* name : {"/sub/x.wav", "/odd\\name.wav", "/:x.wav"})
      if (!QFile(dir.path() + QString::fromUtf8(name)).open(QIODevice::WriteOnly)) return false;
    return true;
  }();
  if (!made) std::abort();
  return dir.path();
}

// Cuts the bytes at each NUL and makes one entry of each piece. The bytes "a", NUL, "/b/c" give
// the targets "/a" and "/b/c"; empty input still gives one piece, and so the single entry "/".
QList<PlaylistFile> BrowserEntries(const QByteArray& bytes) {
  QList<PlaylistFile> entries;
  for (const QByteArray& piece : bytes.split('\0')) {
    // Pieces beyond the capacity are dropped here, so the list that is compared later never has
    // more than kPlaylistCapacity entries.
    if (entries.size() == kPlaylistCapacity) break;
    QString target = QString::fromUtf8(piece);
    if (!target.startsWith(QLatin1Char('/'))) target.prepend(QLatin1Char('/'));
    // Where no name comes back, the whole target serves as the name, so no entry is left without
    // one.
    const QString name = NameAfterLastSeparator(target);
    entries.append({name.isEmpty() ? target : name, target});
  }
  return entries;
}

// Prints both counts and the entries that differ, then aborts so that the fuzzer keeps the input.
// An entry differing by name alone is listed too, though its targets look equal.
void Fail(const char* what, const QList<PlaylistFile>& before, const QList<PlaylistFile>& after) {
  std::fprintf(stderr, "%s: %lld entries became %lld\n", what,
               static_cast<long long>(before.size()), static_cast<long long>(after.size()));
  // The lists may differ in length, so only the indexes present in both are compared.
  for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i)
    if (before[i].target != after[i].target || before[i].name != after[i].name)
      std::fprintf(stderr, "entry %lld: \"%s\" became \"%s\"\n", static_cast<long long>(i),
                   before[i].target.toUtf8().constData(), after[i].target.toUtf8().constData());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the mode and the rest is the content. For example 0xC1 is 193: 193 % 3
  // picks dialect 1, bit 0x80 picks browser entries and bit 0x40 the real folder.
  const auto dialect = static_cast<PlaylistDialect>(data[0] % 3);
  const bool fromBrowser = (data[0] & 0x80) != 0;
  const QString folder = (data[0] & 0x40) != 0 ? PlaylistFolder() : QString();
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  const QList<PlaylistFile> held =
      fromBrowser ? BrowserEntries(bytes)
                  : ParsePlaylistLines(SplitTextLines(bytes), dialect, folder).entries;

  // The state outlives a single input, so each run starts from what the previous one left and
  // relies on the replacement to clear it.
  static PlaylistState module;
  ReplacePlaylistEntries(module, held);
  const QByteArray saved = JoinTextLines(PlaylistFileLines(module));
  // PlaylistFileLines is not told the dialect, so what it writes has to read back the same under
  // whichever one was picked.
  const PlaylistFileContent loaded = ParsePlaylistLines(SplitTextLines(saved), dialect, folder);
  if (loaded.entriesLeftOut != 0) Fail("entries left out", held, loaded.entries);
  // Has to come before the loop below, which indexes both lists up to held.size().
  if (loaded.entries.size() != held.size())
    Fail("a different number of entries", held, loaded.entries);
  for (qsizetype i = 0; i < held.size(); ++i)
    if (loaded.entries[i].target != held[i].target || loaded.entries[i].name != held[i].name)
      Fail("an entry changed", held, loaded.entries);
  return 0;
}
