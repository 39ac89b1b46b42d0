#pragma once
#include <functional>

// Registers the per-test reset: a fresh program folder and per-user config folder, fresh shared
// state, message boxes that are recorded instead of shown, and a seeded generator. `extra` runs
// after it at each test's start (the window tests cancel the standard dialogs there).
void InstallFreshStatePerTest(std::function<void()> extra = {});

// True when the arguments only ask for the list of tests (no application object is needed).
bool OnlyListsTests(int argc, char** argv);
// False (and says why) when the locale the environment names is not installed: the run would
// silently fall back to "C" and test nothing of the user's locale.
bool LocaleOfTheRunIsInstalled();
