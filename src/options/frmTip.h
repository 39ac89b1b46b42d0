#pragma once
#include <QString>
#include <span>

#include "options/TipCycle.h"
#include "platform/Window.h"

class GraphicalButton;
class QCheckBox;
class QLabel;
class QWidget;
struct Settings;
template <class Form>
struct ControlRow;

// The "Tip of the Day" window. Its tips and the number of the tip shown belong to the object,
// so they carry over from one opening to the next within a run.
class frmTip : public LoadableWindow {
 public:
  // Its box shows and edits the settings' ShowTipsAtStartup.
  explicit frmTip(Settings& settings) : settings_(settings) {}

  // ---- controls (valid while loaded) ----
  QWidget* Picture1 = nullptr;
  QLabel* Label1 = nullptr;  // "Did you know..."
  QLabel* lblTipText = nullptr;
  GraphicalButton* cmdOK = nullptr;
  GraphicalButton* cmdNextTip = nullptr;
  GraphicalButton* Command1 = nullptr;  // "Previous Tip"
  QCheckBox* Check1 = nullptr;          // "Show Tips at Startup"

  // ---- members of the window ----
  TipCycle tips;

  // Appends the file's lines to the tips and shows the next one; false when the path is empty or
  // names no readable file.
  bool LoadTips(const QString& path);
  void DisplayCurrentTip();
  void ShowNextTip();
  void ShowPreviousTip();

  void cmdNextTip_Click() { ShowNextTip(); }
  void Command1_Click() { ShowPreviousTip(); }
  void cmdOK_Click() { Unload(); }
  void Check1_Click();

 protected:
  FormWidget* Build() override;
  void ForgetControls() override;
  void Form_Load() override;

 private:
  static std::span<const ControlRow<frmTip>> ControlTable();

  Settings& settings_;
};
