#include "mainwindow/StartupHooks.h"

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
void ShowTipOfTheDayAtStartup() {}
void ShowChangeSkinWindow() { ChangeSkinWindow().Show(); }
// Nothing to show until the password window exists.
void ShowPasswordWindow() {}
// Nothing to show until the tip window exists.
void ShowTipWindowModal() {}
