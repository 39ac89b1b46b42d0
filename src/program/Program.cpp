#include "program/Program.h"

#include "platform/DesktopBus.h"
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
    : form1_(WithWindows(std::move(services), this, runTimers,
                         [this] {
                           if (desktop_) desktop_->Refresh();
                         })),
      splash_([this] { form1_.Show(); }, runTimers) {
  form2_.SetMainWindow(&form1_.Background());
  form2_.SetTimerRuns(runTimers);
  form4_.SetAdvancedOptions([this] { form5_.ShowModal(); });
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
