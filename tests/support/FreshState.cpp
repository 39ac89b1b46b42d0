/*
 * Gives each test its own folders and resets the shared message, random and clock hooks, through a
 * listener that googletest calls around every test. The start hook runs before the fixture is
 * constructed and the end hook after it is destroyed, so fixtures can rely on the folders
 * throughout. Two helpers check the arguments and the locale before a run.
 */
#include "support/FreshState.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"

void RecordMessage(const QString& title, const QString& text);
void ResetMessages();

namespace {
class FreshStateListener : public testing::EmptyTestEventListener {
 public:
  explicit FreshStateListener(std::function<void()> extra) : extra_(std::move(extra)) {}

  void OnTestStart(const testing::TestInfo&) override {
    home_ = std::make_unique<QTemporaryDir>();
    config_ = std::make_unique<QTemporaryDir>();
    qputenv("QUARVELINE_HOME", QDir(home_->path()).absolutePath().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
    // Qt reads XDG_CONFIG_HOME once per process: without this the per-user store of the first
    // test would be the store of every later one.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config_->path());
    ResetMessages();
    SetMessageBoxHandler(RecordMessage);
    SetRandomSource(nullptr);
    SeedRandom(1);
    SetClock(nullptr);
    // Runs last, so it can replace what was set above.
    if (extra_) extra_();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    // Pending events are delivered while the folders still exist; the resets then delete them.
    QCoreApplication::processEvents();
    home_.reset();
    config_.reset();
  }

 private:
  std::function<void()> extra_;
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<QTemporaryDir> config_;
};
}  // namespace

void InstallFreshStatePerTest(std::function<void()> extra) {
  // The listener list takes ownership and deletes the listener.
  testing::UnitTest::GetInstance()->listeners().Append(new FreshStateListener(std::move(extra)));
}

// Must see the arguments before InitGoogleTest, which removes the flags it recognises.
bool OnlyListsTests(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) return true;
  return false;
}

bool LocaleOfTheRunIsInstalled() {
  // The empty name selects the environment's locale, and success also leaves it set for the
  // process.
  if (std::setlocale(LC_ALL, "") != nullptr) return true;
  std::fprintf(
      stderr,
      "The locale named by LC_ALL / LANG (%s) is not installed; scripts/test makes the "
      "test locales and names their folder in LOCPATH.\n",
      qEnvironmentVariable("LC_ALL", qEnvironmentVariable("LANG")).toLocal8Bit().constData());
  return false;
}
