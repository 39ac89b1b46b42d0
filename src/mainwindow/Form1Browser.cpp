// The browser of the main window and the PLAY and STOP buttons.
#include <QCheckBox>
#include <QPushButton>

#include "app/Module1.h"
#include "mainwindow/Form1.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/KeyCodes.h"
#include "platform/MessageBox.h"
#include "platform/Widgets.h"
#include "playback/MediaEngine.h"
#include "playback/MediaPlayer1.h"
#include "playback/TargetRule.h"

namespace {
// Drive, folder and file lists feed one another: a drive change sets the folder list's path, a
// folder change sets the file list's path, and the selected file becomes the target given to the
// engine. PLAY, a double click and Enter start that target, but while Check2 is ticked the last
// two append it to the playlist instead. Starting clears PlaybackStopped, and STOP sets it to -1.
const QString kDriveRoot = QStringLiteral("/");
}

QString Form1::SelectionTarget() const { return TargetFor(File1->Path(), File1->FileName()); }

void Form1::Drive1_Change() {
  Dir1->show();
  if (!Dir1->SetPath(Drive1->Drive())) {
    MsgBox(QStringLiteral("The program is unable to access the drive"));
    Drive1->SetDrive(kDriveRoot);  // raises this event again, for the root
  }
}

void Form1::Drive1_GotFocus() { Dir1->show(); }

void Form1::Dir1_Change() { File1->SetPathSelectingFirst(Dir1->Path()); }

void Form1::Dir1_Click() {}

void Form1::Dir1_KeyPress(int keyAscii) {
  if (keyAscii == kEnterKey) Dir1->SetPath(Dir1->HighlightedPath());
}

void Form1::Dir1_GotFocus() { File1->show(); }

void Form1::Command1_Click() {
  playback_.PlaybackStopped = 0;
  Engine().setEnabled(true);
  if (!Visible(MediaPlayer1)) {
    Command5->show();
    MediaPlayer1->show();
  }
  // Command5_Click decides from this flag, not from the widget. Left at 0 with the player on
  // screen, the next click would show it again instead of hiding it.
  playback_.PlayerShown = 1;
  Command10->show();
  Engine().setURL(SelectionTarget());
  Label3->setText(File1->FileName());
  Label4->setText(File1->FileName());
}

void Form1::FileStart(bool byDoubleClick) {
  StartFile(byDoubleClick, SelectionTarget(), File1->FileName());
}

void Form1::StartFile(bool byDoubleClick, const QString& target, const QString& name) {
  if (!byDoubleClick || !Visible(MediaPlayer1)) {
    Command5->show();
    MediaPlayer1->show();
  }
  playback_.PlayerShown = 1;
  Command10->show();
  Engine().setURL(target);
  if (byDoubleClick) {
    Label3->setText(name);
    Label4->setText(name);
  }
  Engine().setEnabled(true);
  playback_.PlaybackStopped = 0;
}

void Form1::File1_DblClick() {
  if (Value(Check2) == 1)
    AddSelectedFile();
  else
    FileStart(true);
}

void Form1::File1_KeyPress(int keyAscii) {
  if (keyAscii != 13) return;
  if (Value(Check2) == 1)
    AddSelectedFile();
  else
    FileStart(false);
}

void Form1::Command10_Click() {
  Engine().stop();
  playback_.PlaybackStopped = -1;
  // The handler's off path returns before the line that clears PlaybackStopped, so the -1 set
  // above survives.
  SetValue(Check2, 0);  // switches the playlist off through its handler when it was on
}
