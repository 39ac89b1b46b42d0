#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "app/Settings.h"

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
