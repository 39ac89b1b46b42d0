#include "program/Program.h"

namespace {
Form1Services WithWindows(Form1Services services, OtherWindows* windows, bool runTimers) {
  services.windows = windows;
  services.runTimer = services.runTimer && runTimers;
  return services;
}
}  // namespace

Program::Program(Form1Services services, bool runTimers)
    : form1_(WithWindows(std::move(services), this, runTimers)),
      splash_([this] { form1_.Show(); }, runTimers) {
  form2_.SetMainWindow(&form1_.Background());
  form2_.SetTimerRuns(runTimers);
  form4_.SetAdvancedOptions([this] { form5_.ShowModal(); });
}

Program::~Program() {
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
