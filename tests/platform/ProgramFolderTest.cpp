/*
 * Covers how the program's folder is chosen and how a per-user one is prepared. The choice is
 * tested as a function of plain facts, so no row depends on the machine's real folders. The
 * preparation tests do work on disk, below the test home, and call the same function again to show
 * what a later start leaves alone.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/ProgramFolder.h"
#include "support/TestSupport.h"

TEST(ProgramFolder, ChoosesTheOverrideThenThePerUserFolderOnlyForAnInstalledCopy) {
  struct Case {
    const char* what;
    // As the rows show, the values are in turn the override, the executable's folder, whether the
    // user can write there, whether installed data exists, and the per-user data folder.
    ProgramFolderFacts facts;
    QString folder;
  } cases[] = {
      {"the override wins over an installed copy",
       {QStringLiteral("/tmp/home/"), QStringLiteral("/usr/bin"), false, true,
        QStringLiteral("/home/u/.local/share")},
       QStringLiteral("/tmp/home")},
      {"a build tree keeps its files beside the executable",
       {QStringLiteral(""), QStringLiteral("/home/u/build/release"), true, false,
        QStringLiteral("/home/u/.local/share")},
       QStringLiteral("/home/u/build/release")},
      {"a folder the user cannot write",
       {QStringLiteral(""), QStringLiteral("/usr/bin"), false, true,
        QStringLiteral("/home/u/.local/share")},
       QStringLiteral("/home/u/.local/share/quarveline")},
      {"a read-only copy without installed data",
       {QStringLiteral(""), QStringLiteral("/media/cd"), false, false,
        QStringLiteral("/home/u/.local/share")},
       QStringLiteral("/home/u/.local/share/quarveline")},
      {"an install the user can write (root in /usr/bin, a user in ~/.local/bin)",
       {QStringLiteral(""), QStringLiteral("/home/u/.local/bin"), true, true,
        QStringLiteral("/home/u/.local/share/")},
       QStringLiteral("/home/u/.local/share/quarveline")},
      {"no per-user data folder known",
       {QStringLiteral(""), QStringLiteral("/usr/bin"), false, true, QStringLiteral("")},
       QStringLiteral("/usr/bin")},
  };
  // Without an override, the executable's folder is chosen only if it is writable and has no
  // installed data, or if no per-user folder is known. Two rows pass a trailing slash: the result
  // must neither keep it nor double it, so "/tmp/home/" gives "/tmp/home".
  for (const Case& c : cases) EXPECT_EQ(ChooseProgramFolder(c.facts), c.folder) << c.what;
}

TEST(ProgramFolder, InstalledDataFolderIsBesideTheExecutablesPrefix) {
  // The last part of the executable's path gives way to "share", so the prefix may be any folder.
  EXPECT_EQ(InstalledDataFolder(QStringLiteral("/usr/bin")),
            QStringLiteral("/usr/share/quarveline"));
  EXPECT_EQ(InstalledDataFolder(QStringLiteral("/opt/q/bin")),
            QStringLiteral("/opt/q/share/quarveline"));
}

TEST(ProgramFolder, PerUserFolderIsMadeOnceWithTheInstalledTips) {
  const QString installedTips = QDir(TestHome()).filePath(QStringLiteral("share/TIPOFDAY.TXT"));
  QDir().mkpath(QFileInfo(installedTips).path());
  WriteFileBytes(installedTips, "one\r\ntwo\r\n");
  const QString folder = QDir(TestHome()).filePath(QStringLiteral("data/quarveline"));
  const QString tips = QDir(folder).filePath(QStringLiteral("TIPOFDAY.TXT"));

  ASSERT_TRUE(PreparePerUserFolder(folder, installedTips));
  EXPECT_EQ(ReadFileBytes(tips), "one\r\ntwo\r\n");

  // What the user did to the tips afterwards stays: edited, or deleted.
  WriteFileBytes(tips, "mine\r\n");
  // The installed text now differs from both earlier ones, so a second copy over the user's file
  // would show.
  WriteFileBytes(installedTips, "new\r\n");
  ASSERT_TRUE(PreparePerUserFolder(folder, installedTips));
  EXPECT_EQ(ReadFileBytes(tips), "mine\r\n");
  QFile::remove(tips);
  // Success with the tips still absent shows that copying goes with making the folder, not with
  // the file being missing.
  ASSERT_TRUE(PreparePerUserFolder(folder, installedTips));
  EXPECT_FALSE(QFileInfo::exists(tips));
}

TEST(ProgramFolder, PerUserFolderWithoutInstalledTipsOrPlaceToMakeIt) {
  const QString folder = QDir(TestHome()).filePath(QStringLiteral("data/quarveline"));
  ASSERT_TRUE(
      PreparePerUserFolder(folder, QDir(TestHome()).filePath(QStringLiteral("none/TIPOFDAY.TXT"))));
  // Missing installed tips are no failure: the folder is made and stays empty.
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_TRUE(QDir(folder).isEmpty());

  // A plain file where the data folder should be: nothing can be made below it.
  const QString blocked = QDir(TestHome()).filePath(QStringLiteral("file"));
  WriteFileBytes(blocked, "x");
  EXPECT_FALSE(PreparePerUserFolder(blocked + QStringLiteral("/quarveline"), QString()));
}
