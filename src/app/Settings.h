#pragma once
#include <QString>
#include <array>
#include <optional>

#include "app/SettingValue.h"

// The persisted settings, in the order of the settings file's lines. Each one's line, kind, range
// and default are its row in SettingsTable.
struct Settings {
  Settings();  // every setting at its default

  SettingValue ScrollTitle;
  SettingValue ThemeMode;
  SettingValue MovieScreenSize;
  QString FixedPlayColor;  // decimal text of a packed colour
  SettingValue ShowTimeInTitle;
  SettingValue StopPlayColorCycle;
  SettingValue AnimatePreview;
  SettingValue AutoChangeSkin;
  SettingValue ShuffleSkins;
  SettingValue SkinIntervalIndex;
  SettingValue SkinListColor;
  SettingValue SkinDisplayMode;
  SettingValue SkinIntervalTicks;
  SettingValue SkinTickCount;
  std::optional<SettingValue> SkinDisplayModeCopy;  // unset until the Change Skin window sets it
  SettingValue SkinRotationIndex;
  SettingValue SkinCount;
  SettingValue SaveSettings;
  std::array<QString, 81> SkinPaths;  // slots 0..79 are stored; slot 80 stays empty
  std::array<QString, 81> SkinListTexts;
  SettingValue ShowTipsAtStartup;

  // An unset copy compares equal to 0 and to nothing else.
  bool SkinDisplayModeCopyIs(int mode) const {
    return SkinDisplayModeCopy ? SkinDisplayModeCopy->Number() == mode : mode == 0;
  }
};
