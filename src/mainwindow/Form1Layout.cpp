// Layout, resize, activation and the background picture of the main window.
#include "mainwindow/Form1.h"

void Form1::Form_Resize() {}
void Form1::Form_Activate() {}
void Form1::CentreSkinPicture() {}
double Form1::OuterWidth() const { return 0; }
double Form1::OuterHeight() const { return 0; }
void Form1::SetOuterWidth(double) {}
void Form1::SetOuterHeight(double) {}
double Form1::ScaleWidth() const { return 0; }
double Form1::ScaleHeight() const { return 0; }
