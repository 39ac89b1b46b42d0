// The panel buttons, the picture viewer and the buttons that open the other windows.
#include <QCheckBox>
#include <QPushButton>

#include "app/Module1.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MediaPlayerLayout.h"
#include "mainwindow/OtherWindows.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/PictureBox.h"
#include "platform/Widgets.h"
#include "playback/MediaPlayer1.h"

namespace {
// While the viewer is on, "Change Skin" stands just below the viewer switch.
constexpr double kChangeSkinTopInViewer = 500;

void Toggle(QWidget* w) { SetVisible(w, !Visible(w)); }
}  // namespace

void Form1::Command3_Click() { Toggle(Dir1); }

void Form1::Command4_Click() { Toggle(File1); }

void Form1::Command8_Click() {
  // Only visibility: the playlist stays on or off, and List1 keeps its enabled state.
  const bool show = playback_.PlaylistPanelShown != 1;
  SetVisible(Check2, show);
  for (QWidget* c : PlaylistControls()) SetVisible(c, show);
  playback_.PlaylistPanelShown = 1 - playback_.PlaylistPanelShown;
}

void Form1::Command5_Click() {
  // Hiding the player leaves the engine playing.
  const bool show = playback_.PlayerShown != 1;
  SetVisible(MediaPlayer1, show);
  SetVisible(Command10, show);
  playback_.PlayerShown = 1 - playback_.PlayerShown;
}

void Form1::Check4_Click() {
  SetVisible(Check4, settings_.ThemeMode == 1);
  if (Value(Check4) == 1) {
    Check4->setText(QStringLiteral("Show Media Player"));
    for (QWidget* c : EveryControl()) SetVisible(c, false);
    SetVisible(Check4, true);
    SetVisible(Dir1, false);
    SetVisible(Image1, true);
    Command2->move(Command2->x(), PixelsFromTwips(kChangeSkinTopInViewer));
    SetVisible(Command2, true);
  } else {
    // "Change Skin" keeps its raised top; it is hidden now, and the activation moves it back
    // when it shows it again.
    Check4->setText(QStringLiteral("Show Picture Viewer"));
    ShowMediaPlayerLayout(*this, playback_.ABButtonShown == 1);
  }
}

// The Change Skin window brings itself in front of the main window.
void Form1::Command2_Click() { Windows().ShowChangeSkinWindow(); }

// The Advanced Options window is reached through the password window only.
void Form1::Command12_Click() { Windows().ShowPasswordWindow(); }

// Waits until the tip window is closed.
void Form1::Command13_Click() { Windows().ShowTipWindowModal(); }
