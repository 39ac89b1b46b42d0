// The panel buttons, the picture viewer and the buttons that open the other windows.
// The windows they open and the panels they switch come with their own features; until then the
// buttons do nothing.
#include "mainwindow/Form1.h"

void Form1::Command3_Click() {}
void Form1::Command4_Click() {}
void Form1::Command5_Click() {}
void Form1::Command8_Click() {}
void Form1::Check4_Click() {}
void Form1::Command2_Click() {}
void Form1::Command12_Click() {}
void Form1::Command13_Click() {}
