#pragma once
#include <functional>

#include "platform/Window.h"

class Label;
class QTimer;

// The start-up window: fades its labels for 26 ticks of 50 ms, then opens the main window once and
// unloads itself.
class frmSplash : public LoadableWindow {
 public:
  explicit frmSplash(std::function<void()> showMainWindow, bool runTimer = true);

  void Timer1_Timer();
  int Counter() const { return counter_; }

  Label* lblCompanyProduct = nullptr;
  Label* lblVersion = nullptr;
  QTimer* Timer1 = nullptr;

 protected:
  FormWidget* Build() override;
  void Form_Load() override;

 private:
  std::function<void()> showMainWindow_;
  bool runTimer_;
  int16_t counter_ = 0;
  bool mainWindowOpened_ = false;
};
