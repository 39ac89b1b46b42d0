#include "app/SettingsTable.h"

#include <algorithm>

namespace {
using K = LineKind;
// Flags and the screen size are only compared, so any integer is safe there.
constexpr SettingRange kAnyInt{};
constexpr SettingRange kShort{-32768, 32767};
constexpr SettingRange kDisplayModes{0, 2};

// The interval that the chosen list entry gives; repair has taken the entry inside the list by
// then, as line 10 comes first.
double ChosenIntervalTicks(const Settings& s) {
  const int last = static_cast<int>(kSkinIntervalTicks.size()) - 1;
  return kSkinIntervalTicks[static_cast<size_t>(std::clamp(s.SkinIntervalIndex.Int(), 0, last))];
}

// The copy follows the display mode it copies.
double CopiedDisplayMode(const Settings& s) { return s.SkinDisplayMode.Number(); }

// A row names only the columns it sets; the others keep their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// clang-format off
constexpr SettingRow kRows[] = {
  {.member = &Settings::ScrollTitle, .line = 1, .kind = K::Kept, .range = kAnyInt, .defaultValue = 1},
  {.member = &Settings::ThemeMode, .line = 2, .kind = K::Kept, .range = kAnyInt, .defaultValue = 1},
  {.member = &Settings::MovieScreenSize, .line = 3, .kind = K::Kept, .range = kAnyInt, .defaultValue = 4},
  // The decimal text of RGB(250, 150, 150).
  {.member = &Settings::FixedPlayColor, .line = 4, .kind = K::Text, .defaultValue = 9869050},
  {.member = &Settings::ShowTimeInTitle, .line = 5, .kind = K::Kept, .range = kAnyInt, .defaultValue = 1},
  {.member = &Settings::StopPlayColorCycle, .line = 6, .kind = K::Kept, .range = kAnyInt, .defaultValue = 0},
  {.member = &Settings::AnimatePreview, .line = 7, .kind = K::Converted, .range = kShort, .defaultValue = 0},
  {.member = &Settings::AutoChangeSkin, .line = 8, .kind = K::Kept, .range = kAnyInt, .defaultValue = 0},
  {.member = &Settings::ShuffleSkins, .line = 9, .kind = K::Converted, .range = kShort, .defaultValue = 0},
  // Indices into lists and tables.
  {.member = &Settings::SkinIntervalIndex, .line = 10, .kind = K::Kept,
   .range = {0, static_cast<double>(kSkinIntervalTicks.size() - 1)}, .defaultValue = 1},
  // RGB(180, 280, 200): a component above 255 counts as 255.
  {.member = &Settings::SkinListColor, .line = 11, .kind = K::Converted, .range = {0, 0xFFFFFF},
   .defaultValue = 13172660},
  {.member = &Settings::SkinDisplayMode, .line = 12, .kind = K::Converted, .range = kDisplayModes,
   .defaultValue = 1},
  // Between the list's shortest and longest interval; the counter never passes the longest by
  // more than the tick that triggers the change.
  {.member = &Settings::SkinIntervalTicks, .line = 13, .kind = K::Kept,
   .range = {kSkinIntervalTicks.front(), kSkinIntervalTicks.back()}, .defaultValue = 300,
   .outOfRange = ChosenIntervalTicks},
  {.member = &Settings::SkinTickCount, .line = 14, .kind = K::Kept,
   .range = {0, kSkinIntervalTicks.back() + 1}, .defaultValue = 0},
  // Unset until the Change Skin window sets it, and the load leaves it alone.
  {.member = &Settings::SkinDisplayModeCopy, .line = 15, .kind = K::Optional, .range = kDisplayModes,
   .outOfRange = CopiedDisplayMode, .loadSets = false},
  {.member = &Settings::SkinRotationIndex, .line = 16, .kind = K::Kept,
   .range = {0, kStoredSkinSlots}, .defaultValue = 0},
  // Repair then makes it the number of entries in the skin list.
  {.member = &Settings::SkinCount, .line = 17, .kind = K::Kept, .range = {0, kStoredSkinSlots},
   .defaultValue = 0},
  {.member = &Settings::SaveSettings, .line = 18, .kind = K::Kept, .range = kAnyInt, .defaultValue = 0},
  {.member = &Settings::SkinPaths, .line = 19, .kind = K::Slots},
  // The load leaves the display texts: without a path they are never shown.
  {.member = &Settings::SkinListTexts, .line = 99, .kind = K::Slots, .loadSets = false},
  {.member = &Settings::ShowTipsAtStartup, .line = 179, .kind = K::Kept, .range = kAnyInt,
   .defaultValue = 0},
};
// clang-format on
#pragma GCC diagnostic pop

constexpr bool IsNumber(LineKind kind) {
  return kind == K::Kept || kind == K::Converted || kind == K::Optional;
}

constexpr bool KindFitsMember(const SettingRow& row) {
  switch (row.kind) {
    case K::Kept:
    case K::Converted:
      return std::holds_alternative<SettingValue Settings::*>(row.member);
    case K::Text:
      return std::holds_alternative<QString Settings::*>(row.member);
    case K::Optional:
      return std::holds_alternative<std::optional<SettingValue> Settings::*>(row.member);
    case K::Slots:
      return std::holds_alternative<std::array<QString, 81> Settings::*>(row.member);
  }
  return false;
}

constexpr bool Whole(double v) { return v == static_cast<double>(static_cast<long long>(v)); }

constexpr bool EveryRowHoldsTogether() {
  int next = 1;
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const SettingRow& row = kRows[i];
    if (row.line != next || !KindFitsMember(row)) return false;
    next += LinesOf(row);
    for (size_t j = 0; j < i; ++j)
      if (kRows[j].member == row.member) return false;
  }
  return true;
}

// A default that repair would not keep would be lost at the first read.
constexpr bool EveryDefaultLiesInItsRange() {
  for (const SettingRow& row : kRows) {
    if (!IsNumber(row.kind) || row.kind == K::Optional) continue;
    if (!Whole(row.defaultValue) || row.defaultValue < row.range.lo ||
        row.defaultValue > row.range.hi)
      return false;
  }
  return true;
}

static_assert(EveryRowHoldsTogether(),
              "the rows must follow one another from line 1, each with a member of its own that "
              "fits its kind");
static_assert(EveryDefaultLiesInItsRange(), "a default must be a whole number inside its range");

void SetDefault(const SettingRow& row, Settings& s) {
  std::visit(
      [&](auto member) {
        using Field = std::remove_reference_t<decltype(s.*member)>;
        Field& field = s.*member;
        if constexpr (std::is_same_v<Field, SettingValue>) {
          field = row.defaultValue;
        } else if constexpr (std::is_same_v<Field, QString>) {
          field = QString::number(static_cast<qint64>(row.defaultValue));
        } else if constexpr (std::is_same_v<Field, std::optional<SettingValue>>) {
          field.reset();
        } else {
          // The spare slot past the stored ones is no line of the file.
          std::fill_n(field.begin(), kStoredSkinSlots, QString());
        }
      },
      row.member);
}
}  // namespace

Settings::Settings() {
  for (const SettingRow& row : kRows) SetDefault(row, *this);
}

std::span<const SettingRow> SettingsRows() { return kRows; }

int SettingsLineCount() {
  int lines = 0;
  for (const SettingRow& row : kRows) lines += LinesOf(row);
  return lines;
}

void SetInitialSettings(Settings& settings) {
  for (const SettingRow& row : kRows)
    if (row.loadSets) SetDefault(row, settings);
}
