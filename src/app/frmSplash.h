#pragma once
#include <functional>
#include <span>

#include "platform/Window.h"

class Label;
class PictureBox;
class QFrame;
class QTimer;
template <class Form>
struct ControlRow;

// The start-up window: fades its labels for 26 ticks of 50 ms, then opens the main window once and
// unloads itself.
class frmSplash : public LoadableWindow {
 public:
  explicit frmSplash(std::function<void()> showMainWindow, bool runTimer = true);

  // Runs `work` once, as soon as the splash has painted, and at the latest before the main window
  // opens: the slow set-up of the rest goes there, so that the splash shows without waiting.
  void SetWhileShowing(std::function<void()> work);

  void Timer1_Timer();
  int Counter() const { return counter_; }

  // ---- controls (valid while loaded) ----
  QFrame* Frame1 = nullptr;
  PictureBox* imgLogo = nullptr;
  Label* lblCompanyProduct = nullptr;
  Label* lblVersion = nullptr;
  QTimer* Timer1 = nullptr;

 protected:
  FormWidget* Build() override;
  void ForgetControls() override;
  void Form_Load() override;

 private:
  static std::span<const ControlRow<frmSplash>> ControlTable();
  void RunWhileShowing();

  std::function<void()> showMainWindow_;
  std::function<void()> whileShowing_;
  bool runTimer_;
  int16_t counter_ = 0;
  bool mainWindowOpened_ = false;
};
