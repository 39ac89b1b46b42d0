#pragma once

// How the main window reaches the other windows: the load and unload pass through the Change Skin
// window, the tip of the day, and the windows its buttons open.
void ChangeSkinStartupPass();
void ChangeSkinShutdownPass();
void ShowTipOfTheDayAtStartup();
// Shows the Change Skin window modeless, bringing it in front of the main window.
void ShowChangeSkinWindow();
// Shows the password window modeless; the Advanced Options window is reached through it.
void ShowPasswordWindow();
// Shows the tip of the day modally: returns when the tip window has closed.
void ShowTipWindowModal();
