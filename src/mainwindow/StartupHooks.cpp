#include "mainwindow/StartupHooks.h"

void ChangeSkinStartupPass() {}
void ChangeSkinShutdownPass() {}
void ShowTipOfTheDayAtStartup() {}
// Nothing to show until the Change Skin window exists.
void ShowChangeSkinWindow() {}
