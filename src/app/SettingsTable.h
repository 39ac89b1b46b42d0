#pragma once
#include <QString>
#include <array>
#include <climits>
#include <cstddef>
#include <optional>
#include <span>
#include <variant>

#include "app/Settings.h"

// The lines of the settings file, one row per setting in file order: the member that holds it,
// its line, how the line is read and written, the range repair keeps it in and its default.
// Reading, writing, repair, the defaults and the fuzzer's seeds all go by these rows.

enum class LineKind {
  // A number kept as the text read, so that it is written back unchanged; a text that is no
  // number is taken as the default.
  Kept,
  // A number converted as it is read: a line that holds no number fails the read.
  Converted,
  // A text, exactly as read.
  Text,
  // Kept, except that an empty line leaves it unset and a text that is no number is taken as
  // what repair would take it as.
  Optional,
  // One text line per stored slot; an empty line leaves the slot as it was.
  Slots,
};

inline constexpr int kStoredSkinSlots = 80;

using SettingMember =
    std::variant<SettingValue Settings::*, QString Settings::*,
                 std::optional<SettingValue> Settings::*, std::array<QString, 81> Settings::*>;

struct SettingRange {
  double lo = INT_MIN;
  double hi = INT_MAX;
};

struct SettingRow {
  SettingMember member;
  int line = 0;  // the first line of the row
  LineKind kind = LineKind::Kept;
  // Repair keeps whole numbers inside it (rounded half to even) and takes any other number as
  // outOfRange, or as the default.
  SettingRange range;
  // The number a setting starts with; a Text row starts with its decimal digits. Slots start
  // empty and an Optional row unset.
  double defaultValue = 0;
  double (*outOfRange)(const Settings&) = nullptr;
  // The main window's load gives it its default again before the file is read.
  bool loadSets = true;
};

// The automatic skin change's interval in ticks for each entry of its list.
inline constexpr std::array<double, 6> kSkinIntervalTicks = {50, 300, 1200, 3000, 6000, 12000};

constexpr int LinesOf(const SettingRow& row) {
  return row.kind == LineKind::Slots ? kStoredSkinSlots : 1;
}

std::span<const SettingRow> SettingsRows();
// The number of lines the file holds: 179.
int SettingsLineCount();

// Gives the settings that the main window's load sets their defaults.
void SetInitialSettings(Settings& settings);
