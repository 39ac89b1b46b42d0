#pragma once
#include <QString>
#include <array>
#include <optional>

#include "app/SettingValue.h"

// The persisted settings, in the order of the settings file's lines.
struct Settings {
  SettingValue ScrollTitle = 1;                        // line 1
  SettingValue ThemeMode = 1;                          // line 2
  SettingValue MovieScreenSize = 4;                    // line 3
  QString FixedPlayColor = QStringLiteral("9869050");  // line 4, decimal text of a packed colour
  SettingValue ShowTimeInTitle = 1;                    // line 5
  SettingValue StopPlayColorCycle = 0;                 // line 6
  SettingValue AnimatePreview = 0;                     // line 7
  SettingValue AutoChangeSkin = 0;                     // line 8
  SettingValue ShuffleSkins = 0;                       // line 9
  SettingValue SkinIntervalIndex = 1;                  // line 10, 0..5
  SettingValue SkinListColor = 13172660;               // line 11
  SettingValue SkinDisplayMode = 1;                    // line 12, 0..2
  SettingValue SkinIntervalTicks = 300;                // line 13
  SettingValue SkinTickCount = 0;                      // line 14
  std::optional<SettingValue>
      SkinDisplayModeCopy;                // line 15; unset until the Change Skin window sets it
  SettingValue SkinRotationIndex = 0;     // line 16
  SettingValue SkinCount = 0;             // line 17, 0..80
  SettingValue SaveSettings = 0;          // line 18
  std::array<QString, 81> SkinPaths;      // lines 19..98 hold slots 0..79; slot 80 stays empty
  std::array<QString, 81> SkinListTexts;  // lines 99..178
  SettingValue ShowTipsAtStartup = 0;     // line 179

  // An unset copy compares equal to 0 and to nothing else.
  bool SkinDisplayModeCopyIs(int mode) const {
    return SkinDisplayModeCopy ? SkinDisplayModeCopy->Number() == mode : mode == 0;
  }
};
