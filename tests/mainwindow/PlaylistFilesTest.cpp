/*
 * Drives saving, loading and command-line start of playlists in the main window, and checks the
 * outcome in the files on disk, the list widget, the playlist state and the URLs handed to the
 * engine. A test queues its dialog replies first and then calls Command17_Click to save or
 * Command18_Click to load; the runner installed in SetUp records the request and gives the reply
 * back. Command-line playlists go in through LoadForm and meet no dialog. Loading starts nothing
 * by itself, so tests about playback call Tick afterwards and read engine.urlsSet.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "dialogs/ClsComDlg.h"
#include "platform/Controls.h"
#include "platform/Widgets.h"
#include "playlist/Playlist.h"
#include "support/Form1Fixture.h"

namespace {
// Compared whole with the captured message texts, so the spelling here has to match the program's
// letter for letter.
const QString kFull = QStringLiteral("Maximun files possible is 50");
const QString kFirstRun = QStringLiteral("Application is starting for the first time.");

// The main window with its playlist dialogs answered by the test: each dialog takes the next
// queued reply (nullopt = the user cancelled).
class PlaylistFilesTest : public Form1Test {
 protected:
  void SetUp() override {
    // The lambda keeps a pointer to this fixture and reads its members at the time of the call, so
    // replies may be queued after SetUp. An empty queue counts as a cancel.
    SetFileDialogRunner([this](const FileDialogRequest& r) -> std::optional<QString> {
      requests.append(r);
      return replies.isEmpty() ? std::nullopt : replies.takeFirst();
    });
  }
  void TearDown() override {
    // The runner goes first because it points into this fixture, which is destroyed soon after.
    SetFileDialogRunner({});
    Form1Test::TearDown();
  }

  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    WriteFileBytes(path, bytes);
    return path;
  }
  static QByteArray Bytes(const QString& path) { return ReadFileBytes(path); }

  // Puts entries into the list as the playlist commands would.
  void Enter(const QStringList& targets) {
    // State and widget are filled in the same pass, so an entry has the same index in both. A
    // failed ASSERT leaves only this helper; the calling test runs on.
    for (const QString& t : targets) {
      ASSERT_EQ(AddPlaylistEntry(State().playlist, {NameAfter(t), t}), AddOutcome::Added);
      form->List1->addItem(NameAfter(t));
    }
  }
  static QString NameAfter(const QString& t) { return t.mid(t.lastIndexOf(QLatin1Char('/')) + 1); }

  QStringList Items() const {
    QStringList texts;
    for (int i = 0; i < form->List1->count(); ++i) texts.append(form->List1->item(i)->text());
    return texts;
  }
  QStringList Paths() const {
    QStringList paths;
    // Stops at PlaylistCount, so text left behind in later slots does not show up here;
    // ExpectConsistent looks at the slot after the last entry.
    for (int i = 0; i < State().playlist.PlaylistCount; ++i)
      paths.append(State().playlist.PlaylistPaths[i]);
    return paths;
  }
  // The playlist's invariants: one list item per entry, no gaps, an empty slot behind the last.
  void ExpectConsistent() const {
    EXPECT_EQ(form->List1->count(), State().playlist.PlaylistCount);
    for (int i = 0; i < State().playlist.PlaylistCount; ++i) {
      EXPECT_FALSE(State().playlist.PlaylistPaths[i].isEmpty()) << i;
      EXPECT_EQ(form->List1->item(i)->text(), State().playlist.PlaylistNames[i]) << i;
    }
    // With a full list of 50 this reads index 50, so the array needs one slot more than the number
    // of entries it can hold.
    EXPECT_TRUE(State().playlist.PlaylistPaths[State().playlist.PlaylistCount].isEmpty());
  }

  QList<std::optional<QString>> replies;
  QList<FileDialogRequest> requests;
  QTemporaryDir dir;
};

TEST_F(PlaylistFilesTest, SaveAsksWithItsTitleFilterAndTheProgramFolder) {
  LoadForm();
  // No reply is queued: the dialog is cancelled and just the recorded request is examined.
  form->Command17_Click();
  ASSERT_EQ(requests.size(), 1);
  const FileDialogRequest& r = requests[0];
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.owner, form->Widget());
  EXPECT_EQ(r.title, QStringLiteral(" Save Playlist "));
  EXPECT_EQ(r.initialFolder, TestHome() + QStringLiteral("/"));
  EXPECT_EQ(r.flags, 0);
  EXPECT_EQ(r.filters, (QList<FileFilterPair>{
                           {QStringLiteral("Playlist Files (*.pla)"), QStringLiteral("*.pla")},
                           {QStringLiteral("Playlist Files(*.m3u)"), QStringLiteral("*.m3u")}}));
}

TEST_F(PlaylistFilesTest, LoadAsksWithItsTitleFilterAndTheProgramFolder) {
  LoadForm();
  form->Command18_Click();
  ASSERT_EQ(requests.size(), 1);
  const FileDialogRequest& r = requests[0];
  EXPECT_FALSE(r.save);
  EXPECT_EQ(r.owner, form->Widget());
  EXPECT_EQ(r.title, QStringLiteral(" Open Playlist "));
  EXPECT_EQ(r.initialFolder, TestHome() + QStringLiteral("/"));
  EXPECT_EQ(r.flags, 0);
  // Labels are compared exactly. The save dialog writes its second label without a space before
  // the bracket and this one has the space, so the two lists cannot share a constant.
  EXPECT_EQ(r.filters, (QList<FileFilterPair>{
                           {QStringLiteral("Playlist Files (*.pla)"), QStringLiteral("*.pla")},
                           {QStringLiteral("Playlist Files (*.m3u)"), QStringLiteral("*.m3u")}}));
}

TEST_F(PlaylistFilesTest, SaveWritesTheTargetsTheSameWhateverTheExtension) {
  LoadForm();
  Enter({QStringLiteral("/music/a.mp3"), QStringLiteral("wmpcd://0/05")});
  // The file is read back under the very name that was chosen, so the bare "list" also proves that
  // no extension is appended.
  for (const char* name : {"list.pla", "list.m3u", "list"}) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    replies = {path};
    form->Command17_Click();
    EXPECT_EQ(Bytes(path), QByteArray("/music/a.mp3\r\nwmpcd://0/05\r\n")) << name;
  }
  EXPECT_TRUE(CapturedTexts().isEmpty());
}

TEST_F(PlaylistFilesTest, SavingAnEmptyPlaylistEmptiesTheChosenFile) {
  LoadForm();
  // The file starts with old contents, so a save that skipped the write for zero entries would
  // leave them behind and fail.
  const QString path = Write(QStringLiteral("old.pla"), "/old/1.mp3\r\n");
  replies = {path};
  form->Command17_Click();
  EXPECT_EQ(Bytes(path), QByteArray());
}

TEST_F(PlaylistFilesTest, ACancelledSaveWritesNothing) {
  LoadForm();
  Enter({QStringLiteral("/music/a.mp3")});
  const QString path = Write(QStringLiteral("keep.pla"), "/old/1.mp3\r\n");
  // Listing the program folder before and after catches a file written there under some default
  // name, which the check on keep.pla would miss.
  const QStringList before = QDir(TestHome()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  form->Command17_Click();  // no reply: cancelled
  EXPECT_EQ(Bytes(path), QByteArray("/old/1.mp3\r\n"));
  EXPECT_EQ(QDir(TestHome()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
  EXPECT_TRUE(CapturedTexts().isEmpty());
}

TEST_F(PlaylistFilesTest, LoadReplacesTheListAndLeavesThePlaceAndWhatPlays) {
  LoadForm();
  SetValue(form->Check2, 1);
  // Four old entries against three new ones: index 3 held /old/4.mp3, so a load that only
  // overwrote the first slots would leave it there.
  Enter({QStringLiteral("/old/1.mp3"), QStringLiteral("/old/2.mp3"), QStringLiteral("/old/3.mp3"),
         QStringLiteral("/old/4.mp3")});
  // These values differ from the starting place of 0, so a load that reset them would be noticed.
  State().playlist.PlaylistNext = 2;
  State().playlist.PlaylistCurrent = 1;
  State().playlist.ShufflePlayed[0] = 1;
  engine.urlsSet.clear();
  replies = {Write(QStringLiteral("new.pla"), "/new/x.mp3\r\n\r\n#hash.mp3\r\n/new/z y.ogg\r\n")};
  form->Command18_Click();

  // "#hash.mp3" is a relative entry of the .pla dialect: it names a file beside the playlist.
  EXPECT_EQ(Paths(),
            (QStringList{QStringLiteral("/new/x.mp3"), dir.filePath(QStringLiteral("#hash.mp3")),
                         QStringLiteral("/new/z y.ogg")}));
  EXPECT_EQ(Items(), (QStringList{QStringLiteral("x.mp3"), QStringLiteral("#hash.mp3"),
                                  QStringLiteral("z y.ogg")}));
  ExpectConsistent();
  EXPECT_TRUE(State().playlist.PlaylistPaths[3].isEmpty());
  EXPECT_EQ(State().playlist.PlaylistNext, 2);
  EXPECT_EQ(State().playlist.PlaylistCurrent, 1);
  EXPECT_EQ(State().playlist.ShufflePlayed[0], 1);
  EXPECT_EQ(Value(form->Check2), 1);
  EXPECT_TRUE(engine.urlsSet.isEmpty());
  EXPECT_TRUE(CapturedTexts().isEmpty());
}

TEST_F(PlaylistFilesTest, AnM3uFileSkipsItsDirectives) {
  LoadForm();
  replies = {
      Write(QStringLiteral("list.m3u"), "#EXTM3U\r\n#EXTINF:200,Song\r\n/music/song.mp3\r\n")};
  form->Command18_Click();
  EXPECT_EQ(Paths(), QStringList{QStringLiteral("/music/song.mp3")});
  EXPECT_EQ(Items(), QStringList{QStringLiteral("song.mp3")});
}

TEST_F(PlaylistFilesTest, TheDialectFollowsTheExactCaseOfTheName) {
  LoadForm();
  const QByteArray bytes = "#EXTM3U\n/music/1.mp3\n";
  // The same bytes give two results. Under LIST.PLA the "#EXTM3U" line is skipped as a directive,
  // leaving one entry; under list.pla it is an entry of its own, completed with the playlist's
  // folder, making two.
  replies = {Write(QStringLiteral("LIST.PLA"), bytes)};
  form->Command18_Click();
  EXPECT_EQ(Paths(), QStringList{QStringLiteral("/music/1.mp3")});
  replies = {Write(QStringLiteral("list.pla"), bytes)};
  form->Command18_Click();
  EXPECT_EQ(Paths(),
            (QStringList{dir.filePath(QStringLiteral("#EXTM3U")), QStringLiteral("/music/1.mp3")}));
  ExpectConsistent();
}

TEST_F(PlaylistFilesTest, ALoadThatCannotReadLeavesTheListWhole) {
  LoadForm();
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pla")));
  // A cancel, a name that does not exist and a folder with a playlist's name. After each one the
  // old entries must still be there, so the list may not be emptied before the file has been read.
  const std::optional<QString> choices[] = {std::nullopt,
                                            dir.filePath(QStringLiteral("missing.pla")),
                                            dir.filePath(QStringLiteral("folder.pla"))};
  Enter({QStringLiteral("/old/1.mp3"), QStringLiteral("/old/2.mp3")});
  for (const std::optional<QString>& choice : choices) {
    replies = {choice};
    form->Command18_Click();
    EXPECT_EQ(Paths(), (QStringList{QStringLiteral("/old/1.mp3"), QStringLiteral("/old/2.mp3")}));
    ExpectConsistent();
  }
  EXPECT_TRUE(CapturedTexts().isEmpty());
}

TEST_F(PlaylistFilesTest, AFileWithMoreThanFiftyEntriesLoadsTheFirstFiftyAndSaysSoOnce) {
  LoadForm();
  QByteArray bytes;
  for (int i = 0; i < 65; ++i) bytes += QStringLiteral("/music/%1.mp3\r\n").arg(i).toUtf8();
  replies = {Write(QStringLiteral("big.pla"), bytes)};
  form->Command18_Click();
  EXPECT_EQ(State().playlist.PlaylistCount, 50);
  EXPECT_EQ(State().playlist.PlaylistPaths[49], QStringLiteral("/music/49.mp3"));
  ExpectConsistent();
  // Fifteen of the 65 entries find no room, yet the message comes once for the load and not once
  // per entry.
  EXPECT_EQ(CapturedTexts(), QStringList{kFull});
}

TEST_F(PlaylistFilesTest, ASavedListLoadsBackTheSame) {
  LoadForm();
  // Covers characters outside ASCII, a CD target and a "#" that is not at the start of its line
  // and so must not be taken for a directive.
  const QStringList targets = {QStringLiteral("/música/ß/1.mp3"), QStringLiteral("wmpcd://0/02"),
                               QStringLiteral("/music/#3.mp3")};
  Enter(targets);
  const QString path = dir.filePath(QStringLiteral("round.pla"));
  replies = {path};
  form->Command17_Click();
  // Comes between saving and loading so that the entries checked below have to come from the file.
  form->Command7_Click();
  replies = {path};
  form->Command18_Click();
  EXPECT_EQ(Paths(), targets);
  // Enter had named the CD entry "02"; after loading it shows its full target, so the load makes
  // its own names.
  EXPECT_EQ(Items(), (QStringList{QStringLiteral("1.mp3"), QStringLiteral("wmpcd://0/02"),
                                  QStringLiteral("#3.mp3")}));
}

TEST_F(PlaylistFilesTest, WithThePlaylistOnTheNextTickStartsFromThePlaceInTheNewList) {
  LoadForm();
  SetValue(form->Check2, 1);
  replies = {Write(QStringLiteral("three.pla"), "/m/0.mp3\r\n/m/1.mp3\r\n/m/2.mp3\r\n")};
  form->Command18_Click();
  Tick();
  EXPECT_EQ(engine.urlsSet, QStringList{QStringLiteral("/m/0.mp3")});
  EXPECT_EQ(form->List1->ListIndex(), 0);
}

TEST_F(PlaylistFilesTest, APlaceBehindTheNewListStartsNothingUnlessRepeatWraps) {
  LoadForm();
  SetValue(form->Check2, 1);
  // Place 5 lies behind the last index, 2. The load keeps it, and the ticks find no entry there.
  State().playlist.PlaylistNext = 5;
  replies = {Write(QStringLiteral("three.pla"), "/m/0.mp3\r\n/m/1.mp3\r\n/m/2.mp3\r\n")};
  form->Command18_Click();
  Tick(3);
  EXPECT_TRUE(engine.urlsSet.isEmpty());
  SetValue(form->Check1, 1);
  // Two ticks are needed: the first only puts the place back to 0, the second starts entry 0.
  Tick(2);
  EXPECT_EQ(engine.urlsSet, QStringList{QStringLiteral("/m/0.mp3")});
}

TEST_F(PlaylistFilesTest, ACommandLinePlaylistLoadsAndStartsOnTheFirstTick) {
  // The last line has no line end and still counts, while the blank one is dropped, which gives
  // three entries.
  const QString path =
      Write(QStringLiteral("list.pla"), "/m/first.mp3\r\n#second.mp3\r\n\r\n/m/third.mp3");
  LoadForm({path});
  EXPECT_TRUE(CapturedTexts().isEmpty());
  // The test never sets Check2: a playlist on the command line switches the playlist on by itself.
  EXPECT_EQ(Value(form->Check2), 1);
  EXPECT_TRUE(form->List1->isEnabled());
  EXPECT_EQ(Items(), (QStringList{QStringLiteral("first.mp3"), QStringLiteral("#second.mp3"),
                                  QStringLiteral("third.mp3")}));
  EXPECT_EQ(State().playlist.PlaylistCount, 3);
  ExpectConsistent();
  EXPECT_TRUE(engine.urlsSet.isEmpty());  // the load itself starts nothing
  Tick();
  EXPECT_EQ(engine.urlsSet, QStringList{QStringLiteral("/m/first.mp3")});
  EXPECT_EQ(form->List1->ListIndex(), 0);
}

TEST_F(PlaylistFilesTest, AMissingCommandLinePlaylistIsNamedInItsOwnMessage) {
  const QString missing = dir.filePath(QStringLiteral("missing.pla"));
  LoadForm({missing});
  // A missing file chosen in the load dialog stays silent, whereas the command line reports it
  // with its full path.
  EXPECT_EQ(CapturedTexts(), QStringList{QStringLiteral("The file ") + missing +
                                         QStringLiteral(" could not be found.")});
  EXPECT_EQ(State().playlist.PlaylistCount, 0);
  ExpectConsistent();
}

// The playlist's own folder, not the working one, completes its relative entries; one written with
// backslashes on another system plays too.
TEST_F(PlaylistFilesTest, RelativeEntriesPlayFromThePlaylistsFolder) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub dir")));
  WriteWav(dir.filePath(QStringLiteral("a_tone.wav")), 0.1);
  WriteWav(dir.filePath(QStringLiteral("sub dir/rel one.wav")), 0.1);
  const QString list =
      Write(QStringLiteral("rel.m3u"), "#EXTM3U\r\na_tone.wav\r\nsub dir\\rel one.wav\r\n");
  // If both folders were the same, entries completed from the working folder would pass too and
  // the test would prove nothing.
  ASSERT_NE(QDir::currentPath(), dir.path());
  LoadForm({list});
  EXPECT_EQ(Items(), (QStringList{QStringLiteral("a_tone.wav"), QStringLiteral("rel one.wav")}));
  EXPECT_EQ(Paths(), (QStringList{dir.filePath(QStringLiteral("a_tone.wav")),
                                  dir.filePath(QStringLiteral("sub dir/rel one.wav"))}));
  Tick();
  EXPECT_EQ(engine.urlsSet, QStringList{dir.filePath(QStringLiteral("a_tone.wav"))});
}

TEST_F(PlaylistFilesTest, ACommandLinePlaylistThatCannotBeReadEndsTheLoadWithTheFirstRunMessage) {
  // A pipe has a name but no end: the reader refuses it rather than wait.
  const QString pipe = dir.filePath(QStringLiteral("pipe.pla"));
  // Must succeed, since without the pipe the load would take the missing-file path and show
  // another message. Opening a pipe for plain reading blocks until a writer appears, so a reader
  // without the refusal would hang here.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  LoadForm({pipe});
  EXPECT_EQ(CapturedTexts(), QStringList{kFirstRun});
  EXPECT_EQ(State().playlist.PlaylistCount, 0);
}

TEST_F(PlaylistFilesTest, ALongCommandLinePlaylistKeepsFiftyEntriesAndSaysSoOnce) {
  QByteArray bytes;
  // 51 is the smallest number that overflows the list of 50.
  for (int i = 0; i < 51; ++i) bytes += QStringLiteral("/music/%1.mp3\n").arg(i).toUtf8();
  LoadForm({Write(QStringLiteral("long.pla"), bytes)});
  EXPECT_EQ(CapturedTexts(), QStringList{kFull});
  EXPECT_EQ(State().playlist.PlaylistCount, 50);
  ExpectConsistent();
  Tick();
  EXPECT_EQ(engine.urlsSet, QStringList{QStringLiteral("/music/0.mp3")});
}
}  // namespace
