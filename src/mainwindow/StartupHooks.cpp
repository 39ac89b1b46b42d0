#include "mainwindow/StartupHooks.h"

void ChangeSkinStartupPass() {}
void ChangeSkinShutdownPass() {}
void ShowTipOfTheDayAtStartup() {}
