#pragma once
#include <array>
#include <span>

#include "app/Settings.h"
#include "platform/ControlTable.h"
#include "platform/Window.h"

class GraphicalButton;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;
struct Form5Row;

// The "Advanced Options" window: theme, title bar, PLAY button colour, movie screen size and the
// save switch. Every change goes into the settings at once.
class Form5 : public LoadableWindow {
 public:
  explicit Form5(Settings& settings) : settings_(settings) {}

  // ---- controls (valid while loaded) ----
  QGroupBox* Frame1 = nullptr;  // "Theme"
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  QGroupBox* Frame4 = nullptr;
  QCheckBox* Check5 = nullptr;  // Save Settings
  QGroupBox* Frame3 = nullptr;  // "Title Bar Properties"
  QCheckBox* Check2 = nullptr;  // scroll
  QCheckBox* Check4 = nullptr;  // time
  QCheckBox* Check1 = nullptr;  // full screen
  QCheckBox* Check3 = nullptr;  // stop colour change
  QGroupBox* Frame2 = nullptr;  // "Fix Color To"
  // Option3 .. Option8, the colour swatches.
  std::array<GraphicalButton*, 6> Swatches{};
  GraphicalButton* Command1 = nullptr;  // "Close"

  void Command1_Click();

 protected:
  FormWidget* Build() override;
  void ForgetControls() override;
  void Form_Load() override;

 private:
  // The window's controls, one row each, with the setting each one shows.
  static std::span<const Form5Row> Rows();
  static std::span<const ControlRow<Form5>> ControlTable();
  void ConnectEvents();
  void MakeButtonGroups(QWidget* window);
  void ShowSetting(const Form5Row& row);
  void StoreSetting(const Form5Row& row);
  void WriteSettingsNow();
  void ShowFixedColours();

  Settings& settings_;
  std::array<QButtonGroup*, 2> groups_{};
};
