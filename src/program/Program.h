#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/Module1.h"
#include "app/frmSplash.h"
#include "mainwindow/Form1.h"
#include "mainwindow/OtherWindows.h"
#include "options/Form4.h"
#include "options/Form5.h"
#include "options/frmTip.h"
#include "skins/Form2.h"

class DesktopBus;
class PlayerRemote;

// Owns every window of a run and hands each one what it needs of the others. Made in main, and
// by tests that want the windows together; nothing of it outlives it.
class Program final : private OtherWindows {
 public:
  // The engine stays the caller's. runTimers false: the tests drive every tick by hand.
  explicit Program(Form1Services services, bool runTimers = true);
  ~Program() override;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Shows the splash, which opens the main window when it is done.
  void Start() { splash_.Show(); }
  // Has the engine open ahead the file the command line plays, so that it plays at once when the
  // main window's load sequence asks for it.
  void PreOpenCommandLine();

  // A later start's names: opened as a command line of this run once the main window has
  // finished its load, and the window comes to the front.
  void OpenHandedOver(const QStringList& names, const QString& workingFolder);

  // Ends the run as closing the main window does: open modal windows are closed first, so that
  // the handlers waiting on them finish before the windows go. Before the main window opened,
  // the run just ends.
  void EndRun();
  // The main window was opened: only then has the settings file been read, and only then may the
  // termination write it.
  bool MainWindowOpened() const { return mainWindowOpened_; }

  Form1& MainWindow() { return form1_; }
  Form2& ChangeSkinWindow() { return form2_; }
  Form4& PasswordWindow() { return form4_; }
  Form5& AdvancedOptionsWindow() { return form5_; }
  frmTip& TipWindow() { return tip_; }
  frmSplash& Splash() { return splash_; }
  // The state of the run, which the windows share.
  Module1& State() { return state_; }
  const Module1& State() const { return state_; }

  // Offers the player to the desktop's media controls and keeps the screen on during videos.
  // An empty address means the user's session bus; without one nothing happens.
  void ConnectDesktop(const QString& busAddress = QString());
  // Null until connected.
  DesktopBus* Desktop() const { return desktop_.get(); }

 private:
  void ChangeSkinStartupPass() override;
  void ChangeSkinShutdownPass() override;
  void ShowChangeSkinWindow() override;
  void ShowPasswordWindow() override;
  void ShowTipWindowModal() override;
  void OpenMainWindow();
  void OpenWaiting();

  // The state first: every window refers to it. Then the main window: the others refer to it and
  // go before it.
  Module1 state_;
  Form1 form1_;
  Form2 form2_;
  Form5 form5_;
  Form4 form4_;
  frmTip tip_;
  frmSplash splash_;

  MediaEngine* engine_;
  QStringList arguments_;
  std::function<void()> onUnloaded_;
  bool mainWindowOpened_ = false;
  struct HandedOver {
    QStringList names;
    QString workingFolder;
  };
  QList<HandedOver> waiting_;  // arrived before the main window had opened, or under a modal window
  int endAttempts_ = 0;
  QObject queued_;  // the context of calls queued for later, gone with the program
  // Last: they refer to the main window.
  std::unique_ptr<PlayerRemote> remote_;
  std::unique_ptr<DesktopBus> desktop_;
};
