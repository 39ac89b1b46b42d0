#include <gtest/gtest.h>

#include <QApplication>

#include "dialogs/ClsComDlg.h"
#include "platform/Application.h"
#include "platform/BrowserLists.h"
#include "support/FreshState.h"

int main(int argc, char** argv) {
  const bool listing = OnlyListsTests(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  if (listing) return RUN_ALL_TESTS();
  if (!LocaleOfTheRunIsInstalled()) return 1;  // no display and no QApplication needed to list

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetUpApplication(app);
  // Sanitizers and a loaded machine slow every listing; tests that open a small local folder
  // expect it listed at once, as it is on a user's machine.
  SetListingWait(std::chrono::milliseconds(250));
  InstallFreshStatePerTest([] {
    // A real dialog would wait for a user that never comes: unless a test answers them, the
    // standard dialogs are cancelled at once.
    SetFileDialogRunner([](const FileDialogRequest&) { return std::optional<QString>(); });
    SetColorDialogRunner(
        [](const ColorDialogRequest&, CustomColors&) { return std::optional<uint32_t>(); });
    SetFontDialogRunner([](const FontDialogRequest&) { return std::optional<ChosenFont>(); });
  });
  return RUN_ALL_TESTS();
}
