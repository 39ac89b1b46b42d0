#pragma once
// Settings made from the rows of the settings table, for its tests and the fuzzer's seeds: a new
// row is in them without a change here.
#include <QString>
#include <type_traits>
#include <variant>

#include "app/Settings.h"
#include "app/SettingsTable.h"

enum class RangeEnd { Low, High };

// Every number at that end of its range (the copy set); at the low end every text empty, at the
// high end every text and skin slot filled, so that the skin count agrees with the entries.
inline Settings SettingsAtRangeEnd(RangeEnd end) {
  Settings s;
  const bool high = end == RangeEnd::High;
  for (const SettingRow& row : SettingsRows()) {
    const double number = high ? row.range.hi : row.range.lo;
    std::visit(
        [&](auto member) {
          auto& field = s.*member;
          using Field = std::remove_cvref_t<decltype(field)>;
          if constexpr (std::is_same_v<Field, SettingValue>) {
            field = number;
          } else if constexpr (std::is_same_v<Field, std::optional<SettingValue>>) {
            field = SettingValue(number);
          } else if constexpr (std::is_same_v<Field, QString>) {
            field = high ? QStringLiteral("16777215") : QString();
          } else {
            for (int i = 0; i < kStoredSkinSlots; ++i)
              field[static_cast<size_t>(i)] =
                  high ? QStringLiteral("/home/ü ser/line %1.jpg").arg(row.line + i) : QString();
          }
        },
        row.member);
  }
  return s;
}
