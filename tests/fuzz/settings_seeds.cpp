// Writes the settings fuzzer's seeds into the folder named: whole files made from the settings
// table, so that a new row is in them at the next build.
//   settings_seeds FOLDER
#include <QDir>
#include <QFile>
#include <cstdio>
#include <type_traits>
#include <variant>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "app/SettingsTable.h"
#include "platform/TextFile.h"
#include "support/SettingsSamples.h"

namespace {
QByteArray Join(const QStringList& lines, const QByteArray& end) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += EncodeKeepingBytes(line) + end;
  return bytes;
}

// Every number just past the high end of its range, for repair to take back.
Settings PastTheHighEnd() {
  Settings s = SettingsAtRangeEnd(RangeEnd::High);
  for (const SettingRow& row : SettingsRows()) {
    std::visit(
        [&](auto member) {
          auto& field = s.*member;
          using Field = std::remove_cvref_t<decltype(field)>;
          if constexpr (std::is_same_v<Field, SettingValue>)
            field = row.range.hi + 1;
          else if constexpr (std::is_same_v<Field, std::optional<SettingValue>>)
            field = SettingValue(row.range.hi + 1);
        },
        row.member);
  }
  return s;
}

// Two entries with a free slot between them and a count that disagrees, as a hand edit leaves
// them.
Settings SkinListWithAGap() {
  Settings s;
  s.SkinPaths[0] = QStringLiteral("/home/u/Skins/a.jpg");
  s.SkinListTexts[0] = QStringLiteral("a.jpg ( /home/u/Skins/ ) ");
  s.SkinPaths[2] = QStringLiteral("/home/u/Skins/cü.jpg");
  s.SkinListTexts[2] = QStringLiteral("cü.jpg ( /home/u/Skins/ ) ");
  s.SkinCount = 3;
  s.SkinDisplayModeCopy = SettingValue(0);
  return s;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: settings_seeds FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  // Only this table's seeds: one a removed row left would mislead.
  QDir(folder).removeRecursively();
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "settings_seeds: cannot make %s\n", argv[1]);
    return 1;
  }
  const struct {
    const char* name;
    Settings settings;
    QByteArray end;
  } seeds[] = {
      {"defaults", Settings{}, "\r\n"},
      {"low-end", SettingsAtRangeEnd(RangeEnd::Low), "\n"},
      {"high-end", SettingsAtRangeEnd(RangeEnd::High), "\r"},
      {"past-the-high-end", PastTheHighEnd(), "\r\n"},
      {"skin-list-with-a-gap", SkinListWithAGap(), "\n"},
  };
  for (const auto& seed : seeds) {
    QFile file(QDir(folder).filePath(QString::fromLatin1(seed.name)));
    const QByteArray bytes = Join(SettingsFileLines(seed.settings), seed.end);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
      std::fprintf(stderr, "settings_seeds: cannot write %s\n", seed.name);
      return 1;
    }
  }
  return 0;
}
