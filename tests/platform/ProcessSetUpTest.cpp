/*
 * Lowers the process's own file size limit to make a settings write fail, then checks that the
 * failure is reported and the old file survives.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "platform/ProcessSetUp.h"
#include "support/TestSupport.h"

// Without the set-up the write below would end this test process with SIGXFSZ.
TEST(ProcessSetUp, AWriteOverTheFileSizeLimitFailsAsAWriteAndKeepsTheOldFile) {
  SetUpProcess();
  Settings settings;
  // About 32 characters each, so the 80 paths alone come to some 2,550, above the 2,048-byte limit
  // set below.
  for (int i = 0; i < 80; ++i)
    settings.SkinPaths[i] = QStringLiteral("/home/user/Pictures/Skins/%1.jpg").arg(i);
  const QByteArray old = "an old settings file\r\n";
  WriteFileBytes(SettingsFilePath(), old);

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit lower = saved;
  lower.rlim_cur = 2048;  // ulimit -f 2
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lower), 0);
  const bool written = WriteSettingsFile(settings);
  // Restored before the expectations, since the limit holds for the whole process.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadFileBytes(SettingsFilePath()), old);
  EXPECT_TRUE(WriteSettingsFile(settings))
      << "the settings are over 2 KB and fit without the limit";
}
