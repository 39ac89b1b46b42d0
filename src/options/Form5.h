#pragma once
#include <array>

#include "platform/Window.h"

class GraphicalButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;

// The "Advanced Options" window: theme, title bar, PLAY button colour, movie screen size and the
// save switch. Every change goes into the settings record at once.
struct Settings;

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

  void Option1_Click();  // also Option2's
  void Check5_Click();
  void Check2_Click();
  void Check4_Click();
  void Check1_Click();
  void Check3_Click();
  void Swatch_Click(size_t index);
  void Command1_Click();

 protected:
  FormWidget* Build() override;
  void ForgetControls() override {
    Frame1 = nullptr;
    Option1 = nullptr;
    Option2 = nullptr;
    Frame4 = nullptr;
    Check5 = nullptr;
    Frame3 = nullptr;
    Check2 = nullptr;
    Check4 = nullptr;
    Check1 = nullptr;
    Check3 = nullptr;
    Frame2 = nullptr;
    Command1 = nullptr;
    themeGroup_ = nullptr;
    swatchGroup_ = nullptr;
    Swatches.fill(nullptr);
  }
  void Form_Load() override;

 private:
  void ConnectEvents();
  QButtonGroup* themeGroup_ = nullptr;
  QButtonGroup* swatchGroup_ = nullptr;
  Settings& settings_;
};
