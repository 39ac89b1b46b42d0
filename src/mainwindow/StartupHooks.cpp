#include "mainwindow/StartupHooks.h"

#include "options/Form4.h"
#include "options/frmTip.h"
#include "skins/Form2.h"

// Loading runs the window's load step, which derives the skin settings from its controls.
void ChangeSkinStartupPass() {
  ChangeSkinWindow().Load();
  ChangeSkinWindow().Unload();
}
// Hiding a window that is not loaded loads it first, so its load step runs once more here.
void ChangeSkinShutdownPass() {
  ChangeSkinWindow().Hide();
  ChangeSkinWindow().Unload();
}
void ShowTipOfTheDayAtStartup() { TipWindow().ShowModal(); }
void ShowChangeSkinWindow() { ChangeSkinWindow().Show(); }
// Shows a fresh window, or brings the open one to the front.
void ShowPasswordWindow() { PasswordWindow().Show(); }
void ShowTipWindowModal() { TipWindow().ShowModal(); }
