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
    playback_.ABButtonShown = 1;
    Command14->setText(kTakeA);
    return;
  }
  // The points keep their values; without an active loop nothing reads them.
  Command14->hide();
  playback_.ABButtonShown = 0;
  playback_.ABLoopActive = false;
}

void Form1::Command14_Click() {
  if (Command14->text() == kTakeA) {
    playback_.ABPointA = Engine().currentPosition();
    Command14->setText(kTakeB);
    return;
  }
  playback_.ABPointB = Engine().currentPosition();
  playback_.ABLoopActive = true;
  Command14->hide();
  playback_.ABButtonShown = 0;
}
