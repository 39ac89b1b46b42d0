#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <memory>

#include "app/Module1.h"
#include "mainwindow/Form1.h"
#include "playback/FakeMediaEngine.h"
#include "support/TestSupport.h"

// A main window on the fake engine whose tick the test drives by hand. LoadForm runs the load
// sequence (with no settings file it shows the first-run message; an empty save.vqx avoids it).
class Form1Test : public testing::Test {
 protected:
  void TearDown() override {
    form.reset();
    ProcessEventsFor(0);
  }

  // Loads the window without showing it, after writing an empty settings file so that the load
  // sequence runs to its end silently.
  void LoadForm(const QString& commandLine = QString(), bool emptySettingsFile = true) {
    if (emptySettingsFile) {
      QFile f(QDir(TestHome()).filePath(QStringLiteral("save.vqx")));
      f.open(QIODevice::WriteOnly);
    }
    Form1Services services;
    services.engine = &engine;
    services.commandLine = commandLine;
    services.runTimer = false;
    form = std::make_unique<Form1>(services);
    form->Load();
  }

  // Shows the window (its first resize and activation run).
  void ShowForm() {
    form->Show();
    ProcessEventsFor(20);
  }

  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) form->Timer1_Timer();
  }

  FakeMediaEngine engine;
  std::unique_ptr<Form1> form;
};
