#include "app/SettingsFile.h"

#include <QFile>
#include <QStringList>
#include <array>
#include <climits>
#include <cmath>
#include <linux/limits.h>
#include <sys/stat.h>

#include "app/Settings.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

namespace {
constexpr int kLineCount = 179;
constexpr int kSkinSlots = 80;
constexpr std::array<double, 6> kSkinIntervalTicks = {50, 300, 1200, 3000, 6000, 12000};
constexpr double kIntMin = INT_MIN;
constexpr double kIntMax = INT_MAX;
constexpr double kShortMin = -32768;
constexpr double kShortMax = 32767;
constexpr double kLargestColor = 0xFFFFFF;
// Each line holds at most a path (PATH_MAX bytes) and its CR LF; a longer file is none of ours.
constexpr qint64 kLargestSettingsFile = kLineCount * (PATH_MAX + 2);

const QString kFirstRunMessage = QStringLiteral("Application is starting for the first time.");

// Hands out the file's lines in order; a line past the end is missing.
class LineSource {
 public:
  explicit LineSource(const QStringList& lines) : lines_(lines) {}

  bool Next(QString* text) {
    if (next_ >= lines_.size()) return false;
    *text = lines_.at(next_++);
    return true;
  }

  // A line that stays the text read; a text that is no number is taken as fallback.
  bool Kept(SettingValue& field, double fallback) {
    QString text;
    if (!Next(&text)) return false;
    field = SettingValue::FromText(text, fallback);
    return true;
  }

  // A line converted as it is read: no number there fails the read.
  bool Converted(SettingValue& field) {
    QString text;
    double number = 0;
    if (!Next(&text) || !SettingValue::ParseNumber(text, &number)) return false;
    field = number;
    return true;
  }

  bool Text(QString& field) { return Next(&field); }

  // An empty line leaves the slot as it was.
  bool Slots(std::array<QString, 81>& values) {
    for (int i = 0; i < kSkinSlots; ++i) {
      QString text;
      if (!Next(&text)) return false;
      if (!text.isEmpty()) values[i] = text;
    }
    return true;
  }

 private:
  const QStringList& lines_;
  qsizetype next_ = 0;
};

// Reads the lines in file order into s and stops at the first failure, keeping what came before.
bool ReadLines(const QStringList& lines, Settings& s) {
  const Settings defaults;
  LineSource in(lines);
  if (!(in.Kept(s.ScrollTitle, defaults.ScrollTitle.Number()) &&
        in.Kept(s.ThemeMode, defaults.ThemeMode.Number()) &&
        in.Kept(s.MovieScreenSize, defaults.MovieScreenSize.Number()) &&
        in.Text(s.FixedPlayColor) &&
        in.Kept(s.ShowTimeInTitle, defaults.ShowTimeInTitle.Number()) &&
        in.Kept(s.StopPlayColorCycle, defaults.StopPlayColorCycle.Number()) &&
        in.Converted(s.AnimatePreview) &&
        in.Kept(s.AutoChangeSkin, defaults.AutoChangeSkin.Number()) &&
        in.Converted(s.ShuffleSkins) &&
        in.Kept(s.SkinIntervalIndex, defaults.SkinIntervalIndex.Number()) &&
        in.Converted(s.SkinListColor) && in.Converted(s.SkinDisplayMode) &&
        in.Kept(s.SkinIntervalTicks, defaults.SkinIntervalTicks.Number()) &&
        in.Kept(s.SkinTickCount, defaults.SkinTickCount.Number())))
    return false;
  QString copy;
  if (!in.Next(&copy)) return false;
  // A copy that is no number follows the display mode it copies.
  if (!copy.isEmpty())
    s.SkinDisplayModeCopy = SettingValue::FromText(copy, s.SkinDisplayMode.Number());
  return in.Kept(s.SkinRotationIndex, defaults.SkinRotationIndex.Number()) &&
         in.Kept(s.SkinCount, defaults.SkinCount.Number()) &&
         in.Kept(s.SaveSettings, defaults.SaveSettings.Number()) && in.Slots(s.SkinPaths) &&
         in.Slots(s.SkinListTexts) &&
         in.Kept(s.ShowTipsAtStartup, defaults.ShowTipsAtStartup.Number());
}

// Whole numbers from lo to hi stay (rounded half to even, as a conversion to an integer does);
// anything else is taken as fallback.
void Within(SettingValue& field, double lo, double hi, double fallback) {
  const double whole = std::nearbyint(field.Number());
  field.TakeAs(whole >= lo && whole <= hi ? whole : fallback);
}

// Rows of the Change Skin list are slots, so the entries must start at slot 0 without gaps and
// SkinCount must be their number; otherwise adding or deleting an entry hits the wrong slot or
// drives the count below 0.
void CloseSkinListGaps(Settings& s) {
  int count = 0;
  for (int i = 0; i < kSkinSlots; ++i) {
    if (s.SkinPaths[i].isEmpty()) continue;
    if (i != count) {
      s.SkinPaths[count] = s.SkinPaths[i];
      s.SkinListTexts[count] = s.SkinListTexts[i];
      s.SkinPaths[i].clear();
      s.SkinListTexts[i].clear();
    }
    ++count;
  }
  s.SkinPaths[kSkinSlots].clear();
  s.SkinListTexts[kSkinSlots].clear();
  s.SkinCount.TakeAs(count);
}

bool HasLineBreak(const QString& text) {
  return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// A value with a line break in it (Linux file names may hold one) would shift every later line,
// so it is written as an empty line instead.
QString OneLine(const QString& text) { return HasLineBreak(text) ? QString() : text; }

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
  QStringList lines;
  lines.reserve(kLineCount);
  for (const SettingValue* v : {&s.ScrollTitle, &s.ThemeMode, &s.MovieScreenSize})
    lines.append(OneLine(v->Text()));
  lines.append(OneLine(s.FixedPlayColor));
  for (const SettingValue* v :
       {&s.ShowTimeInTitle, &s.StopPlayColorCycle, &s.AnimatePreview, &s.AutoChangeSkin,
        &s.ShuffleSkins, &s.SkinIntervalIndex, &s.SkinListColor, &s.SkinDisplayMode,
        &s.SkinIntervalTicks, &s.SkinTickCount})
    lines.append(OneLine(v->Text()));
  lines.append(s.SkinDisplayModeCopy ? OneLine(s.SkinDisplayModeCopy->Text()) : QString());
  for (const SettingValue* v : {&s.SkinRotationIndex, &s.SkinCount, &s.SaveSettings})
    lines.append(OneLine(v->Text()));
  // A path and its display text are one entry: when either cannot be stored, neither is.
  std::array<bool, kSkinSlots> storable{};
  for (int i = 0; i < kSkinSlots; ++i)
    storable[i] = !HasLineBreak(s.SkinPaths[i]) && !HasLineBreak(s.SkinListTexts[i]);
  for (int i = 0; i < kSkinSlots; ++i) lines.append(storable[i] ? s.SkinPaths[i] : QString());
  for (int i = 0; i < kSkinSlots; ++i) lines.append(storable[i] ? s.SkinListTexts[i] : QString());
  lines.append(OneLine(s.ShowTipsAtStartup.Text()));
  return lines;
}

bool ParseSettingsLines(const QStringList& lines, Settings& s) {
  if (lines.isEmpty()) return true;  // only a file of 0 bytes has no line
  const bool complete = ReadLines(lines, s);
  NormaliseSettings(s);
  return complete;
}

QString SettingsFilePath() { return JoinPath(ProgramFolder(), QStringLiteral("save.vqx")); }

bool ReadSettingsFile(Settings& s) {
  const QString path = SettingsFilePath();
  const std::optional<QStringList> lines = ReadTextLines(path, kLargestSettingsFile);
  if (lines && ParseSettingsLines(*lines, s)) return true;
  KeepDamagedFile(path);
  MsgBox(kFirstRunMessage);
  return false;
}

bool WriteSettingsFile(const Settings& s, QString* error) {
  return WriteTextLines(SettingsFilePath(), SettingsFileLines(s), /*atomic=*/true, error);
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

void NormaliseSettings(Settings& s) {
  const Settings d;
  // Flags and the screen size are only compared, so any integer is safe there.
  Within(s.ScrollTitle, kIntMin, kIntMax, d.ScrollTitle.Number());
  Within(s.ThemeMode, kIntMin, kIntMax, d.ThemeMode.Number());
  Within(s.MovieScreenSize, kIntMin, kIntMax, d.MovieScreenSize.Number());
  Within(s.ShowTimeInTitle, kIntMin, kIntMax, d.ShowTimeInTitle.Number());
  Within(s.StopPlayColorCycle, kIntMin, kIntMax, d.StopPlayColorCycle.Number());
  Within(s.AnimatePreview, kShortMin, kShortMax, d.AnimatePreview.Number());
  Within(s.AutoChangeSkin, kIntMin, kIntMax, d.AutoChangeSkin.Number());
  Within(s.ShuffleSkins, kShortMin, kShortMax, d.ShuffleSkins.Number());
  Within(s.SaveSettings, kIntMin, kIntMax, d.SaveSettings.Number());
  Within(s.ShowTipsAtStartup, kIntMin, kIntMax, d.ShowTipsAtStartup.Number());

  // Indices into lists and tables.
  Within(s.SkinIntervalIndex, 0, static_cast<double>(kSkinIntervalTicks.size() - 1),
         d.SkinIntervalIndex.Number());
  Within(s.SkinDisplayMode, 0, 2, d.SkinDisplayMode.Number());
  if (s.SkinDisplayModeCopy) Within(*s.SkinDisplayModeCopy, 0, 2, s.SkinDisplayMode.Number());
  Within(s.SkinRotationIndex, 0, kSkinSlots, d.SkinRotationIndex.Number());
  Within(s.SkinListColor, 0, kLargestColor, d.SkinListColor.Number());

  // The interval lies between the list's shortest and longest; the counter never passes the
  // longest by more than the tick that triggers the change.
  Within(s.SkinIntervalTicks, kSkinIntervalTicks.front(), kSkinIntervalTicks.back(),
         kSkinIntervalTicks[static_cast<size_t>(s.SkinIntervalIndex.Int())]);
  Within(s.SkinTickCount, 0, kSkinIntervalTicks.back() + 1, d.SkinTickCount.Number());

  CloseSkinListGaps(s);
}
