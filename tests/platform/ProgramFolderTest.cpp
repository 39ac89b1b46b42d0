#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/ProgramFolder.h"
#include "support/TestSupport.h"

TEST(ProgramFolder, ChoosesTheOverrideThenThePerUserFolderOnlyForAnInstalledCopy) {
  struct Case {
    const char* what;
    ProgramFolderFacts facts;
    QString folder;
  } cases[] = {
      {"the override wins over an installed copy",
       {"/tmp/home/", "/usr/bin", false, true, "/home/u/.local/share"},
       "/tmp/home"},
      {"a build tree keeps its files beside the executable",
       {"", "/home/u/build/release", true, false, "/home/u/.local/share"},
       "/home/u/build/release"},
      {"a folder the user cannot write",
       {"", "/usr/bin", false, true, "/home/u/.local/share"},
       "/home/u/.local/share/quarveline"},
      {"a read-only copy without installed data",
       {"", "/media/cd", false, false, "/home/u/.local/share"},
       "/home/u/.local/share/quarveline"},
      {"an install the user can write (root in /usr/bin, a user in ~/.local/bin)",
       {"", "/home/u/.local/bin", true, true, "/home/u/.local/share/"},
       "/home/u/.local/share/quarveline"},
      {"no per-user data folder known", {"", "/usr/bin", false, true, ""}, "/usr/bin"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseProgramFolder(c.facts), c.folder) << c.what;
}

TEST(ProgramFolder, InstalledDataFolderIsBesideTheExecutablesPrefix) {
  EXPECT_EQ(InstalledDataFolder("/usr/bin"), "/usr/share/quarveline");
  EXPECT_EQ(InstalledDataFolder("/opt/q/bin"), "/opt/q/share/quarveline");
}

TEST(ProgramFolder, PerUserFolderIsMadeOnceWithTheInstalledTips) {
  const QString installedTips = QDir(TestHome()).filePath("share/TIPOFDAY.TXT");
  QDir().mkpath(QFileInfo(installedTips).path());
  WriteFileBytes(installedTips, "one\r\ntwo\r\n");
  const QString folder = QDir(TestHome()).filePath("data/quarveline");
  const QString tips = QDir(folder).filePath("TIPOFDAY.TXT");

  ASSERT_TRUE(PreparePerUserFolder(folder, installedTips));
  EXPECT_EQ(ReadFileBytes(tips), "one\r\ntwo\r\n");

  // What the user did to the tips afterwards stays: edited, or deleted.
  WriteFileBytes(tips, "mine\r\n");
  WriteFileBytes(installedTips, "new\r\n");
  ASSERT_TRUE(PreparePerUserFolder(folder, installedTips));
  EXPECT_EQ(ReadFileBytes(tips), "mine\r\n");
  QFile::remove(tips);
  ASSERT_TRUE(PreparePerUserFolder(folder, installedTips));
  EXPECT_FALSE(QFileInfo::exists(tips));
}

TEST(ProgramFolder, PerUserFolderWithoutInstalledTipsOrPlaceToMakeIt) {
  const QString folder = QDir(TestHome()).filePath("data/quarveline");
  ASSERT_TRUE(PreparePerUserFolder(folder, QDir(TestHome()).filePath("none/TIPOFDAY.TXT")));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_TRUE(QDir(folder).isEmpty());

  // A plain file where the data folder should be: nothing can be made below it.
  const QString blocked = QDir(TestHome()).filePath("file");
  WriteFileBytes(blocked, "x");
  EXPECT_FALSE(PreparePerUserFolder(blocked + "/quarveline", QString()));
}
