#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "app/Module1.h"
#include "dialogs/ClsComDlg.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"

void RecordMessage(const QString& title, const QString& text);
void ResetMessages();

namespace {
// Each test gets a fresh program folder and per-user config folder, fresh shared state, message
// boxes that are recorded instead of shown, and a seeded generator.
class FreshStateListener : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    home_ = std::make_unique<QTemporaryDir>();
    config_ = std::make_unique<QTemporaryDir>();
    qputenv("QUARVELINE_HOME", QDir(home_->path()).absolutePath().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
    Module = Module1{};
    ResetMessages();
    SetMessageBoxHandler(RecordMessage);
    SetRandomSource(nullptr);
    SeedRandom(1);
    SetClock(nullptr);
    // A real dialog would wait for a user that never comes: unless a test answers them, the
    // standard dialogs are cancelled at once.
    SetFileDialogRunner([](const FileDialogRequest&) { return std::optional<QString>(); });
    SetColorDialogRunner(
        [](const ColorDialogRequest&, CustomColors&) { return std::optional<uint32_t>(); });
    SetFontDialogRunner([](const FontDialogRequest&) { return std::optional<ChosenFont>(); });
  }
  void OnTestEnd(const testing::TestInfo&) override {
    QApplication::processEvents();
    home_.reset();
    config_.reset();
  }

 private:
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<QTemporaryDir> config_;
};
}  // namespace

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) listing = true;
  testing::InitGoogleTest(&argc, argv);
  if (listing) return RUN_ALL_TESTS();  // no display and no QApplication needed to list

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetUpApplication(app);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshStateListener);
  return RUN_ALL_TESTS();
}
