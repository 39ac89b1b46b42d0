#pragma once

class QApplication;

// The look every window was designed for: the Fusion style (so back colours show as set) and a
// sans-serif 8 pt default font. Called once, by the program and by the tests.
void SetUpApplication(QApplication& app);
