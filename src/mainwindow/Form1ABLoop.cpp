// The A-B loop switch and its point button.
#include "mainwindow/Form1.h"

void Form1::Check5_Click() {}
void Form1::Command14_Click() {}
