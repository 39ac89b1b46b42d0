#pragma once

// The settings file "save.vqx" in the program's folder, read once at start-up.
bool ReadSettingsFile();
bool WriteSettingsFile();
bool ClearSettingsFile();
