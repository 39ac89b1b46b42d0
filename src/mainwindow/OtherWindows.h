#pragma once

// The other windows as the main window reaches them; the owner of every window answers. A main
// window made without one (tested alone) reaches none.
class OtherWindows {
 public:
  virtual ~OtherWindows() = default;
  // Loading the Change Skin window runs its load step, which derives the skin settings from its
  // controls; the pass at start-up unloads it again.
  virtual void ChangeSkinStartupPass() = 0;
  // Hiding a window that is not loaded loads it first, so its load step runs once more here.
  virtual void ChangeSkinShutdownPass() = 0;
  // Modeless, in front of the main window.
  virtual void ShowChangeSkinWindow() = 0;
  // Modeless; the Advanced Options window is reached through it.
  virtual void ShowPasswordWindow() = 0;
  // Modal: returns when the tip window has closed.
  virtual void ShowTipWindowModal() = 0;
};
