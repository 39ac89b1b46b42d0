#pragma once
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/Module1.h"
#include "mainwindow/Form1.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/PictureBox.h"
#include "platform/SymbolLabel.h"
#include "platform/Widgets.h"
#include "playback/MediaPlayer1.h"
#include "program/Program.h"
#include "support/FakeMediaEngine.h"
#include "support/TestSupport.h"

// Every control of the main window that can be shown or hidden, by its designer name; written out
// here rather than taken from the window, so that a control missing there shows in the tests.
inline std::vector<std::pair<std::string, QWidget*>> ControlsByName(const Form1& f) {
  return {{"Command13", f.Command13}, {"Command18", f.Command18},
          {"Command17", f.Command17}, {"Check5", f.Check5},
          {"Command14", f.Command14}, {"Text1", f.Text1},
          {"Check4", f.Check4},       {"Command12", f.Command12},
          {"Command10", f.Command10}, {"Command6", f.Command6},
          {"Command9", f.Command9},   {"Check3", f.Check3},
          {"Command8", f.Command8},   {"Command7", f.Command7},
          {"List1", f.List1},         {"Check2", f.Check2},
          {"Check1", f.Check1},       {"Command5", f.Command5},
          {"Command4", f.Command4},   {"Command3", f.Command3},
          {"Command2", f.Command2},   {"File1", f.File1},
          {"Dir1", f.Dir1},           {"Drive1", f.Drive1},
          {"Command1", f.Command1},   {"MediaPlayer1", f.MediaPlayer1},
          {"Label3", f.Label3},       {"Label4", f.Label4},
          {"Label2", f.Label2},       {"Label6", f.Label6},
          {"Label1", f.Label1},       {"Label5", f.Label5},
          {"Image1", f.Image1}};
}

using Names = std::set<std::string>;

// The designer names of the controls, or of those whose own Visible flag is set.
inline Names ControlNames(const Form1& f, bool visibleOnly) {
  Names names;
  for (const auto& [name, w] : ControlsByName(f))
    if (!visibleOnly || Visible(w)) names.insert(name);
  return names;
}

// The main window alone, over `state` on `engine`, loaded; its tick is the test's to drive unless
// runTimer.
inline std::unique_ptr<Form1> LoadedMainWindow(Module1& state, MediaEngine& engine,
                                               bool runTimer = false) {
  Form1Services services;
  services.engine = &engine;
  services.runTimer = runTimer;
  auto form = std::make_unique<Form1>(state, services);
  form->Load();
  return form;
}

// A fresh program on the fake engine whose ticks the test drives by hand; `form` is its main
// window. LoadForm runs the load sequence (with no settings file it shows the first-run message;
// an empty save.vqx avoids it).
class Form1Test : public testing::Test {
 protected:
  Form1Test() { MakeProgram({}); }
  void TearDown() override {
    form = nullptr;
    program.reset();
    ProcessEventsFor(0);
  }

  void MakeProgram(const QStringList& arguments) {
    form = nullptr;
    program.reset();
    Form1Services services;
    services.engine = &engine;
    services.arguments = arguments;
    program = std::make_unique<Program>(services, /*runTimers=*/false);
    form = &program->MainWindow();
  }

  // Loads the window without showing it, after writing an empty settings file so that the load
  // sequence runs to its end silently.
  void LoadForm(const QStringList& arguments = {}, bool emptySettingsFile = true) {
    if (emptySettingsFile) {
      QFile f(QDir(TestHome()).filePath(QStringLiteral("save.vqx")));
      f.open(QIODevice::WriteOnly);
    }
    if (!arguments.isEmpty()) MakeProgram(arguments);
    form->Load();
  }

  // Shows the window (its first resize and activation run).
  void ShowForm() {
    form->Show();
    ProcessEventsFor(20);
  }

  // The state of the program's run: a new program starts from a new one.
  Module1& State() { return program->State(); }
  const Module1& State() const { return program->State(); }

  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) form->Timer1_Timer();
  }

  FakeMediaEngine engine;
  std::unique_ptr<Program> program;
  Form1* form = nullptr;
};
