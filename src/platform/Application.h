#pragma once

class QApplication;

// The look every window was designed for: the Fusion style (so back colours show as set) and a
// sans-serif 8 pt default font. Called once, by the program and by the tests.
void SetUpApplication(QApplication& app);

// The program's command line as one text: each argument in double quotes, joined by one space;
// no arguments give the empty text.
#include <QStringList>
QString CommandLineText(const QStringList& arguments);
