#pragma once
#include <QString>

class QWidget;

// The caption of a top-level window. Qt writes two properties for each caption on X11
// (_NET_WM_NAME and the old WM_NAME), and the window manager answers both; the main window's
// caption changes ten times a second. Where the window manager says it reads _NET_WM_NAME (it is
// listed in _NET_SUPPORTED), only that property is written, once the window exists; elsewhere,
// and on every other platform, the caption goes through Qt as usual.
void SetWindowCaption(QWidget* window, const QString& caption);
// The caption last set by SetWindowCaption (the window's title when none was).
QString WindowCaption(const QWidget* window);

// The window manager's _NET_SUPPORTED is read once; a test that changes it reads it again.
void ForgetWindowManagerForTesting();
