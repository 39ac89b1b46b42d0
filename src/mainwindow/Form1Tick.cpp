// The 100 ms tick of the main window.
#include "mainwindow/Form1.h"

void Form1::Timer1_Timer() {}
void Form1::TickPlaylistTotal() {}
void Form1::TickNowPlayingName() {}
bool Form1::TickColourRamp() { return false; }
void Form1::TickPlayAndRepeatColours() {}
void Form1::TickNowPlayingLabels() {}
void Form1::TickTitleBar() {}
void Form1::TickColourCounter() {}
void Form1::TickAutomaticSkinChange() {}
void Form1::TickABSwitchVisibility() {}
void Form1::TickABLoop() {}
void Form1::ShowNowPlayingName() {}
void Form1::NowPlayingLabel_DblClick() {}
