// The A-B loop switch and its point button.
#include <QPushButton>

#include "app/Module1.h"
#include "mainwindow/Form1.h"
#include "platform/Controls.h"
#include "playback/MediaEngine.h"

namespace {
const QString kTakeA = QStringLiteral("&A");
const QString kTakeB = QStringLiteral("&B");
}  // namespace

void Form1::Check5_Click() {
  if (Value(Check5) == 1) {
    Command14->show();
    Module.ABButtonShown = 1;
    Command14->setText(kTakeA);
    return;
  }
  // The points keep their values; without an active loop nothing reads them.
  Command14->hide();
  Module.ABButtonShown = 0;
  Module.ABLoopActive = false;
}

void Form1::Command14_Click() {
  if (Command14->text() == kTakeA) {
    Module.ABPointA = Engine().currentPosition();
    Command14->setText(kTakeB);
    return;
  }
  Module.ABPointB = Engine().currentPosition();
  Module.ABLoopActive = true;
  Command14->hide();
  Module.ABButtonShown = 0;
}
