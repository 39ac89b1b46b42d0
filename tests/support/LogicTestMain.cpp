#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/FreshState.h"

// The logic runs without a display and without widgets: a core application is all it needs.
int main(int argc, char** argv) {
  const bool listing = OnlyListsTests(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  if (listing) return RUN_ALL_TESTS();
  if (!LocaleOfTheRunIsInstalled()) return 1;
  QCoreApplication app(argc, argv);
  InstallFreshStatePerTest();
  return RUN_ALL_TESTS();
}
