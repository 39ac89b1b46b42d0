#include "program/Program.h"

#include <QApplication>
#include <QTimer>

#include "platform/DesktopBus.h"
#include "platform/FileNames.h"
#include "platform/MessageBox.h"
#include "platform/StartupTrace.h"
#include "program/PlayerRemote.h"

namespace {
Form1Services WithWindows(Form1Services services, OtherWindows* windows, bool runTimers,
                          std::function<void()> modesChanged) {
  services.windows = windows;
  services.onModesChanged = std::move(modesChanged);
  services.runTimer = services.runTimer && runTimers;
  return services;
}
}  // namespace

Program::Program(Form1Services services, bool runTimers)
    : form1_(state_, WithWindows(services, this, runTimers,
                                 [this] {
                                   if (desktop_) desktop_->Refresh();
                                 })),
      form2_(state_.settings, state_.skins),
      form5_(state_.settings),
      tip_(state_.settings),
      splash_([this] { OpenMainWindow(); }, runTimers),
      engine_(services.engine),
      arguments_(services.arguments),
      onUnloaded_(std::move(services.onUnloaded)) {
  form2_.SetMainWindow(&form1_.Background());
  form2_.SetTimerRuns(runTimers);
  form4_.SetAdvancedOptions([this] { form5_.ShowModal(); });
  // The password window hides before the options open: they belong to the main window.
  form5_.SetOwner(&form1_);
  form4_.SetOwner(&form1_);
}

Program::~Program() {
  desktop_.reset();
  remote_.reset();
  // The Change Skin window cannot live without the main window.
  form2_.ForgetMainWindow();
}

void Program::ChangeSkinStartupPass() {
  form2_.Load();
  form2_.Unload();
}

void Program::ChangeSkinShutdownPass() {
  form2_.Hide();
  form2_.Unload();
}

void Program::ShowChangeSkinWindow() { form2_.Show(); }
void Program::ShowPasswordWindow() { form4_.Show(); }
void Program::ShowTipWindowModal() { tip_.ShowModal(); }

void Program::ConnectDesktop(const QString& busAddress) {
  desktop_.reset();
  remote_ = std::make_unique<PlayerRemote>(form1_, [this] {
    if (desktop_) desktop_->Refresh();
  });
  desktop_ = std::make_unique<DesktopBus>(*remote_, busAddress);
  desktop_->Refresh();
}

void Program::PreOpenCommandLine() {
  if (!engine_) return;
  const QString target = Form1::CommandLineFileTarget(arguments_, CurrentFolder());
  if (!target.isEmpty()) engine_->preOpen(target);
}

void Program::OpenMainWindow() {
  form1_.Show();
  TraceFirstPaint(form1_.Widget(), "window");
  mainWindowOpened_ = true;
  // Once, over the main window; the rest of the program works without the engine.
  if (engine_ && !engine_->startError().isEmpty())
    MsgBox(QStringLiteral("The media engine could not start: ") + engine_->startError());
  OpenWaiting();
}

void Program::OpenWaiting() {
  const QList<HandedOver> waiting = std::exchange(waiting_, {});
  for (const HandedOver& h : waiting) OpenHandedOver(h.names, h.workingFolder);
}

void Program::OpenHandedOver(const QStringList& names, const QString& workingFolder) {
  if (!mainWindowOpened_ || !form1_.IsLoaded()) {
    waiting_.append({names, workingFolder});
    return;
  }
  // A modal window holds a handler of the main window open (a message, a dialog of the
  // playlist): the list is not changed under it. The names wait until it has closed.
  if (QApplication::activeModalWidget()) {
    constexpr int kRetryMs = 250;
    waiting_.append({names, workingFolder});
    if (waiting_.size() == 1) QTimer::singleShot(kRetryMs, &queued_, [this] { OpenWaiting(); });
    return;
  }
  form1_.OpenCommandLine(names, workingFolder);
  form1_.Show();
  if (QWidget* w = form1_.Widget()) {
    if (w->isMinimized()) w->showNormal();
    w->activateWindow();
  }
}

void Program::EndRun() {
  // A modal window runs a loop of its own inside a handler; it is closed, and the rest waits until
  // control is back in the main loop. A window that refuses to close does not keep the run alive.
  constexpr int kLongestWait = 100;
  if (QWidget* modal = QApplication::activeModalWidget(); modal && endAttempts_ < kLongestWait) {
    ++endAttempts_;
    modal->close();
    QTimer::singleShot(0, &queued_, [this] { EndRun(); });
    return;
  }
  if (form1_.IsLoaded()) {
    form1_.Widget()->close();  // unloads it, and the run ends through onUnloaded
    return;
  }
  if (onUnloaded_) onUnloaded_();
}
