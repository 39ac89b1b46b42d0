/*
 * Replaces the drive behind the audio disc lookup with a fake and watches how a disc turns up in
 * the browser lists. A DriveList starts a probe without waiting for it, and the disc is added to
 * the list when the answer arrives, so the tests poll with WaitUntil. Once chosen, the device path
 * goes from the drive list to the folder list and on to the file list, where tracks appear as .cda
 * names. The source and the known disc are shared by the whole process and must be reset after
 * each test.
 */
#include <gtest/gtest.h>

#include <QSemaphore>
#include <atomic>

#include "platform/AudioCd.h"
#include "platform/BrowserLists.h"
#include "playback/TargetRule.h"
#include "support/TestSupport.h"

namespace {
constexpr int kTimeoutMs = 5000;
// Longer than the tests' own timeout, so a held probe outlasts their waits, yet limited so that a
// failed test cannot block its thread forever.
constexpr int kDriveWaitMs = 10000;

// Stands in for the drive: answers with the disc it was given, once `release` lets it.
class FakeToc final : public CdTocSource {
 public:
  explicit FakeToc(std::optional<AudioDisc> disc, bool waits = false)
      : disc_(std::move(disc)), waits_(waits) {}
  std::optional<AudioDisc> Probe() override {
    // Counted before the wait, so a test can tell that a probe has started while it is still held.
    ++probes;
    if (waits_) release.tryAcquire(1, kDriveWaitMs);
    return disc_;
  }
  QSemaphore release;
  // Atomic because the test reads it while a probe may be running on another thread.
  std::atomic<int> probes{0};

 private:
  std::optional<AudioDisc> disc_;
  bool waits_;
};

class AudioCdTest : public testing::Test {
 protected:
  void TearDown() override {
    // Later tests in the process would otherwise see this test's drive or disc.
    SetCdTocSource(nullptr);
    SetKnownAudioDisc(std::nullopt);
  }
  // Gives -1 for a root that is not listed, which the tests use as "not there".
  static int IndexOf(const DriveList& drives, const QString& root) { return drives.findData(root); }
};
}  // namespace

TEST_F(AudioCdTest, AnAudioDiscIsADriveWhoseFilesAreItsTracks) {
  auto toc = std::make_shared<FakeToc>(AudioDisc{QStringLiteral("/dev/sr0"), {2, 3, 10}});
  SetCdTocSource(toc);
  DriveList drives;
  ASSERT_TRUE(
      WaitUntil([&] { return IndexOf(drives, QStringLiteral("/dev/sr0")) >= 0; }, kTimeoutMs));
  EXPECT_EQ(drives.itemText(IndexOf(drives, QStringLiteral("/dev/sr0"))),
            QStringLiteral("/dev/sr0 (Audio CD)"));

  FolderList folders;
  FileList files;
  // Wires the three lists as a window would: a new drive opens its folder, and a new folder fills
  // the file list.
  QObject::connect(&drives, &DriveList::Change, &folders,
                   [&] { ASSERT_TRUE(folders.SetPath(drives.Drive())); });
  QObject::connect(&folders, &FolderList::Change, &files, [&] { files.SetPath(folders.Path()); });
  files.SetPattern(QStringLiteral("*.mp3;*.cda;*.wav"));
  drives.SetDrive(QStringLiteral("/dev/sr0"));
  EXPECT_EQ(folders.Path(), QStringLiteral("/dev/sr0"));
  EXPECT_EQ(folders.ListCount(), 1);
  ASSERT_EQ(files.ListCount(), 3);
  EXPECT_EQ(files.List(0), QStringLiteral("Track02.cda"));
  EXPECT_EQ(files.List(2), QStringLiteral("Track10.cda"));
  // The target uses the track number from the name, 10, and not the row, 2.
  EXPECT_EQ(TargetFor(files.Path(), files.List(2)), QStringLiteral("wmpcd://0/10"));

  // A pattern without *.cda lists none of them.
  files.SetPattern(QStringLiteral("*.mp3"));
  EXPECT_EQ(files.ListCount(), 0);
}

TEST_F(AudioCdTest, NoDiscNoDrive) {
  auto toc = std::make_shared<FakeToc>(std::nullopt);
  SetCdTocSource(toc);
  DriveList drives;
  ASSERT_TRUE(WaitUntil([&] { return toc->probes > 0; }, kTimeoutMs));
  // The probe has started but its answer may still be on the way; without this pause the loop
  // could pass before a wrong entry had time to appear.
  ProcessEventsFor(100);
  for (int i = 0; i < drives.count(); ++i)
    EXPECT_FALSE(drives.itemData(i).toString().startsWith(QStringLiteral("/dev/")));
  FolderList folders;
  EXPECT_FALSE(folders.SetPath(QStringLiteral("/dev/sr0")));  // a device is no folder
}

TEST_F(AudioCdTest, ASlowDriveKeepsNobodyWaiting) {
  auto toc = std::make_shared<FakeToc>(AudioDisc{QStringLiteral("/dev/sr1"), {1}}, true);
  SetCdTocSource(toc);
  DriveList drives;  // probes in its constructor
  drives.Refresh();  // and again while the first probe still waits on the drive
  ASSERT_TRUE(WaitUntil([&] { return toc->probes > 0; }, kTimeoutMs));
  EXPECT_GE(drives.count(), 1);
  EXPECT_LT(IndexOf(drives, QStringLiteral("/dev/sr1")), 0);  // not known yet
  toc->release.release();
  ASSERT_TRUE(
      WaitUntil([&] { return IndexOf(drives, QStringLiteral("/dev/sr1")) >= 0; }, kTimeoutMs));
  // The constructor and Refresh both asked, but the second request came while the first was held
  // and started no probe of its own.
  EXPECT_EQ(toc->probes, 1);  // one probe at a time

  // The disc is taken out: the next probe drops it.
  SetCdTocSource(std::make_shared<FakeToc>(std::nullopt));
  drives.Refresh();
  ASSERT_TRUE(
      WaitUntil([&] { return IndexOf(drives, QStringLiteral("/dev/sr1")) < 0; }, kTimeoutMs));
}

TEST(AudioCdNames, TrackFileNames) {
  // Numbers below ten are padded to two digits, so sorting by name keeps the track order.
  EXPECT_EQ(CdTrackFileNames({1, 9, 12, 99}),
            (QStringList{QStringLiteral("Track01.cda"), QStringLiteral("Track09.cda"),
                         QStringLiteral("Track12.cda"), QStringLiteral("Track99.cda")}));
  EXPECT_TRUE(CdTrackFileNames({}).isEmpty());
}
