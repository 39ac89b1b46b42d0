/*
 * Checks reading, writing and emptying save.vqx in the tests' home folder, and the table that ties
 * the members of Settings to lines of that file. The usual test puts bytes on disk, reads them
 * into a record, compares the record line by line, then writes it back and compares the bytes.
 * ScalarField is a separate, hand-written map from line numbers to members, so a wrong row in the
 * program's table does not mislead the tests as well. Shown messages pile up in CapturedMessages,
 * so loops that count them clear it for each case.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <climits>
#include <cmath>
#include <csignal>
#include <functional>
#include <linux/limits.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "app/SettingsTable.h"
#include "platform/Colour.h"
#include "support/SettingsSamples.h"
#include "support/TestSupport.h"

namespace {
const QString kFirstRun = QStringLiteral("Application is starting for the first time.");
constexpr int kLines = 179;

QString SettingsPath() { return QDir(TestHome()).filePath(QStringLiteral("save.vqx")); }

void WriteBytes(const QString& path, const QByteArray& bytes) { WriteFileBytes(path, bytes); }
QByteArray ReadAll(const QString& path) { return ReadFileBytes(path); }

// The end follows the last line too, so n lines give n line ends, and an empty list gives an empty
// file.
QByteArray Join(const QList<QByteArray>& lines, const QByteArray& end = "\r\n") {
  QByteArray bytes;
  for (const QByteArray& line : lines) bytes += line + end;
  return bytes;
}

// The 179 lines that a record with every default gives.
QList<QByteArray> DefaultLines() {
  QList<QByteArray> lines = {" 1 ",   " 1 ", " 4 ", "9869050", " 1 ",        " 0 ",
                             " 0 ",   " 0 ", " 0 ", " 1 ",     " 13172660 ", " 1 ",
                             " 300 ", " 0 ", "",    " 0 ",     " 0 ",        " 0 "};
  for (int i = 0; i < 160; ++i) lines.append(QByteArray());
  lines.append(" 0 ");
  return lines;
}

// A complete file in the form the program writes, whose values differ from the defaults and,
// where the ranges allow, from each other, so that a field taken from the wrong line shows.
QList<QByteArray> DistinctLines() {
  QList<QByteArray> lines = {" 11 ",   " 12 ", " 3 ", "255", " 15 ",       " 16 ",
                             " 1 ",    " 18 ", "-1 ", " 4 ", " 13107400 ", " 2 ",
                             " 6000 ", " 17 ", " 0 ", " 2 ", " 40 ",       " 1 "};
  for (int i = 0; i < 80; ++i)
    lines.append(i < 40 ? QStringLiteral("/home/user/Skins/skin %1.jpg").arg(i).toUtf8()
                        : QByteArray());
  for (int i = 0; i < 80; ++i)
    lines.append(i < 40 ? QStringLiteral("skin %1.jpg ( /home/user/Skins/ ) ").arg(i).toUtf8()
                        : QByteArray());
  lines.append(" 1 ");
  return lines;
}

// The field of a scalar line (nullptr for line 4, the skin slots and an unset line 15).
const SettingValue* ScalarField(const Settings& s, int line) {
  switch (line) {
    case 1:
      return &s.ScrollTitle;
    case 2:
      return &s.ThemeMode;
    case 3:
      return &s.MovieScreenSize;
    case 5:
      return &s.ShowTimeInTitle;
    case 6:
      return &s.StopPlayColorCycle;
    case 7:
      return &s.AnimatePreview;
    case 8:
      return &s.AutoChangeSkin;
    case 9:
      return &s.ShuffleSkins;
    case 10:
      return &s.SkinIntervalIndex;
    case 11:
      return &s.SkinListColor;
    case 12:
      return &s.SkinDisplayMode;
    case 13:
      return &s.SkinIntervalTicks;
    case 14:
      return &s.SkinTickCount;
    case 15:
      // With the copy unset there is no value to point at; LineOf then gives an empty line and
      // NumberOf gives NaN.
      return s.SkinDisplayModeCopy ? &*s.SkinDisplayModeCopy : nullptr;
    case 16:
      return &s.SkinRotationIndex;
    case 17:
      return &s.SkinCount;
    case 18:
      return &s.SaveSettings;
    case 179:
      return &s.ShowTipsAtStartup;
    default:
      return nullptr;
  }
}

// What the record holds for a line of the file, in its written form.
QString LineOf(const Settings& s, int line) {
  if (line == 4) return s.FixedPlayColor;
  if (line >= 19 && line <= 98) return s.SkinPaths[line - 19];
  if (line >= 99 && line <= 178) return s.SkinListTexts[line - 99];
  const SettingValue* v = ScalarField(s, line);
  return v ? v->Text() : QString();
}

double NumberOf(const Settings& s, int line) {
  const SettingValue* v = ScalarField(s, line);
  // NaN is unequal to everything, itself included, so an EXPECT_EQ on a line without a number
  // fails instead of passing by chance. Snapshot turns it into text first, where two of them do
  // compare equal.
  return v ? v->Number() : std::nan("");
}

// Everything a later step can see of the record: each line's written form and number, whether
// the copy is set, and the spare slots.
QStringList Snapshot(const Settings& s) {
  // Numbers go in with 17 significant digits, enough to keep any two different doubles apart, so
  // equal snapshots mean equal numbers and not just equal roundings.
  QStringList out;
  for (int line = 1; line <= kLines; ++line)
    out << QStringLiteral("%1 [%2] %3")
               .arg(line)
               .arg(LineOf(s, line))
               .arg(NumberOf(s, line), 0, 'g', 17);
  out << QStringLiteral("copy set %1").arg(s.SkinDisplayModeCopy.has_value());
  out << QStringLiteral("spare [%1] [%2]").arg(s.SkinPaths[80], s.SkinListTexts[80]);
  return out;
}

// What the users of the record rely on, whatever the file held.
void ExpectUsable(const Settings& s) {
  // nearbyint returns a whole number unchanged, so the comparison fails for a fraction, and for
  // NaN as well.
  auto whole = [](const SettingValue& v) { return v.Number() == std::nearbyint(v.Number()); };
  for (int line = 1; line <= kLines; ++line)
    if (const SettingValue* v = ScalarField(s, line)) {
      EXPECT_TRUE(whole(*v)) << "line " << line << " is taken as " << v->Number();
      EXPECT_GE(v->Number(), INT_MIN) << "line " << line;
      EXPECT_LE(v->Number(), INT_MAX) << "line " << line;
    }
  // These two have to fit a signed 16-bit integer, a narrower range than the int range checked for
  // all scalar lines above.
  for (const SettingValue* v : {&s.AnimatePreview, &s.ShuffleSkins}) {
    EXPECT_GE(v->Number(), -32768);
    EXPECT_LE(v->Number(), 32767);
  }
  EXPECT_GE(s.SkinIntervalIndex.Number(), 0);
  EXPECT_LE(s.SkinIntervalIndex.Number(), 5);
  EXPECT_GE(s.SkinDisplayMode.Number(), 0);
  EXPECT_LE(s.SkinDisplayMode.Number(), 2);
  if (s.SkinDisplayModeCopy) {
    EXPECT_GE(s.SkinDisplayModeCopy->Number(), 0);
    EXPECT_LE(s.SkinDisplayModeCopy->Number(), 2);
  }
  EXPECT_GE(s.SkinRotationIndex.Number(), 0);
  EXPECT_LE(s.SkinRotationIndex.Number(), 80);
  EXPECT_GE(s.SkinListColor.Number(), 0);
  EXPECT_LE(s.SkinListColor.Number(), 0xFFFFFF);
  EXPECT_GE(s.SkinIntervalTicks.Number(), 50);
  EXPECT_LE(s.SkinIntervalTicks.Number(), 12000);
  // The tick count may be one above the longest interval, 12000.
  EXPECT_GE(s.SkinTickCount.Number(), 0);
  EXPECT_LE(s.SkinTickCount.Number(), 12001);
  const int count = s.SkinCount.Int();
  // The fatal checks leave this function before the loop uses a bad count. They do not end the
  // calling test, which goes on with its next statement.
  ASSERT_GE(count, 0);
  ASSERT_LE(count, 80);
  // Filled slots must be exactly 0 to count - 1. That rules out both a gap before the count and a
  // leftover path after it: with a count of 2, slots 0 and 1 are filled and 2 to 79 are empty.
  for (int i = 0; i < 80; ++i)
    EXPECT_EQ(s.SkinPaths[i].isEmpty(), i >= count)
        << "slot " << i << " of " << count << " entries";
  EXPECT_TRUE(s.SkinPaths[80].isEmpty());
  EXPECT_TRUE(s.SkinListTexts[80].isEmpty());
}

void ExpectFirstRunMessageOnce() {
  // This has to be fatal, since front() on an empty list is undefined.
  ASSERT_EQ(CapturedMessages().size(), 1u)
      << CapturedTexts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(CapturedMessages().front().title, QStringLiteral("QUARVELINE Media Player"));
  EXPECT_EQ(CapturedMessages().front().text, kFirstRun);
}

// Lines 1..n of the file were read, the others kept their defaults.
void ExpectReadUpTo(const Settings& settings, int n, const QList<QByteArray>& file) {
  // Works for a record that was fresh before the read, and for a file whose lines are already in
  // the form the program writes, because LineOf returns that form. A line such as "1" that becomes
  // " 1 " on reading would not match.
  const Settings defaults;
  for (int line = 1; line <= kLines; ++line) {
    if (line == 17) continue;  // the count follows the entries read
    const QString expected = line <= n ? QString::fromUtf8(file[line - 1]) : LineOf(defaults, line);
    EXPECT_EQ(LineOf(settings, line), expected) << "line " << line << " after " << n;
  }
}

// Lowers the size a file may grow to, as a full disk would, for the lifetime of the object.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // A write beyond the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error instead, and that is the failure the test wants to
    // see.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lower = old_;
    // Only the soft limit goes down. The hard limit keeps its value, so the destructor can raise
    // the soft one again without special rights.
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() {
    // The limit goes back before the signal handler, so there is no moment when the low limit is
    // in force and the signal could end the process.
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit old_{};
  void (*previous_)(int) = nullptr;
};

// GoogleTest builds a new fixture object for each test, so settings starts out with its defaults.
// Tests that run several cases in a loop have to reset it themselves.
class SettingsFileTest : public testing::Test {
 protected:
  static void WriteSettings(const QList<QByteArray>& lines, const QByteArray& end = "\r\n") {
    WriteBytes(SettingsPath(), Join(lines, end));
  }
  Settings settings;  // the program would own them
};
}  // namespace

TEST_F(SettingsFileTest, AFileThatCannotBeOpenedShowsTheMessageOnceAndKeepsTheDefaults) {
  const struct {
    const char* name;
    bool makeFolder;  // a folder where the file should be
  } cases[] = {{"no file", false}, {"a folder named save.vqx", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings = Settings{};
    CapturedMessages().clear();
    if (c.makeFolder) {
      ASSERT_TRUE(QDir(TestHome()).mkdir(QStringLiteral("save.vqx")));
    }
    EXPECT_FALSE(ReadSettingsFile(settings));
    ExpectFirstRunMessageOnce();
    EXPECT_EQ(Snapshot(settings), Snapshot(Settings{}));
    // Emptying the file at exit leaves 0 bytes where it can, and fails where a folder is.
    EXPECT_EQ(ClearSettingsFile(), !c.makeFolder);
    EXPECT_EQ(QFileInfo(SettingsPath()).isDir(), c.makeFolder);
    if (!c.makeFolder) {
      EXPECT_TRUE(QFileInfo(SettingsPath()).isFile());
      EXPECT_EQ(QFileInfo(SettingsPath()).size(), 0);
    }
    // One of these two calls removes whatever the case left, folder or file, so the name is free
    // for the mkdir of the next case.
    QDir(SettingsPath()).removeRecursively();
    QFile::remove(SettingsPath());
  }
}

TEST_F(SettingsFileTest, ASpecialOrOversizedFileIsAFirstRunAndOnlyARegularOneIsKeptAside) {
  const QString backup = SettingsPath() + QStringLiteral(".bak");
  for (const SpecialFileCase& c : kSpecialFiles) {
    SCOPED_TRACE(c.name);
    settings = Settings{};
    CapturedMessages().clear();
    QFile::remove(backup);
    MakeSpecialFile(c.kind, SettingsPath());
    EXPECT_FALSE(ReadSettingsFile(settings));
    ExpectFirstRunMessageOnce();
    EXPECT_EQ(Snapshot(settings), Snapshot(Settings{}));
    // This is the kind expected to be kept, whole, as save.vqx.bak. For the others no copy may
    // exist, and QFileInfo reports size 0 for a file that is not there, so one expression serves
    // both.
    const bool regular = c.kind == SpecialFile::HundredMegabytes;
    EXPECT_EQ(QFileInfo(backup).size(), regular ? 100LL * 1024 * 1024 : 0);
    EXPECT_EQ(QFileInfo::exists(backup), regular);
    // The write at exit puts the settings in its place; a folder stays and the write fails.
    settings.ScrollTitle = 0;
    const bool folder = c.kind == SpecialFile::Folder;
    EXPECT_EQ(WriteSettingsFile(settings), !folder);
    // The name must not be a link after the write: a link is replaced by the new file rather than
    // written through.
    EXPECT_EQ(QFileInfo(SettingsPath()).isSymLink(), false);
    if (!folder) {
      // The default of ScrollTitle is 1, so reading 0 proves that the values come from the file
      // just written.
      ASSERT_TRUE(ReadSettingsFile(settings));
      EXPECT_EQ(settings.ScrollTitle.Number(), 0);
    }
    struct stat zero {};
    ASSERT_EQ(::stat("/dev/zero", &zero), 0);
    EXPECT_TRUE(S_ISCHR(zero.st_mode)) << "a write through the link replaced the device";
  }
}

TEST_F(SettingsFileTest, TheLargestFileOfItsFormatIsStillRead) {
  QList<QByteArray> lines = DistinctLines();
  for (int i = 18; i < 178; ++i) lines[i] = "/" + QByteArray(PATH_MAX - 1, 'p');
  WriteSettings(lines);
  EXPECT_TRUE(ReadSettingsFile(settings));
  EXPECT_EQ(settings.SkinPaths[79].size(), PATH_MAX);
  // Padded to 179 lines of a path each, it is still read; one byte more is no file of ours.
  QByteArray bytes = Join(lines);
  // The size limit is 179 * (4096 + 2) = 733542 bytes, where the 2 is for CR LF. The padding comes
  // after the last line end, so it fills the file without changing any of the 179 lines.
  bytes.append(QByteArray(kLines * (PATH_MAX + 2) - bytes.size(), ' '));
  WriteBytes(SettingsPath(), bytes);
  ASSERT_TRUE(ReadSettingsFile(settings));
  WriteBytes(SettingsPath(), bytes + "x");
  settings = Settings{};
  EXPECT_FALSE(ReadSettingsFile(settings));
  // The two reads that succeeded showed nothing, so the one message comes from the read that was
  // refused.
  ExpectFirstRunMessageOnce();
}

TEST_F(SettingsFileTest, ADamagedFileIsCopiedAsideBeforeAnythingCanReplaceIt) {
  const QString backup = SettingsPath() + QStringLiteral(".bak");
  // A copy already under this name has to give way: after the failed read it holds the damaged
  // file's bytes, not this text.
  WriteBytes(backup, "an older copy");
  QList<QByteArray> lines = DistinctLines();
  lines[6] = "abc";  // line 7 must be a number
  WriteSettings(lines);
  EXPECT_FALSE(ReadSettingsFile(settings));
  ExpectFirstRunMessageOnce();
  EXPECT_EQ(ReadAll(backup), Join(lines));
  // The failed read left a usable record, which now replaces the damaged file. The copy must still
  // hold the damaged bytes, since by now it is the only place that does.
  ASSERT_TRUE(WriteSettingsFile(settings));
  EXPECT_EQ(ReadAll(backup), Join(lines));
  // A read that succeeds leaves the copy alone.
  ASSERT_TRUE(ReadSettingsFile(settings));
  EXPECT_EQ(ReadAll(backup), Join(lines));
}

// No lines at all is a success, unlike the file of a single line in the next test, which fails
// with the message.
TEST_F(SettingsFileTest, AnEmptyFileIsASilentSuccessOnDefaults) {
  WriteBytes(SettingsPath(), QByteArray());
  EXPECT_TRUE(ReadSettingsFile(settings));
  EXPECT_TRUE(CapturedMessages().empty());
  EXPECT_EQ(Snapshot(settings), Snapshot(Settings{}));
  EXPECT_FALSE(settings.SkinDisplayModeCopy.has_value());
}

TEST_F(SettingsFileTest, AShortFileShowsTheMessageAndKeepsTheLinesItHad) {
  const QList<QByteArray> full = DistinctLines();
  const struct {
    int lines;
    int skinCount;  // the entries that were read
  } cases[] = {{1, 0}, {14, 0}, {17, 0}, {18, 0}, {50, 32}, {98, 40}, {178, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    settings = Settings{};
    CapturedMessages().clear();
    WriteSettings(full.mid(0, c.lines));
    EXPECT_FALSE(ReadSettingsFile(settings));
    ExpectFirstRunMessageOnce();
    ExpectReadUpTo(settings, c.lines, full);
    EXPECT_EQ(settings.SkinCount.Number(), c.skinCount);
    // The complete file has 1 on its last line, so 0 here shows that the default was kept.
    EXPECT_EQ(settings.ShowTipsAtStartup.Number(), 0);
    ExpectUsable(settings);
  }
}

TEST_F(SettingsFileTest, EveryFieldComesFromItsOwnLine) {
  const QList<QByteArray> file = DistinctLines();
  WriteSettings(file);
  ASSERT_TRUE(ReadSettingsFile(settings));
  EXPECT_TRUE(CapturedMessages().empty());
  for (int line = 1; line <= kLines; ++line)
    EXPECT_EQ(LineOf(settings, line), QString::fromUtf8(file[line - 1])) << "line " << line;
  const Settings& s = settings;
  const std::vector<std::pair<int, double>> numbers = {
      {1, 11},        {2, 12}, {3, 3},     {5, 15},  {6, 16}, {7, 1},  {8, 18},  {9, -1}, {10, 4},
      {11, 13107400}, {12, 2}, {13, 6000}, {14, 17}, {15, 0}, {16, 2}, {17, 40}, {18, 1}, {179, 1}};
  for (const auto& [line, number] : numbers)
    EXPECT_EQ(NumberOf(s, line), number) << "line " << line;
  EXPECT_EQ(s.FixedPlayColor, QStringLiteral("255"));
  ASSERT_TRUE(s.SkinDisplayModeCopy.has_value());
  EXPECT_TRUE(s.SkinDisplayModeCopyIs(0));
  EXPECT_EQ(s.SkinPaths[39], QStringLiteral("/home/user/Skins/skin 39.jpg"));
  EXPECT_EQ(s.SkinPaths[40], QStringLiteral(""));
  EXPECT_EQ(s.SkinListTexts[0], QStringLiteral("skin 0.jpg ( /home/user/Skins/ ) "));
  ExpectUsable(s);
}

TEST_F(SettingsFileTest, WriteThenReadGivesTheSameRecordAndASecondWriteTheSameBytes) {
  const struct {
    const char* name;
    bool copySet;
    QList<QByteArray> lines;  // a file to start from; empty: the record set below
  } cases[] = {
      {"record set by the program, copy unset", false, {}},
      {"record set by the program, copy set", true, {}},
      {"file as the program writes it", true, DistinctLines()},
      {"display texts left behind by clearing the list", false,
       [] {
         // Indexes 98 and 99 are the first two display texts. Their path lines stay empty, so they
         // are no entries, yet the texts have to come through reading and writing unchanged.
         QList<QByteArray> l = DefaultLines();
         l[98] = "old.jpg ( /pics/ ) ";
         l[99] = "older.bmp ( / ) ";
         return l;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings = Settings{};
    Settings& s = settings;
    if (c.lines.isEmpty()) {
      s.ScrollTitle = 0;
      s.ThemeMode = 0;
      s.MovieScreenSize = 3;
      s.FixedPlayColor = QStringLiteral("65480");
      s.AnimatePreview = 1;
      s.ShuffleSkins = 1;
      s.SkinIntervalIndex = 5;
      s.SkinIntervalTicks = 12000;
      // 12976055 is 197 * 65536 + 255 * 256 + 183: a green of 274 is held at 255 in the stored
      // colour.
      s.SkinListColor = 12976055;  // RGB(183, 274, 197): three entries
      s.SkinDisplayMode = 2;
      if (c.copySet) s.SkinDisplayModeCopy = SettingValue(2);
      s.SkinTickCount = 4711;
      s.SkinRotationIndex = 1;
      s.SkinPaths[0] = QStringLiteral("/home/ü ser/Bilder/Straße am Meer.jpg");
      s.SkinListTexts[0] = QStringLiteral("Straße am Meer.jpg ( /home/ü ser/Bilder/ ) ");
      s.SkinPaths[1] = QStringLiteral("/media/disk/日本語 フォルダ/  two  spaces .gif");
      s.SkinListTexts[1] = QStringLiteral("  two  spaces .gif ( /media/disk/日本語 フォルダ/ ) ");
      s.SkinPaths[2] = QStringLiteral("/");  // odd but storable
      // Has to match the three paths set above. The read sets the count from the entries it finds,
      // so any other number would differ from the snapshot taken before writing.
      s.SkinCount = 3;
      s.SaveSettings = 1;
      s.ShowTipsAtStartup = 1;
    } else {
      WriteSettings(c.lines);
      ASSERT_TRUE(ReadSettingsFile(settings));
    }
    // Taken before the write, so it also shows if writing and reading back changes the record
    // anywhere, spare slots included.
    const QStringList before = Snapshot(s);
    ASSERT_TRUE(WriteSettingsFile(settings));
    const QByteArray first = ReadAll(SettingsPath());
    EXPECT_EQ(first.count("\r\n"), kLines);
    EXPECT_EQ(first.count('\n'), kLines) << "no line end but CR LF";
    EXPECT_TRUE(first.endsWith("\r\n"));
    if (!c.lines.isEmpty()) {
      EXPECT_EQ(first, Join(c.lines));
    } else {
      // Splitting at LF leaves the CR on each piece, which is why the expected texts below end in
      // \r.
      const QList<QByteArray> written = first.split('\n');
      EXPECT_EQ(written[0], " 0 \r");
      EXPECT_EQ(written[3], "65480\r");
      EXPECT_EQ(written[10], " 12976055 \r");
      EXPECT_EQ(written[14], c.copySet ? QByteArray(" 2 \r") : QByteArray("\r"));
      EXPECT_EQ(written[18], QStringLiteral("/home/ü ser/Bilder/Straße am Meer.jpg\r").toUtf8());
    }

    // s refers to settings, so the comparisons after this look at the record read back from the
    // file and not at the one that was written.
    settings = Settings{};
    ASSERT_TRUE(ReadSettingsFile(settings));
    EXPECT_TRUE(CapturedMessages().empty());
    EXPECT_EQ(Snapshot(s), before);
    EXPECT_EQ(s.SkinDisplayModeCopy.has_value(), c.copySet);
    ASSERT_TRUE(WriteSettingsFile(settings));
    // The second write starts from what was read. Equal bytes mean that the file does not drift,
    // however often the program loads and saves it.
    EXPECT_EQ(ReadAll(SettingsPath()), first);
  }
}

TEST_F(SettingsFileTest, AnUnsetCopyGivesAnEmptyLine15InAFullFile) {
  // A first run that saves before the Change Skin window has set the copy.
  ASSERT_FALSE(ReadSettingsFile(settings));
  settings.SaveSettings = 1;
  ASSERT_TRUE(WriteSettingsFile(settings));
  QList<QByteArray> expected = DefaultLines();
  expected[17] = " 1 ";
  EXPECT_EQ(ReadAll(SettingsPath()), Join(expected));

  settings = Settings{};
  CapturedMessages().clear();
  ASSERT_TRUE(ReadSettingsFile(settings));
  EXPECT_TRUE(CapturedMessages().empty());
  // Unset and 0 can be told apart by has_value alone, because SkinDisplayModeCopyIs(0) is true for
  // both.
  EXPECT_FALSE(settings.SkinDisplayModeCopy.has_value());
  EXPECT_TRUE(settings.SkinDisplayModeCopyIs(0));
  EXPECT_FALSE(settings.SkinDisplayModeCopyIs(1));
}

TEST_F(SettingsFileTest, HandEditedLinesAreTakenAsNumbersAndWrittenBackAsTheyWere) {
  const struct {
    int line;
    QByteArray text;
    double number;         // what the program takes the line as
    QByteArray writtenAs;  // empty: the text unchanged
  } cases[] = {
      // Kept as text: taken as the number, written back unchanged.
      {1, "1", 1, {}},
      {2, "  0", 0, {}},
      {3, "+3", 3, {}},
      {5, "1.0", 1, {}},
      {6, "0 ", 0, {}},
      {8, "\t1\t", 1, {}},
      {10, "2", 2, {}},
      {13, "1200", 1200, {}},
      {14, "   17   ", 17, {}},
      {15, "2", 2, {}},
      {16, "1", 1, {}},
      {18, "1", 1, {}},
      {179, "1", 1, {}},
      // Kept text that is no number: taken as the field's default (the copy follows the mode).
      {1, "yes", 1, {}},
      {10, "two", 1, {}},
      {13, "", 300, {}},
      {14, "x", 0, {}},
      {15, "abc", 1, {}},
      {16, "-", 0, {}},
      {179, "", 0, {}},
      // Kept text out of range: taken inside it, still written back unchanged.
      {10, "99", 1, {}},
      {16, "-7", 0, {}},
      {17, "1000", 0, {}},
      // Converted on reading: written in the number form.
      {7, "1", 1, " 1 "},
      {7, "0.5", 0, " 0 "},
      {9, "  -1", -1, "-1 "},
      {11, "13172660", 13172660, " 13172660 "},
      {12, "2", 2, " 2 "},
      {12, "1.5", 2, " 2 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line << " [" << c.text.toStdString() << "]");
    settings = Settings{};
    QList<QByteArray> lines = DefaultLines();
    lines[c.line - 1] = c.text;
    WriteSettings(lines);
    ASSERT_TRUE(ReadSettingsFile(settings));
    EXPECT_EQ(NumberOf(settings, c.line), c.number);
    ExpectUsable(settings);
    ASSERT_TRUE(WriteSettingsFile(settings));
    // The expected file differs from the input in this one line at most, so a side effect on any
    // other line fails too.
    lines[c.line - 1] = c.writtenAs.isEmpty() ? c.text : c.writtenAs;
    EXPECT_EQ(ReadAll(SettingsPath()), Join(lines));
  }
  // The list of messages is not cleared inside the loop, so this one check covers all the cases.
  EXPECT_TRUE(CapturedMessages().empty());
}

TEST_F(SettingsFileTest, FixedPlayColorIsTextAndStaysAsRead) {
  // Nothing here is parsed: "red" is accepted, the spaces of " 9869050 " stay, and an empty line
  // replaces the default colour with an empty text.
  for (const QByteArray& text :
       {QByteArray("123"), QByteArray(" 9869050 "), QByteArray("red"), QByteArray()}) {
    settings = Settings{};
    QList<QByteArray> lines = DefaultLines();
    lines[3] = text;
    WriteSettings(lines);
    ASSERT_TRUE(ReadSettingsFile(settings));
    EXPECT_EQ(settings.FixedPlayColor, QString::fromUtf8(text));
    ASSERT_TRUE(WriteSettingsFile(settings));
    EXPECT_EQ(ReadAll(SettingsPath()), Join(lines));
  }
}

TEST_F(SettingsFileTest, AnEmptyPathOrTextLineLeavesTheSlotAsItWas) {
  // Reading into a record that is already in use merges the two: an empty path or text line skips
  // its slot instead of clearing it. A caller that wants nothing but the file's list has to start
  // from a fresh Settings{}, as the other tests do before they read a file back.
  settings.SkinPaths[0] = QStringLiteral("/before/a.jpg");
  settings.SkinListTexts[0] = QStringLiteral("a.jpg ( /before/ ) ");
  QList<QByteArray> lines = DefaultLines();
  lines[19] = "/p/b.jpg";  // slot 1 from the file
  WriteSettings(lines);
  ASSERT_TRUE(ReadSettingsFile(settings));
  EXPECT_EQ(settings.SkinPaths[0], QStringLiteral("/before/a.jpg"));
  EXPECT_EQ(settings.SkinListTexts[0], QStringLiteral("a.jpg ( /before/ ) "));
  EXPECT_EQ(settings.SkinPaths[1], QStringLiteral("/p/b.jpg"));
  EXPECT_EQ(settings.SkinListTexts[1], QStringLiteral(""));
}

TEST_F(SettingsFileTest, EveryLineEndReadsTheSame) {
  WriteSettings(DistinctLines());
  ASSERT_TRUE(ReadSettingsFile(settings));
  const QStringList crlf = Snapshot(settings);

  QByteArray mixed;
  const QList<QByteArray> distinct = DistinctLines();
  // The ends rotate as LF, CR, CR LF. Where the lines are empty, as in the unused slots, the bytes
  // run LF CR CR LF, and a reader has to count three line ends in them.
  for (int i = 0; i < distinct.size(); ++i)
    // Never a lone CR right before an LF: that pair is one CR LF line end.
    mixed += distinct[i] + (i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r" : "\r\n");
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"LF", Join(distinct, "\n")},
      {"CR", Join(distinct, "\r")},
      {"mixed", mixed},
      {"no line end after the last line", Join(distinct).chopped(2)},
  };
  // In the last case chopped(2) takes away the final CR LF; 178 line ends still make 179 lines,
  // because the end of the file closes the last one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings = Settings{};
    WriteBytes(SettingsPath(), c.bytes);
    ASSERT_TRUE(ReadSettingsFile(settings));
    EXPECT_EQ(Snapshot(settings), crlf);
    ASSERT_TRUE(WriteSettingsFile(settings));
    EXPECT_EQ(ReadAll(SettingsPath()), Join(distinct)) << "written back with CR LF";
  }
  EXPECT_TRUE(CapturedMessages().empty());
}

TEST_F(SettingsFileTest, LinesAfterTheLastAreNeverRead) {
  QList<QByteArray> lines = DistinctLines();
  // The long line has 65536 bytes, which keeps the file well under the size limit, so the read has
  // to stop by counting lines. The first extra line is no number and would do harm if it were
  // taken for a setting.
  lines << "abc" << QByteArray("\0\0", 2) << QByteArray(1 << 16, 'x') << "";
  WriteSettings(lines);
  ASSERT_TRUE(ReadSettingsFile(settings));
  EXPECT_TRUE(CapturedMessages().empty());
  ASSERT_TRUE(WriteSettingsFile(settings));
  EXPECT_EQ(ReadAll(SettingsPath()), Join(DistinctLines()));
}

TEST_F(SettingsFileTest, ALineConvertedOnReadingThatIsNoNumberFailsTheRead) {
  const QList<QByteArray> full = DistinctLines();
  const QByteArray digits(400, '7');  // too large for any number
  // These are the four lines that are converted to numbers while reading; text that is no number
  // on other lines just falls back to a default.
  for (int line : {7, 9, 11, 12}) {
    for (const QByteArray& text :
         {QByteArray(), QByteArray("abc"), QByteArray("1x"), QByteArray("nan"), QByteArray("\0", 1),
          QByteArray("1\0", 2), digits}) {
      SCOPED_TRACE(testing::Message()
                   << "line " << line << " [" << text.left(8).toStdString() << "]");
      settings = Settings{};
      CapturedMessages().clear();
      QList<QByteArray> lines = full;
      lines[line - 1] = text;
      WriteSettings(lines);
      EXPECT_FALSE(ReadSettingsFile(settings));
      ExpectFirstRunMessageOnce();
      ExpectReadUpTo(settings, line - 1, full);
      EXPECT_EQ(settings.SkinCount.Number(), 0);
      ExpectUsable(settings);
    }
  }
}

TEST_F(SettingsFileTest, NumbersOutOfRangeAreTakenInsideTheirRange) {
  // Two entries in the skin list, otherwise defaults.
  QList<QByteArray> base = DefaultLines();
  base[16] = " 2 ";
  base[18] = "/p/a.jpg";
  base[19] = "/p/b.jpg";
  base[98] = "a.jpg ( /p/ ) ";
  base[99] = "b.jpg ( /p/ ) ";
  const struct {
    std::vector<std::pair<int, QByteArray>> edits;
    int line;
    double number;
  } cases[] = {
      {{{17, "1000"}}, 17, 2},
      {{{17, "-3"}}, 17, 2},
      {{{17, " 0 "}}, 17, 2},
      {{{17, " 80 "}}, 17, 2},
      {{{17, "abc"}}, 17, 2},
      {{{10, "99"}}, 10, 1},
      {{{10, "-1"}}, 10, 1},
      {{{10, "2.6"}}, 10, 3},
      {{{12, "-5"}}, 12, 1},
      {{{12, "3"}}, 12, 1},
      {{{12, "70000"}}, 12, 1},
      {{{15, "7"}}, 15, 1},
      {{{12, " 2 "}, {15, "-1"}}, 15, 2},
      {{{12, " 0 "}, {15, "x"}}, 15, 0},
      {{{16, "-7"}}, 16, 0},
      {{{16, "81"}}, 16, 0},
      {{{16, "80"}}, 16, 80},
      {{{16, "1e300"}}, 16, 0},
      {{{7, "40000"}}, 7, 0},
      {{{7, "-40000"}}, 7, 0},
      {{{7, "5"}}, 7, 5},
      {{{9, "70000"}}, 9, 0},
      {{{9, "-32768"}}, 9, -32768},
      {{{11, "-1"}}, 11, 13172660},
      {{{11, "16777216"}}, 11, 13172660},
      {{{11, "1e20"}}, 11, 13172660},
      {{{11, "16777215"}}, 11, 16777215},
      {{{11, "13172660.4"}}, 11, 13172660},
      {{{13, "0"}}, 13, 300},
      {{{13, "-300"}}, 13, 300},
      {{{13, "99999"}}, 13, 300},
      {{{13, "50"}}, 13, 50},
      {{{10, " 4 "}, {13, "0"}}, 13, 6000},  // falls back to the chosen interval
      {{{10, "99"}, {13, "0"}}, 13, 300},
      {{{14, "-1"}}, 14, 0},
      {{{14, "1e9"}}, 14, 0},
      {{{14, "12001"}}, 14, 12001},
      {{{1, "1e300"}}, 1, 1},
      {{{1, "-1"}}, 1, -1},
      {{{3, "7"}}, 3, 7},  // any number other than 4 is "full screen" to the options window
      {{{18, "3e9"}}, 18, 0},
      {{{179, "-2147483649"}}, 179, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.edits.back().first << " ["
                                    << c.edits.back().second.toStdString() << "]");
    settings = Settings{};
    QList<QByteArray> lines = base;
    // Some cases need two lines changed at once, since one setting's fallback depends on another.
    // The last edit is the line that is checked.
    for (const auto& [line, text] : c.edits) lines[line - 1] = text;
    WriteSettings(lines);
    ASSERT_TRUE(ReadSettingsFile(settings));
    EXPECT_EQ(NumberOf(settings, c.line), c.number);
    // Repairing one number must not disturb the list; the second entry is the one a wrong count
    // would lose.
    EXPECT_EQ(settings.SkinPaths[1], QStringLiteral("/p/b.jpg"));
    ExpectUsable(settings);
  }
  EXPECT_TRUE(CapturedMessages().empty());
}

TEST_F(SettingsFileTest, GapsInTheSkinListAreClosedAndTheCountFollowsTheEntries) {
  QList<QByteArray> lines = DefaultLines();
  lines[16] = " 6 ";
  const std::vector<std::pair<int, QByteArray>> entries = {{0, "a"}, {2, "c"}, {5, "f"}};
  for (const auto& [slot, name] : entries) {
    lines[18 + slot] = "/p/" + name + ".jpg";
    lines[98 + slot] = name + ".jpg ( /p/ ) ";
  }
  lines[98 + 1] = "stale.jpg ( /old/ ) ";  // a text without a path, as clearing leaves it
  lines[98 + 7] = "stale7.jpg ( /old/ ) ";
  WriteSettings(lines);
  ASSERT_TRUE(ReadSettingsFile(settings));
  const Settings& s = settings;
  EXPECT_EQ(s.SkinCount.Number(), 3);
  const QStringList paths = {s.SkinPaths[0], s.SkinPaths[1], s.SkinPaths[2], s.SkinPaths[3]};
  EXPECT_EQ(paths, QStringList({QStringLiteral("/p/a.jpg"), QStringLiteral("/p/c.jpg"),
                                QStringLiteral("/p/f.jpg"), QStringLiteral("")}));
  // Paths and texts move together: c goes from slot 2 to 1, over the stale text there, and f from
  // slot 5 to 2. Slot 5 is cleared because its entry moved away, while the text in slot 7 never
  // belonged to a moved entry and stays.
  const QStringList texts = {s.SkinListTexts[0], s.SkinListTexts[1], s.SkinListTexts[2],
                             s.SkinListTexts[5], s.SkinListTexts[7]};
  EXPECT_EQ(texts, QStringList({QStringLiteral("a.jpg ( /p/ ) "), QStringLiteral("c.jpg ( /p/ ) "),
                                QStringLiteral("f.jpg ( /p/ ) "), QStringLiteral(""),
                                QStringLiteral("stale7.jpg ( /old/ ) ")}));
  ExpectUsable(s);

  // What was taken is what the next run reads.
  const QStringList taken = Snapshot(s);
  ASSERT_TRUE(WriteSettingsFile(settings));
  settings = Settings{};
  ASSERT_TRUE(ReadSettingsFile(settings));
  EXPECT_EQ(Snapshot(settings), taken);
}

TEST_F(SettingsFileTest, NulBytesAndPathLongLinesNeitherCrashNorShiftTheLines) {
  const QByteArray huge(4000, 'x');
  const QByteArray hugePath = "/p/" + QByteArray(4000, 'y') + ".jpg";
  // Texts with a NUL are given with their length, because a plain C string would end there:
  // "/p/a\0b.jpg" is 10 bytes. The NUL makes "0\0" no number, so ScrollTitle is taken as its
  // default 1, and yet both bytes are written back.
  const struct {
    const char* name;
    int line;
    QByteArray text;
    // Each case brings its own check, since the cases concern different members and types. One
    // lambda refers to hugePath, which lives as long as the table does.
    std::function<void(const Settings&)> check;
  } cases[] = {
      {"NUL in a path", 19, QByteArray("/p/a\0b.jpg", 10),
       [](const Settings& s) { EXPECT_EQ(s.SkinPaths[0], QString::fromUtf8("/p/a\0b.jpg", 10)); }},
      {"only NULs in a display text", 99, QByteArray(3, '\0'),
       [](const Settings& s) { EXPECT_EQ(s.SkinListTexts[0], QString(3, QChar(0))); }},
      {"NUL after a number kept as text", 1, QByteArray("0\0", 2),
       [](const Settings& s) { EXPECT_EQ(s.ScrollTitle.Number(), 1); }},
      {"NUL in the colour text", 4,
       QByteArray("98\0"
                  "69050",
                  8),
       [](const Settings& s) { EXPECT_EQ(s.FixedPlayColor.size(), 8); }},
      {"4 KB path", 19, hugePath,
       [&](const Settings& s) { EXPECT_EQ(s.SkinPaths[0], QString::fromLatin1(hugePath)); }},
      {"4 KB kept line", 2, huge, [](const Settings& s) { EXPECT_EQ(s.ThemeMode.Number(), 1); }},
      {"4 KB of spaces around a number", 13, QByteArray(2000, ' ') + "1200" + QByteArray(2000, ' '),
       [](const Settings& s) { EXPECT_EQ(s.SkinIntervalTicks.Number(), 1200); }},
      {"4 KB of spaces around a converted number", 12,
       QByteArray(2000, ' ') + "2" + QByteArray(2000, ' '),
       [](const Settings& s) { EXPECT_EQ(s.SkinDisplayMode.Number(), 2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings = Settings{};
    QList<QByteArray> lines = DefaultLines();
    lines[c.line - 1] = c.text;
    // Keeps the count in the file in step with the single path that these cases add.
    if (c.line == 19) lines[16] = " 1 ";
    lines[178] = " 1 ";  // the last line shows whether anything shifted
    WriteSettings(lines);
    ASSERT_TRUE(ReadSettingsFile(settings));
    c.check(settings);
    EXPECT_EQ(settings.ShowTipsAtStartup.Number(), 1);
    ExpectUsable(settings);
    ASSERT_TRUE(WriteSettingsFile(settings));
    if (c.line == 12) lines[11] = " 2 ";  // converted lines are written in the number form
    EXPECT_EQ(ReadAll(SettingsPath()), Join(lines));
  }
  EXPECT_TRUE(CapturedMessages().empty());
}

// An entry with a CR or LF in its path would spread over several lines and push every later
// setting out of place, so it is given up when the file is written.
TEST_F(SettingsFileTest, ALineBreakInsideAValueDropsThatEntryInsteadOfShiftingTheFile) {
  Settings& s = settings;
  s.SkinPaths[0] = QStringLiteral("/p/a.jpg");
  s.SkinListTexts[0] = QStringLiteral("a.jpg ( /p/ ) ");
  s.SkinPaths[1] = QStringLiteral("/p/odd\nname.jpg");  // a legal Linux file name
  s.SkinListTexts[1] = QStringLiteral("odd\nname.jpg ( /p/ ) ");
  s.SkinPaths[2] = QStringLiteral("/p/also\rodd.jpg");
  s.SkinListTexts[2] = QStringLiteral("also\rodd.jpg ( /p/ ) ");
  s.SkinPaths[3] = QStringLiteral("/p/d.jpg");
  s.SkinListTexts[3] = QStringLiteral("d.jpg ( /p/ ) ");
  s.SkinCount = 4;
  s.ShowTipsAtStartup = 1;
  ASSERT_TRUE(WriteSettingsFile(settings));
  const QByteArray bytes = ReadAll(SettingsPath());
  // All three counts are 179, so each CR and each LF in the file belongs to a line end and none is
  // left inside a value.
  EXPECT_EQ(bytes.count("\r\n"), kLines);
  EXPECT_EQ(bytes.count('\n'), kLines);
  EXPECT_EQ(bytes.count('\r'), kLines);

  settings = Settings{};
  ASSERT_TRUE(ReadSettingsFile(settings));
  // Of four entries the two with a line break are gone, and d moves from slot 3 to slot 1 to close
  // the gap.
  EXPECT_EQ(s.SkinCount.Number(), 2);
  EXPECT_EQ(s.SkinPaths[0], QStringLiteral("/p/a.jpg"));
  EXPECT_EQ(s.SkinPaths[1], QStringLiteral("/p/d.jpg"));
  EXPECT_EQ(s.SkinListTexts[1], QStringLiteral("d.jpg ( /p/ ) "));
  // The last line still reads as 1, which it would not if any line had shifted.
  EXPECT_EQ(s.ShowTipsAtStartup.Number(), 1);
  ExpectUsable(s);
}

// Clearing leaves a file of 0 bytes instead of deleting it. The difference matters at the next
// start: an empty file is read silently, while a missing one brings up the first-run message.
TEST_F(SettingsFileTest, ClearEmptiesAFullFile) {
  WriteSettings(DistinctLines());
  ASSERT_TRUE(ClearSettingsFile());
  EXPECT_TRUE(QFileInfo(SettingsPath()).isFile());
  EXPECT_EQ(QFileInfo(SettingsPath()).size(), 0);
  EXPECT_TRUE(ReadSettingsFile(settings));
  EXPECT_TRUE(CapturedMessages().empty());
}

TEST_F(SettingsFileTest, AFailedWriteReportsFalseAndLeavesTheOldFile) {
  const QString home = TestHome();
  const QByteArray old = Join(DistinctLines());
  const struct {
    const char* name;
    QString folder;
    bool folderIsAFile;
    bool clearWorks;
  } cases[] = {
      {"missing folder", home + QStringLiteral("/missing"), false, false},
      {"folder is a file", home + QStringLiteral("/plain"), true, false},
      {"full disk", home + QStringLiteral("/full"), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.folderIsAFile) WriteBytes(c.folder, "x");
    // The full disk is the one case whose folder exists, so it is both the case with an old file
    // to protect and the one where emptying that file can work.
    const bool hasOldFile = c.clearWorks;
    if (hasOldFile) {
      ASSERT_TRUE(QDir().mkpath(c.folder));
      WriteBytes(c.folder + QStringLiteral("/save.vqx"), old);
    }
    // The program looks for its folder through this variable, so each case is sent to its own
    // folder.
    qputenv("QUARVELINE_HOME", c.folder.toLocal8Bit());
    settings = Settings{};
    settings.SkinPaths[0] = QStringLiteral("/p/new.jpg");
    {
      // The optional limits the lifetime: the low file size applies to this write alone and is
      // gone at the closing brace, before the checks and the clearing below.
      std::optional<FileSizeLimit> limit;
      // The 179 line ends alone take 358 bytes, so no complete settings file fits into 64.
      if (c.clearWorks) limit.emplace(64);  // far less than 179 lines
      EXPECT_FALSE(WriteSettingsFile(settings));
    }
    if (hasOldFile) {
      EXPECT_EQ(ReadAll(c.folder + QStringLiteral("/save.vqx")), old);
      // Hidden files are listed as well, so a temporary file with a leading dot would be noticed
      // too.
      EXPECT_EQ(QDir(c.folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList{QStringLiteral("save.vqx")})
          << "no temporary file left behind";
    } else {
      EXPECT_FALSE(QFileInfo::exists(c.folder + QStringLiteral("/save.vqx")));
    }
    EXPECT_EQ(ClearSettingsFile(), c.clearWorks);
    EXPECT_TRUE(CapturedMessages().empty()) << "writing never shows a message";
  }
  // The environment outlasts the test, so the usual home has to be put back for the tests that
  // follow.
  qputenv("QUARVELINE_HOME", home.toLocal8Bit());
}

TEST_F(SettingsFileTest, AWriteIntoAReadOnlyFolderFailsAndLeavesTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
  const QByteArray old = Join(DistinctLines());
  WriteSettings(DistinctLines());
  // Without write permission on the folder no file can be created, renamed or removed in it.
  QFile::setPermissions(TestHome(), QFile::ReadOwner | QFile::ExeOwner);
  settings.ScrollTitle = 0;
  EXPECT_FALSE(WriteSettingsFile(settings));
  // Clearing fails here as well, although the permissions of save.vqx itself were not touched, so
  // it needs a writable folder just as writing does.
  EXPECT_FALSE(ClearSettingsFile());
  // Write permission comes back before the last check, so the folder can be used again whatever
  // the checks report; a failed EXPECT does not leave the test early.
  QFile::setPermissions(TestHome(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(ReadAll(SettingsPath()), old);
}

TEST_F(SettingsFileTest, AFileWithoutReadPermissionShowsTheMessageOnce) {
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  WriteSettings(DistinctLines());
  // The file exists but cannot be opened for reading, and this has to look just like a missing
  // file: the message once, and a record with every default.
  QFile::setPermissions(SettingsPath(), QFile::WriteOwner);
  EXPECT_FALSE(ReadSettingsFile(settings));
  ExpectFirstRunMessageOnce();
  EXPECT_EQ(Snapshot(settings), Snapshot(Settings{}));
}

// Every line of its own value, set through this file's own map of the lines: numbers written
// as they are (the writer does not repair), texts naming their line.
Settings MarkedRecord() {
  Settings s;
  s.SkinDisplayModeCopy = SettingValue(0);
  for (int line = 1; line <= kLines; ++line) {
    if (const SettingValue* v = ScalarField(s, line))
      *const_cast<SettingValue*>(v) = 1000 + line;  // NOLINT: s is this function's own
  }
  s.FixedPlayColor = QStringLiteral("line 4");
  for (int i = 0; i < 80; ++i) {
    s.SkinPaths[i] = QStringLiteral("line %1").arg(19 + i);
    s.SkinListTexts[i] = QStringLiteral("line %1").arg(99 + i);
  }
  return s;
}

// The table against the file as these tests know it: a row's member shows on the row's lines
// and nowhere else.
TEST(SettingsTableTest, EveryRowIsWhereTheFileHasIt) {
  // SettingsLineCount comes from the program's table and kLines from this file, so a row added to
  // or taken from the table fails here first.
  EXPECT_EQ(SettingsLineCount(), kLines);
  const Settings marked = MarkedRecord();
  const QStringList defaults = SettingsFileLines(Settings{});
  for (const SettingRow& row : SettingsRows()) {
    SCOPED_TRACE(testing::Message() << "row of line " << row.line);
    Settings s;
    // A row names its member by a pointer whose type depends on the row, so visit is needed to
    // copy it. Exactly one member of an otherwise default record gets its mark.
    std::visit([&](auto member) { s.*member = marked.*member; }, row.member);
    const QStringList lines = SettingsFileLines(s);
    // Fatal, because the loop below indexes the list with all 179 line numbers.
    ASSERT_EQ(lines.size(), kLines);
    for (int line = 1; line <= kLines; ++line) {
      // A row may cover several lines: one that starts at 19 and has 80 lines owns 19 to 98. Its
      // own lines must show the marks and all others their defaults, which catches both a wrong
      // start and two rows that overlap.
      const bool own = line >= row.line && line < row.line + LinesOf(row);
      EXPECT_EQ(lines[line - 1], own ? LineOf(marked, line) : defaults[line - 1])
          << "line " << line;
    }
  }
}

// The ends belong to the range. A value at either end must come back unrepaired, so a bound that
// is off by one in the reader shows up here.
TEST(SettingsTableTest, EveryRowAtEitherEndOfItsRangeReadsBackAsWritten) {
  for (RangeEnd end : {RangeEnd::Low, RangeEnd::High}) {
    SCOPED_TRACE(end == RangeEnd::Low ? "low end" : "high end");
    const Settings written = SettingsAtRangeEnd(end);
    const QStringList lines = SettingsFileLines(written);
    Settings read;
    // Works on the lines directly, without a file, so a failure here lies in the table or the
    // parsing and not in the file handling.
    ASSERT_TRUE(ParseSettingsLines(lines, read));
    EXPECT_EQ(Snapshot(read), Snapshot(written));
    EXPECT_EQ(SettingsFileLines(read), lines);
    ExpectUsable(read);
  }
}

TEST(SettingsTableTest, RepairBringsANumberOutsideItsRangeBackInside) {
  for (const SettingRow& row : SettingsRows()) {
    // get_if gives nullptr when the row holds another type. Rows for texts and arrays match
    // neither and are skipped, as they have no number to repair.
    const auto* scalar = std::get_if<SettingValue Settings::*>(&row.member);
    const auto* optional = std::get_if<std::optional<SettingValue> Settings::*>(&row.member);
    if (!scalar && !optional) continue;
    // hi + 0.75 is there for the rounding: with an upper end of 5 it is 5.75, which rounds to 6,
    // so a repair that merely rounds would still leave it outside.
    for (double out : {row.range.lo - 1, row.range.hi + 1, row.range.hi + 0.75, 1e300, -1e300}) {
      SCOPED_TRACE(testing::Message() << "line " << row.line << " holding " << out);
      Settings s;
      if (scalar)
        s.*(*scalar) = out;
      else
        s.*(*optional) = SettingValue(out);
      NormaliseSettings(s);
      // Reading through the optional relies on the repair leaving a set copy set; it may change
      // the number but must not drop it.
      const double repaired = scalar ? (s.*(*scalar)).Number() : (s.*(*optional))->Number();
      EXPECT_EQ(repaired, std::nearbyint(repaired));
      EXPECT_GE(repaired, row.range.lo);
      EXPECT_LE(repaired, row.range.hi);
      ExpectUsable(s);
    }
  }
}

// The main window's load gives back the start values of the settings it owns, as numbers, and
// leaves the display mode's copy, the display texts and the spare slot as they are.
TEST(SettingsTableTest, TheLoadSetsItsSettingsAndLeavesTheOthers) {
  // Starting from the high ends puts many settings away from their start values, so one that the
  // load forgets is likely to show.
  Settings s = SettingsAtRangeEnd(RangeEnd::High);
  // Held as text here, so that the IsText check below proves that the load assigns a number and
  // does not just reinterpret the old text.
  s.ScrollTitle = SettingValue::FromText(QStringLiteral(" 7 "), 1);
  s.SkinPaths[80] = QStringLiteral("/spare.jpg");
  s.SkinListTexts[80] = QStringLiteral("spare.jpg ( / ) ");
  // A copy of the whole record, against which the members that the load must not touch are
  // compared.
  const Settings before = s;
  SetInitialSettings(s);
  const std::vector<std::pair<const SettingValue*, double>> numbers = {
      {&s.ShowTipsAtStartup, 0},
      {&s.SkinCount, 0},
      {&s.AutoChangeSkin, 0},
      {&s.SkinRotationIndex, 0},
      {&s.AnimatePreview, 0},
      {&s.SkinTickCount, 0},
      {&s.SkinDisplayMode, 1},
      {&s.SkinIntervalTicks, 300},
      {&s.SkinIntervalIndex, 1},
      {&s.ShuffleSkins, 0},
      {&s.SkinListColor, static_cast<double>(RGB(180, 280, 200))},
      {&s.MovieScreenSize, 4},
      {&s.ThemeMode, 1},
      {&s.ScrollTitle, 1},
      {&s.StopPlayColorCycle, 0},
      {&s.ShowTimeInTitle, 1},
      {&s.SaveSettings, 0},
  };
  for (const auto& [value, number] : numbers) {
    EXPECT_EQ(value->Number(), number);
    EXPECT_FALSE(value->IsText());
  }
  EXPECT_EQ(s.FixedPlayColor, QString::number(RGB(250, 150, 150)));
  // The loop ends at slot 79 on purpose: the list's own paths are emptied, while the path in slot
  // 80 must survive, as the next check shows.
  for (int i = 0; i < 80; ++i) EXPECT_TRUE(s.SkinPaths[i].isEmpty()) << "slot " << i;
  EXPECT_EQ(s.SkinPaths[80], before.SkinPaths[80]);
  EXPECT_EQ(s.SkinListTexts, before.SkinListTexts);
  ASSERT_TRUE(s.SkinDisplayModeCopy.has_value());
  EXPECT_EQ(s.SkinDisplayModeCopy->Number(), before.SkinDisplayModeCopy->Number());
}
