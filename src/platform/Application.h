#pragma once

#include <memory>

class QApplication;
class QMessageBox;
class QString;

// The look every window was designed for: the Fusion style (so back colours show as set) and a
// sans-serif 8 pt default font. Called once, by the program and by the tests.
void SetUpApplication(QApplication& app);

// The message box the program shows: one OK button, the title and the text. Wide enough for the
// whole title, however short the text.
std::unique_ptr<QMessageBox> MakeMessageBox(const QString& title, const QString& text);
// What a caption needs beside its title: the window's icon, the caption buttons and margins.
constexpr int kMessageBoxCaptionExtras = 120;
