#include "app/SettingsFile.h"

#include <QFile>
#include <QStringList>
#include <cmath>
#include <linux/limits.h>
#include <sys/stat.h>
#include <type_traits>

#include "app/Settings.h"
#include "app/SettingsTable.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

namespace {
const QString kFirstRunMessage = QStringLiteral("Application is starting for the first time.");

// Each line holds at most a path (PATH_MAX bytes) and its CR LF; a longer file is none of ours.
qint64 LargestSettingsFile() { return qint64{SettingsLineCount()} * (PATH_MAX + 2); }

// Visits the field of a row with the type it has.
template <class S, class Visit>
auto WithField(const SettingRow& row, S& s, Visit visit) {
  return std::visit([&](auto member) { return visit(s.*member); }, row.member);
}

template <class Field, class Type>
constexpr bool kIs = std::is_same_v<std::remove_cvref_t<Field>, Type>;

// What a number out of the row's range, or an Optional line that is no number, is taken as.
double OutOfRangeValue(const SettingRow& row, const Settings& s) {
  return row.outOfRange ? row.outOfRange(s) : row.defaultValue;
}

// Hands out the file's lines in order; a line past the end is missing.
class LineSource {
 public:
  explicit LineSource(const QStringList& lines) : lines_(lines) {}

  bool Next(QString* text) {
    if (next_ >= lines_.size()) return false;
    *text = lines_.at(next_++);
    return true;
  }

 private:
  const QStringList& lines_;
  qsizetype next_ = 0;
};

// Reads the lines of one row into s; false when one is missing or a converted line holds no
// number.
bool ReadRow(const SettingRow& row, LineSource& in, Settings& s) {
  return WithField(row, s, [&](auto& field) {
    using Field = decltype(field);
    if constexpr (kIs<Field, QString>) {
      return in.Next(&field);
    } else if constexpr (kIs<Field, std::array<QString, 81>>) {
      for (int i = 0; i < kStoredSkinSlots; ++i) {
        QString text;
        if (!in.Next(&text)) return false;
        if (!text.isEmpty()) field[static_cast<size_t>(i)] = text;
      }
      return true;
    } else {
      QString text;
      if (!in.Next(&text)) return false;
      if constexpr (kIs<Field, std::optional<SettingValue>>) {
        if (!text.isEmpty()) field = SettingValue::FromText(text, OutOfRangeValue(row, s));
      } else if (row.kind == LineKind::Converted) {
        double number = 0;
        if (!SettingValue::ParseNumber(text, &number)) return false;
        field = number;
      } else {
        field = SettingValue::FromText(text, row.defaultValue);
      }
      return true;
    }
  });
}

// Reads the lines in file order into s and stops at the first failure, keeping what came before.
bool ReadLines(const QStringList& lines, Settings& s) {
  LineSource in(lines);
  for (const SettingRow& row : SettingsRows())
    if (!ReadRow(row, in, s)) return false;
  return true;
}

// Whole numbers inside the range stay (rounded half to even, as a conversion to an integer
// does); anything else is taken as fallback.
void Within(SettingValue& field, const SettingRange& range, double fallback) {
  const double whole = std::nearbyint(field.Number());
  field.TakeAs(whole >= range.lo && whole <= range.hi ? whole : fallback);
}

void RepairRow(const SettingRow& row, Settings& s) {
  WithField(row, s, [&](auto& field) {
    using Field = decltype(field);
    if constexpr (kIs<Field, SettingValue>) {
      Within(field, row.range, OutOfRangeValue(row, s));
    } else if constexpr (kIs<Field, std::optional<SettingValue>>) {
      if (field) Within(*field, row.range, OutOfRangeValue(row, s));
    }
  });
}

// Rows of the Change Skin list are slots, so the entries must start at slot 0 without gaps and
// SkinCount must be their number; otherwise adding or deleting an entry hits the wrong slot or
// drives the count below 0.
void CloseSkinListGaps(Settings& s) {
  size_t count = 0;
  for (size_t i = 0; i < kStoredSkinSlots; ++i) {
    if (s.SkinPaths[i].isEmpty()) continue;
    if (i != count) {
      s.SkinPaths[count] = s.SkinPaths[i];
      s.SkinListTexts[count] = s.SkinListTexts[i];
      s.SkinPaths[i].clear();
      s.SkinListTexts[i].clear();
    }
    ++count;
  }
  s.SkinPaths[kStoredSkinSlots].clear();
  s.SkinListTexts[kStoredSkinSlots].clear();
  s.SkinCount.TakeAs(static_cast<double>(count));
}

bool HasLineBreak(const QString& text) {
  return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// A value with a line break in it (Linux file names may hold one) would shift every later line,
// so it is written as an empty line instead.
QString OneLine(const QString& text) { return HasLineBreak(text) ? QString() : text; }

// A path and its display text are one entry: when either cannot be stored, neither is.
Settings WithStorableSkinEntries(const Settings& s) {
  Settings stored = s;
  for (size_t i = 0; i < kStoredSkinSlots; ++i) {
    if (!HasLineBreak(s.SkinPaths[i]) && !HasLineBreak(s.SkinListTexts[i])) continue;
    stored.SkinPaths[i].clear();
    stored.SkinListTexts[i].clear();
  }
  return stored;
}

void AppendRow(const SettingRow& row, const Settings& s, QStringList& lines) {
  WithField(row, s, [&](const auto& field) {
    using Field = decltype(field);
    if constexpr (kIs<Field, SettingValue>) {
      lines.append(OneLine(field.Text()));
    } else if constexpr (kIs<Field, QString>) {
      lines.append(OneLine(field));
    } else if constexpr (kIs<Field, std::optional<SettingValue>>) {
      lines.append(field ? OneLine(field->Text()) : QString());  // unset: an empty line
    } else {
      for (size_t i = 0; i < kStoredSkinSlots; ++i) lines.append(OneLine(field[i]));
    }
  });
}

// The damaged file is kept beside, so that the write at exit cannot cost the user their skins.
// Only a regular file is copied: a device or a pipe holds nothing to keep.
void KeepDamagedFile(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  const QString backup = path + QStringLiteral(".bak");
  QFile::remove(backup);
  QFile::copy(path, backup);
}
}  // namespace

QStringList SettingsFileLines(const Settings& s) {
  const Settings stored = WithStorableSkinEntries(s);
  QStringList lines;
  lines.reserve(SettingsLineCount());
  for (const SettingRow& row : SettingsRows()) AppendRow(row, stored, lines);
  return lines;
}

bool ParseSettingsLines(const QStringList& lines, Settings& s) {
  if (lines.isEmpty()) return true;  // only a file of 0 bytes has no line
  const bool complete = ReadLines(lines, s);
  NormaliseSettings(s);
  return complete;
}

QString SettingsFilePath() { return JoinPath(ProgramFolder(), QStringLiteral("save.vqx")); }

bool ReadSettingsFile(Settings& settings) {
  const QString path = SettingsFilePath();
  const std::optional<QStringList> lines = ReadTextLines(path, LargestSettingsFile());
  if (lines && ParseSettingsLines(*lines, settings)) return true;
  KeepDamagedFile(path);
  MsgBox(kFirstRunMessage);
  return false;
}

bool WriteSettingsFile(const Settings& settings, QString* error) {
  return WriteTextLines(SettingsFilePath(), SettingsFileLines(settings), /*atomic=*/true, error);
}

bool ClearSettingsFile(QString* error) {
  return WriteTextLines(SettingsFilePath(), {}, /*atomic=*/true, error);
}

QString SettingsNotSavedMessage(const QString& folder, const QString& reason) {
  return QStringLiteral(
             "The settings could not be saved in the folder %1 (%2). The settings "
             "saved before are kept.")
      .arg(folder, reason);
}

// Rows are repaired in file order, so a row that falls back on an earlier one finds it repaired.
void NormaliseSettings(Settings& s) {
  for (const SettingRow& row : SettingsRows()) RepairRow(row, s);
  CloseSkinListGaps(s);
}
