// The playlist commands of the main window.
#include "mainwindow/Form1.h"

void Form1::Command6_Click() {}
void Form1::Command9_Click() {}
void Form1::Command7_Click() {}
void Form1::Check2_Click() {}
void Form1::Check3_Click() {}
void Form1::List1_DblClick() {}
void Form1::List1_KeyPress(int) {}
void Form1::AddSelectedFile() {}
void Form1::RelabelList() {}
void Form1::Command17_Click() {}
void Form1::Command18_Click() {}
bool Form1::LoadCommandLinePlaylist(const QString&) { return false; }
