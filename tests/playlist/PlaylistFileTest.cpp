/*
 * Checks how playlist text becomes entries and how a playlist goes back to disk. The tests work in
 * layers: choosing a dialect from a file name, parsing lines already split, reading and writing
 * real files, and swapping the entries held in a PlaylistState. File tests put raw bytes in a
 * temporary folder or let WritePlaylistFile produce them, then compare flattened targets and
 * names, or the exact bytes. Parsing keeps a relative line as it stands, while reading from disk
 * places it under the playlist's own folder, so expected values differ between the two layers.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/Module1.h"
#include "platform/ProgramFolder.h"
#include "playlist/PlaylistFile.h"
#include "support/TestSupport.h"

namespace {
// Flattening the entries lets one comparison check count, order and text together, and a failure
// prints both whole lists.
QStringList Targets(const PlaylistFileContent& c) {
  QStringList t;
  for (const PlaylistFile& e : c.entries) t.append(e.target);
  return t;
}
QStringList Names(const PlaylistFileContent& c) {
  QStringList n;
  for (const PlaylistFile& e : c.entries) n.append(e.name);
  return n;
}

// Googletest builds a new fixture for each test, so every test starts with its own temporary
// folder and a default PlaylistState. The folder goes away with the fixture.
class PlaylistFileOnDisk : public testing::Test {
 protected:
  // Returns the full path so that a call can be nested straight into ReadPlaylistFile. A string
  // literal passed here is cut at its first NUL, because QByteArray takes its length from the
  // terminator.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    WriteFileBytes(path, bytes);
    return path;
  }
  // Raw bytes, with no text conversion, so that "\r\n" and percent-encoding can be checked
  // exactly.
  static QByteArray Bytes(const QString& path) { return ReadFileBytes(path); }
  // What a target written into a playlist in `dir` reads back as: a relative one (here, one that
  // starts with a byte-order mark) is taken against the playlist's folder.
  QString Located(const QString& target) const {
    // A target such as U+FEFF followed by "/m/b.mp3" does not begin with a slash, so it counts as
    // relative and is expected below the folder, after the mark. Anything with "://" is a URL and
    // is left as it is.
    if (target.startsWith(QLatin1Char('/')) || target.contains(QStringLiteral("://")))
      return target;
    return QDir::cleanPath(dir.path() + QLatin1Char('/') + target);
  }
  QStringList Located(const QStringList& targets) const {
    QStringList located;
    for (const QString& t : targets) located.append(Located(t));
    return located;
  }
  // Sets only the paths and the count. Names stay empty, and slots past the new list keep what
  // they held, so filling again with a shorter list would leave old paths behind. There is no
  // bounds check: the list has to fit the array.
  void Fill(const QStringList& targets) {
    for (int i = 0; i < targets.size(); ++i) playlist.PlaylistPaths[i] = targets[i];
    playlist.PlaylistCount = static_cast<int>(targets.size());
  }
  QTemporaryDir dir;
  PlaylistState playlist;
};

// The test is on the last three letters alone, without a dot: "listpla" and a bare "pla" count as
// Pla. Any other ending, upper or mixed case included, falls back to M3u, as does an empty name.
TEST(PlaylistDialect, IsPlaExactlyWhenTheNameEndsInLowerCasePla) {
  const std::pair<const char*, PlaylistDialect> cases[] = {
      {"/music/list.pla", PlaylistDialect::Pla}, {"/music/LIST.PLA", PlaylistDialect::M3u},
      {"/music/list.Pla", PlaylistDialect::M3u}, {"/music/list.m3u", PlaylistDialect::M3u},
      {"/music/listpla", PlaylistDialect::Pla},  {"pla", PlaylistDialect::Pla},
      {"/music/list", PlaylistDialect::M3u},     {"", PlaylistDialect::M3u},
  };
  for (const auto& [path, dialect] : cases)
    EXPECT_EQ(DialectForChosenFile(QString::fromUtf8(path)), dialect) << path;
}

// In M3u the two hash lines vanish and one entry is left. The other dialects have no directives,
// so the same three lines give three entries, and a hash line without a slash is named by its
// whole text.
TEST(PlaylistLines, HashLinesAreDirectivesOnlyInM3u) {
  const QStringList lines = {QStringLiteral("#EXTM3U"), QStringLiteral("#EXTINF:200,Song"),
                             QStringLiteral("/music/song.mp3")};
  const PlaylistFileContent m3u = ParsePlaylistLines(lines, PlaylistDialect::M3u);
  EXPECT_EQ(Targets(m3u), QStringList{QStringLiteral("/music/song.mp3")});
  EXPECT_EQ(Names(m3u), QStringList{QStringLiteral("song.mp3")});
  for (PlaylistDialect d : {PlaylistDialect::Pla, PlaylistDialect::CommandLine}) {
    const PlaylistFileContent all = ParsePlaylistLines(lines, d);
    EXPECT_EQ(Targets(all), lines);
    EXPECT_EQ(Names(all),
              (QStringList{QStringLiteral("#EXTM3U"), QStringLiteral("#EXTINF:200,Song"),
                           QStringLiteral("song.mp3")}));
  }
}

// Nothing is trimmed or resolved at this layer: the padded line keeps its spaces in both target
// and name, and "relative/song.ogg" gets no folder.
TEST(PlaylistLines, TargetsAreKeptAsReadAndNamedAfterTheLastSeparator) {
  struct Case {
    QString line;
    QString name;
  };
  const Case cases[] = {
      {QStringLiteral("/music/a b/song.mp3"), QStringLiteral("song.mp3")},
      {QStringLiteral("wmpcd://0/05"), QStringLiteral("wmpcd://0/05")},
      {QStringLiteral("https://radio.example/live/stream"),
       QStringLiteral("https://radio.example/live/stream")},
      {QStringLiteral("relative/song.ogg"), QStringLiteral("song.ogg")},
      {QStringLiteral("song.ogg"), QStringLiteral("song.ogg")},
      {QStringLiteral("  padded.mp3 "), QStringLiteral("  padded.mp3 ")},
      // No name after the separator: listed under the whole line, so the list stays in step.
      {QStringLiteral("/music/album/"), QStringLiteral("/music/album/")},
      {QStringLiteral("/"), QStringLiteral("/")},
  };
  for (const Case& c : cases) {
    const PlaylistFileContent content = ParsePlaylistLines({c.line}, PlaylistDialect::Pla);
    // Stops before entries[0] is touched if the line gave no entry.
    ASSERT_EQ(content.entries.size(), 1) << c.line.toStdString();
    EXPECT_EQ(content.entries[0].target, c.line);
    EXPECT_EQ(content.entries[0].name, c.name) << c.line.toStdString();
  }
}

// Blank lines come first, last and doubled here, so six lines have to shrink to two entries
// without leaving gaps.
TEST(PlaylistLines, BlankLinesTakeNoSlotInAnyDialect) {
  const QStringList lines = {QString(), QStringLiteral("/a/1.mp3"), QString(),
                             QString(), QStringLiteral("/a/2.mp3"), QString()};
  for (PlaylistDialect d :
       {PlaylistDialect::Pla, PlaylistDialect::M3u, PlaylistDialect::CommandLine})
    EXPECT_EQ(Targets(ParsePlaylistLines(lines, d)),
              (QStringList{QStringLiteral("/a/1.mp3"), QStringLiteral("/a/2.mp3")}));
}

// The limit counts entries, not lines. The 60 pairs make 120 lines: M3u skips the 60 directives,
// keeps 50 entries and leaves out 10. The first 100 lines hold exactly 50 entries, so nothing is
// left out there. Pla takes all 120 lines as entries and leaves out 70.
TEST(PlaylistLines, MoreThanFiftyEntriesKeepTheFirstFiftyAndCountTheRest) {
  QStringList lines;
  for (int i = 0; i < 60; ++i) {
    lines.append(QStringLiteral("#EXTINF:1,x"));
    lines.append(QStringLiteral("/a/%1.mp3").arg(i));
  }
  const PlaylistFileContent m3u = ParsePlaylistLines(lines, PlaylistDialect::M3u);
  ASSERT_EQ(m3u.entries.size(), 50);
  EXPECT_EQ(m3u.entries.last().target, QStringLiteral("/a/49.mp3"));
  EXPECT_EQ(m3u.entriesLeftOut, 10);
  EXPECT_EQ(ParsePlaylistLines(lines.mid(0, 100), PlaylistDialect::M3u).entriesLeftOut, 0);
  EXPECT_EQ(ParsePlaylistLines(lines, PlaylistDialect::Pla).entriesLeftOut, 70);
}

// CR LF, a lone CR and a lone LF each end one line, and the last entry has no line end at all but
// must still be read.
TEST_F(PlaylistFileOnDisk, ReadsEveryLineEnd) {
  const QString path =
      Write(QStringLiteral("mixed.pla"), "/a/1.mp3\r\n/a/2.mp3\r/a/3.mp3\n/a/4.mp3");
  const std::optional<PlaylistFileContent> content = ReadPlaylistFile(path, PlaylistDialect::Pla);
  ASSERT_TRUE(content);
  EXPECT_EQ(Targets(*content),
            (QStringList{QStringLiteral("/a/1.mp3"), QStringLiteral("/a/2.mp3"),
                         QStringLiteral("/a/3.mp3"), QStringLiteral("/a/4.mp3")}));
}

// The mark has to go before the hash test, or "#EXTM3U" would turn into an entry. On a later line
// it belongs to the text, so "/a/2.mp3" behind a mark no longer starts with a slash and lands
// under the playlist's folder.
TEST_F(PlaylistFileOnDisk, AByteOrderMarkIsNoPartOfTheFirstLineButOfAnyOther) {
  const QString m3u = Write(QStringLiteral("bom.m3u"),
                            "\xef\xbb\xbf#EXTM3U\r\n/a/1.mp3\r\n\xef\xbb\xbf/a/2.mp3\r\n");
  EXPECT_EQ(Targets(ReadPlaylistFile(m3u, PlaylistDialect::M3u).value()),
            (QStringList{QStringLiteral("/a/1.mp3"),
                         Located(QChar(0xFEFF) + QStringLiteral("/a/2.mp3"))}));
  const QString pla = Write(QStringLiteral("bom.pla"), "\xef\xbb\xbf/a/0.mp3\r\n");
  EXPECT_EQ(Targets(ReadPlaylistFile(pla, PlaylistDialect::Pla).value()),
            QStringList{QStringLiteral("/a/0.mp3")});
}

// No value means the file could not be read, which callers can tell apart from a playlist with
// zero entries. /dev/zero never ends, so a reader that waited for the end of the file would hang
// here.
TEST_F(PlaylistFileOnDisk, WhatCannotBeReadAsAFileGivesNothing) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pla")));
  const QString cases[] = {QString(), dir.filePath(QStringLiteral("missing.pla")),
                           dir.filePath(QStringLiteral("folder.pla")), QStringLiteral("/dev/zero")};
  for (const QString& path : cases)
    EXPECT_FALSE(ReadPlaylistFile(path, PlaylistDialect::Pla)) << path.toStdString();
  // An empty file is a playlist without entries.
  const std::optional<PlaylistFileContent> empty =
      ReadPlaylistFile(Write(QStringLiteral("empty.pla"), ""), PlaylistDialect::Pla);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->entries.isEmpty());
}

// Each kind is made at the same path and tried in all three dialects, since the refusal must not
// depend on how the lines would be parsed.
TEST_F(PlaylistFileOnDisk, ASpecialOrOversizedFileIsNoPlaylist) {
  const QString path = dir.filePath(QStringLiteral("special.m3u"));
  for (const SpecialFileCase& c : kSpecialFiles) {
    SCOPED_TRACE(c.name);
    MakeSpecialFile(c.kind, path);
    for (PlaylistDialect d :
         {PlaylistDialect::Pla, PlaylistDialect::M3u, PlaylistDialect::CommandLine})
      EXPECT_FALSE(ReadPlaylistFile(path, d));
  }
}

// The file is 64 MiB of zero bytes without a line break. Read as text it would be one huge line,
// so the size has to rule it out.
TEST_F(PlaylistFileOnDisk, AFileFarTooBigForAPlaylistIsNotRead) {
  const QString path = dir.filePath(QStringLiteral("movie.m3u"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_TRUE(f.resize(64LL * 1024 * 1024));  // sparse: no real disk use
  f.close();
  EXPECT_FALSE(ReadPlaylistFile(path, PlaylistDialect::M3u));
}

// Slots 0 to 2 are filled, slot 3 is empty and slot 4 holds a path that must not appear. The
// writer is given no dialect, so the hash entry goes out as plain text.
TEST_F(PlaylistFileOnDisk, WritesEachTargetWithCrLfUpToTheFirstEmptySlot) {
  Fill({QStringLiteral("/a/1.mp3"), QStringLiteral("wmpcd://0/05"),
        QStringLiteral("#not a comment")});
  playlist.PlaylistPaths[4] = QStringLiteral("/beyond/the/gap.mp3");
  const QString path = dir.filePath(QStringLiteral("out.m3u"));
  ASSERT_TRUE(WritePlaylistFile(path, playlist));
  EXPECT_EQ(Bytes(path), QByteArray("/a/1.mp3\r\nwmpcd://0/05\r\n#not a comment\r\n"));
}

// With all 50 slots in use no empty one stops the writer early. Counting line ends also shows that
// the last entry gets its own.
TEST_F(PlaylistFileOnDisk, AFullListWritesFiftyLines) {
  QStringList targets;
  for (int i = 0; i < 50; ++i) targets.append(QStringLiteral("/a/%1.mp3").arg(i));
  Fill(targets);
  const QString path = dir.filePath(QStringLiteral("full.pla"));
  ASSERT_TRUE(WritePlaylistFile(path, playlist));
  EXPECT_EQ(Bytes(path).count("\r\n"), 50);
}

// Writing an empty list is a success and leaves a file of zero bytes, not the old entries.
TEST_F(PlaylistFileOnDisk, AnEmptyPlaylistEmptiesAnExistingFile) {
  const QString path = Write(QStringLiteral("old.pla"), "/old/1.mp3\r\n");
  ASSERT_TRUE(WritePlaylistFile(path, playlist));
  EXPECT_EQ(Bytes(path), QByteArray());
}

// Three ways to fail: no path, a parent folder that does not exist and is not created, and a path
// already taken by a folder, which must still be a folder afterwards.
TEST_F(PlaylistFileOnDisk, AFailedWriteKeepsTheEarlierContent) {
  Fill({QStringLiteral("/a/1.mp3")});
  EXPECT_FALSE(WritePlaylistFile(QString(), playlist));
  EXPECT_FALSE(WritePlaylistFile(dir.filePath(QStringLiteral("no/such/folder.pla")), playlist));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.pla")));
  EXPECT_FALSE(WritePlaylistFile(dir.filePath(QStringLiteral("taken.pla")), playlist));
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("taken.pla"))).isDir());
}

// The relative entry is written as it stands and gains the playlist's folder on reading. Accented
// letters check that both directions use the same text encoding.
TEST_F(PlaylistFileOnDisk, WrittenListsReadBackUnchangedButForRelativeEntries) {
  const QStringList targets = {QStringLiteral("/música/çà/ü.mp3"), QStringLiteral("/a/#1.mp3"),
                               QStringLiteral("relative.wav")};
  Fill(targets);
  const QString path = dir.filePath(QStringLiteral("round.pla"));
  ASSERT_TRUE(WritePlaylistFile(path, playlist));
  const std::optional<PlaylistFileContent> content = ReadPlaylistFile(path, PlaylistDialect::Pla);
  ASSERT_TRUE(content);
  EXPECT_EQ(Targets(*content),
            (QStringList{targets[0], targets[1], dir.filePath(QStringLiteral("relative.wav"))}));
}

// Each of these lists would change if written as bare lines: a break would split an entry in two,
// a leading mark would be dropped as the file's own, and a mark before a hash would then leave an
// M3u directive. A lone mark would become a blank line and lose its slot.
TEST_F(PlaylistFileOnDisk, ListsThatNoPlainLineCanHoldReadBackUnchangedInEveryDialect) {
  const QChar bom(0xFEFF);
  const struct {
    const char* name;
    QStringList targets;
  } cases[] = {
      {"line feed in a name", {QStringLiteral("/m/odd\nname.wav"), QStringLiteral("/m/b.wav")}},
      {"carriage return, CR LF and a trailing break",
       {QStringLiteral("/m/a\rb.wav"), QStringLiteral("/m/c\r\nd.wav"), QStringLiteral("/m/e\n")}},
      {"break and characters a URL must encode", {QStringLiteral("/m/%41 ?#\n\x01ü.wav")}},
      {"first entry starts with a byte-order mark", {bom + QStringLiteral("/m/a.mp3")}},
      {"a later entry starts with one",
       {QStringLiteral("/m/a.mp3"), bom + QStringLiteral("/m/b.mp3")}},
      {"a mark before a hash, first",
       {bom + QStringLiteral("#EXTM3U"), QStringLiteral("/m/a.mp3")}},
      {"a lone mark", {QString(bom), QString(bom) + bom}},
      {"file URLs stay URLs",
       {QStringLiteral("file:///m/a%20b.mp3"), QStringLiteral("file:///m/a%00%0A")}},
      // A file gone since the save must not become what its backslashes read as slashes: here the
      // root folder, and a file beside the playlist.
      {"backslashes in a name",
       {QStringLiteral("/\\\\\\"), dir.path() + QStringLiteral("\\here.wav")}},
      // As read from a file: a byte that is no UTF-8 (0xE9) stands in as U+DCE9.
      {"a byte that is no UTF-8 beside a backslash",
       {QStringLiteral("/m/") + QChar(0xDCE9) + QStringLiteral("\\x.wav")}},
      {"a NUL beside a backslash",
       {QStringLiteral("/m/a\\b") + QChar(u'\0') + QStringLiteral("c.wav")}},
  };
  // The file has to exist for the backslash case to bite: the reader accepts backslashes as
  // slashes when that finds a file, so a bare line would come back as this one.
  WriteFileBytes(dir.filePath(QStringLiteral("here.wav")), "RIFF");
  for (const auto& c : cases) {
    for (PlaylistDialect d :
         {PlaylistDialect::Pla, PlaylistDialect::M3u, PlaylistDialect::CommandLine}) {
      SCOPED_TRACE(testing::Message() << c.name << ", dialect " << static_cast<int>(d));
      playlist = PlaylistState{};
      QList<PlaylistFile> entries;
      // The name comes first in the braces, then the target. It is derived by the same rule the
      // reader is expected to follow, so names can be compared after the round trip.
      for (const QString& t : c.targets) entries.append({NameAfterLastSeparator(t), t});
      ReplacePlaylistEntries(playlist, entries);
      // The name has no extension because the dialect is passed to the reader directly, and the
      // same written bytes must work in all three.
      const QString path = dir.filePath(QStringLiteral("round"));
      ASSERT_TRUE(WritePlaylistFile(path, playlist));
      // A raw break inside an entry would raise this count: "/m/c\r\nd.wav" written plainly would
      // add a fourth line end to its list of three.
      EXPECT_EQ(Bytes(path).count("\r\n"), c.targets.size()) << "one line per entry";
      const std::optional<PlaylistFileContent> content = ReadPlaylistFile(path, d);
      ASSERT_TRUE(content);
      EXPECT_EQ(Targets(*content), Located(c.targets));
      QStringList names;
      for (const PlaylistFile& e : entries) names.append(e.name);
      EXPECT_EQ(Names(*content), names);
    }
  }
}

// Slashes stay, while the space, line feed and backslash become %20, %0A and %5C. The reader turns
// such a line back into a path, yet a target that was a file URL to begin with stays a URL.
TEST_F(PlaylistFileOnDisk, APathWithALineBreakOrABackslashIsWrittenAsAPercentEncodedFileUrl) {
  Fill({QStringLiteral("/m/a b\nc.wav")});
  const QString path = dir.filePath(QStringLiteral("out.pla"));
  ASSERT_TRUE(WritePlaylistFile(path, playlist));
  EXPECT_EQ(Bytes(path), QByteArray("file:///m/a%20b%0Ac.wav\r\n"));
  Fill({QStringLiteral("/m/a\\b.wav")});
  ASSERT_TRUE(WritePlaylistFile(path, playlist));
  EXPECT_EQ(Bytes(path), QByteArray("file:///m/a%5Cb.wav\r\n"));
}

// The old list fills 51 paths and 52 names, past the 50 usable slots, so leftovers anywhere would
// show. The playing position and shuffle record are left alone: PlaylistNext stays 5 although only
// two entries remain.
TEST(PlaylistReplace, PutsTheEntriesInPlaceOfTheWholeList) {
  PlaylistState playlist;
  for (int i = 0; i < 51; ++i) playlist.PlaylistPaths[i] = QStringLiteral("/old/%1").arg(i);
  for (int i = 0; i < 52; ++i) playlist.PlaylistNames[i] = QStringLiteral("old%1").arg(i);
  playlist.PlaylistCount = 50;
  playlist.PlaylistNext = 5;
  playlist.PlaylistCurrent = 4;
  playlist.ShufflePlayed[0] = 3;

  ReplacePlaylistEntries(playlist, {{QStringLiteral("a"), QStringLiteral("/n/a")},
                                    {QStringLiteral("b"), QStringLiteral("/n/b")}});
  EXPECT_EQ(playlist.PlaylistCount, 2);
  EXPECT_EQ(playlist.PlaylistPaths[1], QStringLiteral("/n/b"));
  EXPECT_EQ(playlist.PlaylistNames[1], QStringLiteral("b"));
  for (int i = 2; i < 51; ++i) EXPECT_TRUE(playlist.PlaylistPaths[i].isEmpty()) << i;
  for (int i = 2; i < 52; ++i) EXPECT_TRUE(playlist.PlaylistNames[i].isEmpty()) << i;
  EXPECT_EQ(playlist.PlaylistNext, 5);
  EXPECT_EQ(playlist.PlaylistCurrent, 4);
  EXPECT_EQ(playlist.ShufflePlayed[0], 3);
}

// Of 70 entries the first 50 are kept, in slots 0 to 49. Slot 50 stays empty in both arrays, so a
// full list still has an empty slot behind it.
TEST(PlaylistReplace, NeverWritesBeyondTheArrays) {
  PlaylistState playlist;
  QList<PlaylistFile> many;
  for (int i = 0; i < 70; ++i)
    many.append({QStringLiteral("n%1").arg(i), QStringLiteral("/t/%1").arg(i)});
  ReplacePlaylistEntries(playlist, many);
  EXPECT_EQ(playlist.PlaylistCount, 50);
  EXPECT_EQ(playlist.PlaylistPaths[49], QStringLiteral("/t/49"));
  EXPECT_TRUE(playlist.PlaylistPaths[50].isEmpty());
  EXPECT_TRUE(playlist.PlaylistNames[50].isEmpty());
}
}  // namespace

namespace {
// A playlist in a folder of its own, read from a working folder elsewhere: every relative entry
// names a file beside the playlist, whatever the slashes.
TEST(PlaylistFileEntries, RelativeEntriesAreTakenAgainstThePlaylistsFolder) {
  // The playlist sits one level down, in "lists", so that "../up.wav" has a real file to reach
  // outside the playlist's folder.
  QTemporaryDir root;
  const QString lists = QDir(root.path()).filePath(QStringLiteral("lists"));
  ASSERT_TRUE(QDir().mkpath(QDir(lists).filePath(QStringLiteral("sub dir"))));
  for (const QString& f :
       {lists + QStringLiteral("/a_tone.wav"), lists + QStringLiteral("/sub dir/rel one.wav"),
        root.path() + QStringLiteral("/up.wav"), lists + QStringLiteral("/odd\\name.wav")})
    WriteFileBytes(f, "RIFF");
  // If both folders were the same, resolving against the working folder would give the right
  // answers by accident.
  ASSERT_NE(QDir::currentPath(), lists);

  struct Case {
    QString line;
    QString target;
    QString name;
  };
  const QString a = lists + QStringLiteral("/a_tone.wav");
  const QString rel = lists + QStringLiteral("/sub dir/rel one.wav");
  // A backslash is read as a slash where that leads to an existing file: "sub dir\rel one.wav"
  // does, "gone\x.wav" does not and stays one name. URLs and the drive-letter path are never put
  // under the playlist's folder.
  const QList<Case> cases = {
      {QStringLiteral("a_tone.wav"), a, QStringLiteral("a_tone.wav")},
      {QStringLiteral("./a_tone.wav"), a, QStringLiteral("a_tone.wav")},
      {QStringLiteral("sub dir/../a_tone.wav"), a, QStringLiteral("a_tone.wav")},
      {QStringLiteral("../up.wav"), root.path() + QStringLiteral("/up.wav"),
       QStringLiteral("up.wav")},
      {QStringLiteral("sub dir/rel one.wav"), rel, QStringLiteral("rel one.wav")},
      {QStringLiteral("sub dir\\rel one.wav"), rel,
       QStringLiteral("rel one.wav")},  // written on another system
      {QStringLiteral(".\\sub dir\\rel one.wav"), rel, QStringLiteral("rel one.wav")},
      {root.path() + QStringLiteral("\\lists\\a_tone.wav"), a,
       QStringLiteral("a_tone.wav")},  // absolute, with backslashes
      {QStringLiteral("odd\\name.wav"), lists + QStringLiteral("/odd\\name.wav"),
       QStringLiteral("odd\\name.wav")},  // a file of that very name
      {QStringLiteral("gone\\x.wav"), lists + QStringLiteral("/gone\\x.wav"),
       QStringLiteral("gone\\x.wav")},  // nothing either way: as written
      {a, a, QStringLiteral("a_tone.wav")},
      {QStringLiteral("/nowhere/b.mp3"), QStringLiteral("/nowhere/b.mp3"), QStringLiteral("b.mp3")},
      {QStringLiteral("http://example.invalid/live.mp3"),
       QStringLiteral("http://example.invalid/live.mp3"),
       QStringLiteral("http://example.invalid/live.mp3")},
      {QStringLiteral("file:///music/a.mp3"), QStringLiteral("file:///music/a.mp3"),
       QStringLiteral("file:///music/a.mp3")},
      {QStringLiteral("wmpcd://0/05"), QStringLiteral("wmpcd://0/05"),
       QStringLiteral("wmpcd://0/05")},
      {QStringLiteral("C:\\Music\\song.mp3"), QStringLiteral("C:\\Music\\song.mp3"),
       QStringLiteral("C:\\Music\\song.mp3")},
      {QStringLiteral(":x.wav"), lists + QStringLiteral("/:x.wav"),
       QStringLiteral(":x.wav")},  // a leading colon is a file name, never a Qt resource
      {QStringLiteral(":/fixture/resource.txt"), lists + QStringLiteral("/:/fixture/resource.txt"),
       QStringLiteral("resource.txt")},
  };
  QByteArray file;
  for (const Case& c : cases) file += c.line.toUtf8() + "\r\n";
  // The same bytes are read under both names, as M3u and as Pla. No line begins with a hash, so
  // the two dialects must agree on every entry.
  for (const char* name : {"list.m3u", "list.pla"}) {
    SCOPED_TRACE(name);
    const QString path = QDir(lists).filePath(QString::fromUtf8(name));
    WriteFileBytes(path, file);
    const std::optional<PlaylistFileContent> content =
        ReadPlaylistFile(path, DialectForChosenFile(path));
    ASSERT_TRUE(content);
    // The sizes must match before the loop, which indexes both lists with the same number.
    ASSERT_EQ(content->entries.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].line.toStdString());
      EXPECT_EQ(content->entries[i].target, cases[i].target);
      EXPECT_EQ(content->entries[i].name, cases[i].name);
    }
  }

  // A playlist named from the working folder with a leading colon: its folder is that folder.
  WriteFileBytes(lists + QStringLiteral("/:list.m3u"), "a_tone.wav\r\n");
  // The working folder belongs to the whole process. It is put back before the result is asserted,
  // so a failed read cannot leave later tests inside a temporary folder that is about to be
  // deleted.
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(lists));
  // Qt takes a path with a leading colon for a built-in resource, so the reader has to treat this
  // name as a plain file for both opening it and finding its folder.
  const std::optional<PlaylistFileContent> colon =
      ReadPlaylistFile(QStringLiteral(":list.m3u"), PlaylistDialect::M3u);
  QDir::setCurrent(previous);
  ASSERT_TRUE(colon);
  EXPECT_EQ(Targets(*colon), QStringList{a});
}
}  // namespace
