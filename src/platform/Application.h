#pragma once

#include <QString>
#include <memory>

class QApplication;
class QFont;
class QMessageBox;
class QPalette;
class QWidget;

// The look every window was designed for: the Fusion style (so back colours show as set), Fusion's
// standard light palette and a sans-serif 8 pt default font, the same on every desktop: a
// platform theme (qt6ct, KDE, GTK, a dark scheme) that sets the application's palette or font
// later is overruled. Called once, by the program and by the tests.
void SetUpApplication(QApplication& app);

// The palette and default font of the design, every role and every property set, so that
// nothing of the desktop's shows through them. The system colours the controls name are this
// palette's.
QPalette DesignPalette();
QFont DesignFont();
// Gives a top-level window the design's palette and font for itself, so that neither the
// application's nor a palette or font the platform theme gives a kind of widget reaches it.
void UseDesignLook(QWidget* window);

// The message box the program shows: one OK button, the title and the text. Wide enough for the
// whole title, however short the text.
std::unique_ptr<QMessageBox> MakeMessageBox(const QString& title, const QString& text);
// What a caption needs beside its title: the window's icon, the caption buttons and margins.
constexpr int kMessageBoxCaptionExtras = 120;

// Where no display can be opened, Qt ends the program with an abort and advice to reinstall it.
// Made before the application object, this turns that end into one line on standard error that
// names the display, and exit code 1. Messages Qt logs meanwhile are held back, and given out
// as usual once Opened() says the display is there.
class MissingDisplayExit {
 public:
  MissingDisplayExit();
  ~MissingDisplayExit();
  MissingDisplayExit(const MissingDisplayExit&) = delete;
  MissingDisplayExit& operator=(const MissingDisplayExit&) = delete;

  void Opened();
};

// "quarveline: cannot open the display ..." for the display the environment names.
QString MissingDisplayMessage(const QString& platform, const QString& x11Display,
                              const QString& waylandDisplay);
