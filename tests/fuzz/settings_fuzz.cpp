// The settings reader on any bytes; what it writes must read back whole and write again the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "platform/TextFile.h"

// Parses, writes, parses that and writes again, then compares the two writes line by line. The
// first parse's result is ignored because arbitrary bytes may well be damaged; the second must
// succeed, since it reads the program's own output.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  Settings first;
  ParseSettingsLines(SplitTextLines(bytes), first);
  const QStringList written = SettingsFileLines(first);
  // The number of lines does not depend on the input: even empty or broken bytes must give a full
  // file.
  if (written.size() != 179) {
    std::fprintf(stderr, "a write holds %lld lines\n", static_cast<long long>(written.size()));
    std::abort();
  }
  Settings second;
  if (!ParseSettingsLines(SplitTextLines(JoinTextLines(written)), second)) {
    std::fprintf(stderr, "a written file does not read back whole\n");
    std::abort();
  }
  const QStringList rewritten = SettingsFileLines(second);
  for (qsizetype i = 0; i < written.size(); ++i) {
    if (written[i] != rewritten[i]) {
      std::fprintf(stderr, "line %lld: \"%s\" wrote back as \"%s\"\n",
                   static_cast<long long>(i + 1), written[i].toUtf8().constData(),
                   rewritten[i].toUtf8().constData());
      std::abort();
    }
  }
  return 0;
}
