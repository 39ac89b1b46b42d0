#pragma once
#include <QString>
#include <functional>

// Every message box of the program goes through MsgBox: one OK button, the program's title.
inline const QString kProgramTitle = QStringLiteral("QUARVELINE Media Player");

void MsgBox(const QString& text);

// True while a message box is on screen (its nested event loop lets timers run).
bool MessageBoxIsOpen();

using MessageBoxHandler = std::function<void(const QString& title, const QString& text)>;
// Replaces the real dialog, so tests see each title and text and answer without a screen.
// An empty handler restores the real dialog.
void SetMessageBoxHandler(MessageBoxHandler handler);
// The real dialog, installed by the user interface (SetUpApplication); the logic that reports
// through MsgBox links without widgets. Without one the text goes to the log.
void SetMessageBoxDialog(MessageBoxHandler dialog);
