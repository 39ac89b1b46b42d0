#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "app/Settings.h"

// The playlist of up to 50 entries and the place of play in it. Changed by the main window's
// playlist handlers and its tick, through the playlist functions.
struct PlaylistState {
  int16_t ShufflePlaylist = 0;
  std::array<QString, 51> PlaylistPaths;
  std::array<QString, 52> PlaylistNames;
  int PlaylistCount = 0;
  int16_t PlaylistNext = 0;
  double PlaylistCurrent = 0;
  std::array<int, 52> ShufflePlayed{};
  int PlaylistAdvanceArmed = 0;
};

// The skin on the main window and the Change Skin window's own counters; the skin list itself is
// in the settings, as it is saved with them.
struct SkinState {
  int SkinWindowRaised = 1;
  std::optional<int> SkinApplied;
  QString AppliedSkinPath;
  std::optional<float> BackgroundWidth;  // of the applied skin's picture
  std::optional<float> BackgroundHeight;
  int AddingAllSkins = 0;
  int PreviewSkinIndex = 0;
  int16_t PreviewStepCounter = 0;
};

// What the main window's handlers keep about playback and its panels between events.
struct PlaybackState {
  int16_t PlaybackStopped = -1;
  int PlayerShown = 0;
  double ABPointA = 0;
  double ABPointB = 0;
  bool ABLoopActive = false;
  int ABButtonShown = 0;
  int PlaylistPanelShown = 0;
};

// The main window's tick: the scrolling title, the colour cycle and the automatic skin change.
struct TickState {
  QString TitleText;
  QString ScrollText;
  int ScrollPos = 190;
  QString NowPlayingName;
  int ColorStep = 0;
  int ColorRampFalling = 0;
  int ColorLevel = 0;
  int16_t NowPlayingFlicker = -1;
  int AutoSkinCount = 0;
};

// The state of a run, owned by the program, which hands each window the parts it uses: the main
// window all of them, Change Skin the settings and the skins, the options windows the settings.
struct Module1 {
  Settings settings;
  PlaylistState playlist;
  SkinState skins;
  PlaybackState playback;
  TickState tick;
};

// "QUARVELINE Media Player v 4.0.0", from the build's version.
QString ProductTitle();
// "4.0.0"
QString VersionText();
