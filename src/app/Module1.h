#pragma once
#include <QString>
#include <array>
#include <cstdint>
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

// The module-level state shared by the windows' handlers: one instance for the whole run. Each
// variable is written by the part of the program that owns it; the main window's load sets the
// initial values.
struct Module1 {
  Settings settings;

  // Playlist
  int16_t ShufflePlaylist = 0;
  std::array<QString, 51> PlaylistPaths;
  std::array<QString, 52> PlaylistNames;
  int PlaylistCount = 0;
  int16_t PlaylistNext = 0;
  double PlaylistCurrent = 0;
  std::array<int, 52> ShufflePlayed{};
  int PlaylistAdvanceArmed = 0;

  // Playback
  int16_t PlaybackStopped = -1;
  int PlayerShown = 0;
  double ABPointA = 0;
  double ABPointB = 0;
  bool ABLoopActive = false;
  int ABButtonShown = 0;

  // Main window
  int PlaylistPanelShown = 0;
  int SkinWindowRaised = 1;
  std::optional<int> SkinApplied;
  QString AppliedSkinPath;
  std::optional<float> BackgroundWidth;
  std::optional<float> BackgroundHeight;

  // Tick
  QString TitleText;
  QString ScrollText;
  int ScrollPos = 190;
  QString NowPlayingName;
  int ColorStep = 0;
  int ColorRampFalling = 0;
  int ColorLevel = 0;
  int16_t NowPlayingFlicker = -1;
  int AutoSkinCount = 0;

  // Skins
  int AddingAllSkins = 0;
  int PreviewSkinIndex = 0;
  int16_t PreviewStepCounter = 0;
};

extern Module1 Module;

// "QUARVELINE Media Player v 4.0.0", from the build's version.
QString ProductTitle();
// "4.0.0"
QString VersionText();
