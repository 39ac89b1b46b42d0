/*
 * Tests the file, folder and drive lists of a file browser on real temporary folders. Listings are
 * read away from the caller: a list waits a short time for the result and otherwise reports
 * Pending and fills in later, raising Listed. SetFolderReadHook lets tests hold or slow down a
 * reading, so both paths can be forced. The signals are counted throughout, because windows chain
 * the lists through Change and Click and a surplus or missing signal would reach the next list.
 * Parsing of the mount table and the choice of browsable roots are tested on fixed data as well as
 * on the running machine.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/BrowserLists.h"
#include "support/TestSupport.h"

namespace {
const QString kMediaPattern = QStringLiteral(
    "*.avi;*.mp3;*.dat;*.mpg;*.wav;*.mpeg;*.midi;*.mid;*.wm;*.wmp;*.wmx;*.mp1;*.mp2;*.cda;*.wmv");

// Opening for writing creates the file and leaves it empty; the lists look only at names and
// kinds, so no content is needed.
void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A folder with the given files and sub-folders ("name/" makes a folder).
QString MakeFolder(const QString& path, const QStringList& entries) {
  // Made first, and with all missing parents, so that the entries below have a place to go even
  // when the list is empty.
  QDir().mkpath(path);
  for (const QString& entry : entries) {
    if (entry.endsWith(QLatin1Char('/')))
      QDir(path).mkpath(entry);
    else
      Touch(QDir(path).filePath(entry));
  }
  // Returned in cleaned form because tests compare it directly with the path a list reports.
  return QDir::cleanPath(path);
}

QStringList Items(const NameList& list) {
  QStringList items;
  for (int i = 0; i < list.ListCount(); ++i) items.append(list.List(i));
  return items;
}

// Delivers both events at once with sendEvent, so the effects are complete on return. The text is
// passed separately from the key, which lets a test send a key that types nothing.
void SendKey(QWidget* widget, Qt::Key key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &release);
}

void SendMouse(QListView& list, QEvent::Type type, const QPoint& at) {
  // The button state on a release no longer includes the button that was let go, so it is empty
  // there and the left button otherwise.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, list.viewport()->mapToGlobal(at), Qt::LeftButton, held,
                    Qt::NoModifier);
  // Item views take mouse input on their viewport; sending to the list widget itself would miss
  // the rows.
  QApplication::sendEvent(list.viewport(), &event);
}

void ClickRow(QListView& list, int row, bool doubleClick = false) {
  // Forces the pending layout, since a list just filled may not have placed its rows and the
  // rectangle used for the click would be empty.
  list.doItemsLayout();
  const QPoint at = list.visualRect(list.model()->index(row, 0)).center();
  SendMouse(list, QEvent::MouseButtonPress, at);
  SendMouse(list, QEvent::MouseButtonRelease, at);
  if (!doubleClick) return;
  // Follows the order in which Qt reports a double click: press, release, double click, release.
  // The list therefore sees a full single click first.
  SendMouse(list, QEvent::MouseButtonDblClick, at);
  SendMouse(list, QEvent::MouseButtonRelease, at);
}

void SendFocusIn(QWidget* widget) {
  QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
  QApplication::sendEvent(widget, &event);
}

// Holds the reading of chosen folders until released, as a slow network folder would.
class SlowFolders {
 public:
  explicit SlowFolders(const QStringList& folders) : state_(std::make_shared<State>()) {
    state_->folders = folders;
    // The hook holds its own reference to the state. A reading still inside it when this object
    // goes away keeps using a live mutex and condition variable.
    SetFolderReadHook([state = state_](const QString& folder) {
      // Folders not named pass straight through without taking the lock. The list of names is set
      // before the hook is installed and is not changed later.
      if (!state->folders.contains(folder)) return;
      std::unique_lock lock(state->mutex);
      // The condition is checked before sleeping as well, so a reading that arrives after the
      // release does not wait for a signal that has already passed.
      state->released.wait(lock, [&] { return state->open; });
    });
  }
  ~SlowFolders() {
    // Readers must be let go before the hook is taken away, or one already waiting would stay
    // blocked. This also covers tests that end early on a failed assertion.
    Release();
    SetFolderReadHook({});
  }
  void Release() {
    {
      // The flag changes under the mutex, so a reader cannot check it and fall asleep between the
      // change and the notification.
      std::lock_guard lock(state_->mutex);
      state_->open = true;
    }
    state_->released.notify_all();
  }

 private:
  struct State {
    QStringList folders;
    std::mutex mutex;
    std::condition_variable released;
    // Goes from false to true once and stays there, so later readings of the same folders are not
    // held either.
    bool open = false;
  };
  std::shared_ptr<State> state_;
};

class BrowserListsTest : public testing::Test {
 protected:
  // Places the folder inside the test's own temporary folder, which is removed together with the
  // fixture.
  QString Folder(const QString& name, const QStringList& entries = {}) {
    return MakeFolder(QDir(temp_.path()).filePath(name), entries);
  }
  QTemporaryDir temp_;
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// FileList

TEST_F(BrowserListsTest, FileListShowsOnlyMatchingFilesIgnoringCase) {
  // Each entry tests one rule: a hidden name, a name without a dot, a name whose last extension is
  // .txt and a folder called x.mp3 are all left out, while upper and mixed case still match.
  const QString music = Folder(
      QStringLiteral("music"),
      {QStringLiteral("TRACK07.CDA"), QStringLiteral("SONG.MP3"), QStringLiteral("notes.txt"),
       QStringLiteral("clip.Avi"), QStringLiteral(".hidden.mp3"), QStringLiteral("mp3"),
       QStringLiteral("readme.mp3.txt"), QStringLiteral("x.mp3/"), QStringLiteral("sub/")});
  // A link is judged by its own name: link.wav is listed although it leads to notes.txt. The
  // second link leads nowhere and is left out in spite of its matching name.
  ASSERT_TRUE(QFile::link(QDir(music).filePath(QStringLiteral("notes.txt")),
                          QDir(music).filePath(QStringLiteral("link.wav"))));
  ASSERT_TRUE(QFile::link(QDir(music).filePath(QStringLiteral("gone.txt")),
                          QDir(music).filePath(QStringLiteral("dead.mp3"))));
  FileList list;
  list.SetPattern(kMediaPattern);
  list.SetPath(music);
  EXPECT_EQ(Items(list), (QStringList{QStringLiteral("clip.Avi"), QStringLiteral("link.wav"),
                                      QStringLiteral("SONG.MP3"), QStringLiteral("TRACK07.CDA")}));
  EXPECT_EQ(list.ListCount(), 4);
  EXPECT_EQ(list.Path(), music);
  EXPECT_FALSE(list.Pending());
}

TEST_F(BrowserListsTest, FileListPatternForms) {
  const QString folder =
      Folder(QStringLiteral("pics"),
             {QStringLiteral("a.JPG"), QStringLiteral("b.bmp"), QStringLiteral("c.gif"),
              QStringLiteral("d.txt"), QStringLiteral("noext"), QStringLiteral("e.tar.gz")});
  // Parts are separated by semicolons, with spaces around them and empty parts ignored. "*.*" and
  // an empty pattern both list everything, including the name without a dot. "*.t*" also finds
  // e.tar.gz, because its ".t" may stand in the middle of the name.
  struct Case {
    const char* pattern;
    QStringList listed;
  } cases[] = {
      {"*.jpg;*.bmp;*.gif",
       {QStringLiteral("a.JPG"), QStringLiteral("b.bmp"), QStringLiteral("c.gif")}},
      {"*.*",
       {QStringLiteral("a.JPG"), QStringLiteral("b.bmp"), QStringLiteral("c.gif"),
        QStringLiteral("d.txt"), QStringLiteral("e.tar.gz"), QStringLiteral("noext")}},
      {"",
       {QStringLiteral("a.JPG"), QStringLiteral("b.bmp"), QStringLiteral("c.gif"),
        QStringLiteral("d.txt"), QStringLiteral("e.tar.gz"), QStringLiteral("noext")}},
      {" *.GIF ; ;*.txt ", {QStringLiteral("c.gif"), QStringLiteral("d.txt")}},
      {"?.txt", {QStringLiteral("d.txt")}},
      {"*.t*", {QStringLiteral("d.txt"), QStringLiteral("e.tar.gz")}},
      {"B*", {QStringLiteral("b.bmp")}},
      {"*.gz", {QStringLiteral("e.tar.gz")}},
      {"*.zip", {}},
  };
  FileList list;
  // The folder is set once, before any pattern, so each case below depends on SetPattern alone to
  // bring a new listing.
  list.SetPath(folder);
  for (const Case& c : cases) {
    list.SetPattern(QString::fromLatin1(c.pattern));  // a new pattern lists the folder again
    EXPECT_EQ(Items(list), c.listed) << c.pattern;
    EXPECT_EQ(list.Pattern(), QString::fromLatin1(c.pattern));
  }
}

TEST_F(BrowserListsTest, FileListSortsByNameIgnoringCase) {
  const QString folder =
      Folder(QStringLiteral("sorted"),
             {QStringLiteral("b.mp3"), QStringLiteral("C.mp3"), QStringLiteral("a2.mp3"),
              QStringLiteral("A.mp3"), QStringLiteral("_x.mp3"), QStringLiteral("10.mp3"),
              QStringLiteral("9.mp3")});
  FileList list;
  list.SetPattern(kMediaPattern);
  list.SetPath(folder);
  // Names compare character by character, not as numbers, so "10" comes before "9". "A.mp3" comes
  // before "a2.mp3" because the dot sorts before the digit 2. The underscore sorts ahead of the
  // letters, which fits a comparison in lower case, where "a" is 97 and "_" is 95.
  EXPECT_EQ(Items(list), (QStringList{QStringLiteral("10.mp3"), QStringLiteral("9.mp3"),
                                      QStringLiteral("_x.mp3"), QStringLiteral("A.mp3"),
                                      QStringLiteral("a2.mp3"), QStringLiteral("b.mp3"),
                                      QStringLiteral("C.mp3")}));
}

TEST_F(BrowserListsTest, FileListSelectionFileNameAndClick) {
  const QString folder =
      Folder(QStringLiteral("sel"),
             {QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")});
  FileList list;
  int clicks = 0;
  // Connected before the first listing, so a Click raised by filling the list would be counted
  // too.
  QObject::connect(&list, &FileList::Click, [&] { ++clicks; });
  list.SetPattern(kMediaPattern);
  list.SetPath(folder);
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(list.FileName(), QStringLiteral(""));

  // Steps run in order on one list, and clicks is the running total. With three files the valid
  // indexes are 0 to 2, and -1 means no selection. Going 1, 1, 2, 3, -2, -1, -1, 0 gives totals of
  // 1, 1, 2, 2, 2, 3, 3 and 4.
  struct Step {
    int set;
    int index;
    const char* fileName;
    int clicks;
  } steps[] = {
      {1, 1, "b.mp3", 1},                       // set by code: Click, as the old control raised it
      {1, 1, "b.mp3", 1},                       // the same index again: no Click
      {2, 2, "c.mp3", 2},  {3, 2, "c.mp3", 2},  // outside the list: nothing changes
      {-2, 2, "c.mp3", 2}, {-1, -1, "", 3},     // no selection is a change too
      {-1, -1, "", 3},     {0, 0, "a.mp3", 4},
  };
  for (const Step& s : steps) {
    list.SetListIndex(s.set);
    EXPECT_EQ(list.ListIndex(), s.index) << "set " << s.set;
    EXPECT_EQ(list.FileName(), QString::fromUtf8(s.fileName)) << "set " << s.set;
    EXPECT_EQ(clicks, s.clicks) << "set " << s.set;
  }
  EXPECT_EQ(list.List(1), QStringLiteral("b.mp3"));
  // Index 3 is one past the last file; reading outside the list gives an empty text and no error.
  EXPECT_EQ(list.List(3), QStringLiteral(""));
  EXPECT_EQ(list.List(-1), QStringLiteral(""));

  // A new listing clears the selection without a Click.
  list.SetPath(folder);
  // The same folder was set again, and even so the selection is dropped while the click count
  // stays at 4.
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(list.FileName(), QStringLiteral(""));
  EXPECT_EQ(clicks, 4);
  list.SetListIndex(0);  // the first selection after a listing is a change again
  EXPECT_EQ(clicks, 5);
}

TEST_F(BrowserListsTest, FileListUserClicksKeysAndDoubleClicks) {
  const QString folder =
      Folder(QStringLiteral("user"), {QStringLiteral("a.mp3"), QStringLiteral("b.mp3"),
                                      QStringLiteral("c.mp3"), QStringLiteral("d.mp3")});
  FileList list;
  // The list needs a size and must be shown, or its rows would have no place on screen to click.
  list.resize(200, 300);
  list.show();
  int clicks = 0, doubleClicks = 0;
  QObject::connect(&list, &FileList::Click, [&] { ++clicks; });
  QObject::connect(&list, &FileList::DblClick, [&] { ++doubleClicks; });
  list.SetPattern(kMediaPattern);
  list.SetPath(folder);

  ClickRow(list, 1);
  EXPECT_EQ(list.FileName(), QStringLiteral("b.mp3"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(doubleClicks, 0);

  ClickRow(list, 2, true);
  EXPECT_EQ(list.FileName(), QStringLiteral("c.mp3"));
  // A double click counts as one Click and one DblClick: its first press selects the row, and the
  // second finds it selected already.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(doubleClicks, 1);

  SendKey(&list, Qt::Key_Down);  // a selection moved by the keyboard raises Click too
  // The double click left row 2 selected, so the down key moves to row 3.
  EXPECT_EQ(list.FileName(), QStringLiteral("d.mp3"));
  EXPECT_EQ(clicks, 3);

  // Names are shown, never renamed in place: neither a double click nor F2 opens an editor.
  SendKey(&list, Qt::Key_F2);
  // Qt's standard in-place editor is a line edit created as a child of the view, so finding none
  // means that no editing began.
  EXPECT_EQ(list.findChild<QLineEdit*>(), nullptr);
  ClickRow(list, 0, true);
  EXPECT_EQ(list.findChild<QLineEdit*>(), nullptr);
  EXPECT_EQ(Items(list), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3"),
                                      QStringLiteral("c.mp3"), QStringLiteral("d.mp3")}));
}

TEST_F(BrowserListsTest, FileListKeyPressComesBeforeTheListActs) {
  const QString folder =
      Folder(QStringLiteral("keys"), {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
  FileList list;
  list.resize(200, 300);
  list.show();
  list.SetPattern(kMediaPattern);
  list.SetPath(folder);
  list.SetListIndex(0);
  // Storing the selected index with the key shows the order of events: the index must still be the
  // old one when the key is reported.
  std::vector<std::pair<int, int>> seen;  // key, selected index when the key was reported
  QObject::connect(&list, &FileList::KeyPress,
                   [&](int key) { seen.emplace_back(key, list.ListIndex()); });

  SendKey(&list, Qt::Key_B, QStringLiteral("b"));  // the list's own type-ahead moves to b.mp3
  ASSERT_EQ(seen.size(), 1u);
  // 98 is the character code of "b". The index beside it is still 0, and only afterwards does the
  // selection move to 1.
  EXPECT_EQ(seen[0], std::make_pair(98, 0));
  EXPECT_EQ(list.ListIndex(), 1);

  SendKey(&list, Qt::Key_Return, QStringLiteral("\r"));
  SendKey(&list, Qt::Key_Enter);
  SendKey(&list, Qt::Key_Escape);
  SendKey(&list, Qt::Key_Up);  // types nothing: no KeyPress
  SendKey(&list, Qt::Key_Delete, QStringLiteral("\x7f"));
  // One entry from "b" and three from Return, Enter and Escape. The up key types nothing and the
  // character that Delete carries is not reported, so neither adds an entry.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].first, 13);
  // Enter was sent without any text and is still reported as 13, like Return; Escape likewise
  // becomes 27.
  EXPECT_EQ(seen[2].first, 13);
  EXPECT_EQ(seen[3].first, 27);
}

TEST_F(BrowserListsTest, FileListOfAFolderThatCannotBeReadIsEmpty) {
  const QString folder = Folder(QStringLiteral("has"), {QStringLiteral("a.mp3")});
  const QString file = QDir(folder).filePath(QStringLiteral("a.mp3"));
  FileList list;
  int listed = 0;
  QObject::connect(&list, &FileList::Listed, [&] { ++listed; });
  list.SetPattern(kMediaPattern);
  list.SetPath(folder);
  list.SetListIndex(0);
  // The second path exists but is a file, so it has no listing either.
  for (const QString& path : {QDir(folder).filePath(QStringLiteral("missing")), file}) {
    list.SetPath(path);
    EXPECT_EQ(list.ListCount(), 0) << path.toStdString();
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.FileName(), QStringLiteral(""));
    // The path that was asked for is kept although nothing could be read from it.
    EXPECT_EQ(list.Path(), path);
  }
  // The first folder and the two unreadable paths give one Listed each. An unreadable folder still
  // reports a finished listing, so a caller waiting for the signal is not left waiting.
  EXPECT_EQ(listed, 3);  // a pattern without a folder lists nothing
}

TEST_F(BrowserListsTest, FileListRefreshSeesNewFiles) {
  const QString folder = Folder(QStringLiteral("grow"), {QStringLiteral("a.mp3")});
  FileList list;
  list.SetPattern(kMediaPattern);
  list.SetPath(folder);
  ASSERT_EQ(list.ListCount(), 1);
  Touch(QDir(folder).filePath(QStringLiteral("b.MP3")));
  list.Refresh();
  // The file made after the first listing appears only through Refresh, and its upper-case
  // extension still matches.
  EXPECT_EQ(Items(list), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.MP3")}));
}

// ---------------------------------------------------------------------------------------------
// FolderList

TEST_F(BrowserListsTest, FolderListShowsAncestorsThenVisibleSubfoldersSorted) {
  const QString music = Folder(QStringLiteral("Music"),
                               {QStringLiteral("b/"), QStringLiteral("A/"), QStringLiteral(".hid/"),
                                QStringLiteral("c/"), QStringLiteral("f.mp3")});
  // A link to a folder is expected among the sub-folders, under the link's own name.
  ASSERT_TRUE(QFile::link(QDir(music).filePath(QStringLiteral("A")),
                          QDir(music).filePath(QStringLiteral("lnk"))));
  FolderList list;
  int changes = 0;
  QObject::connect(&list, &FolderList::Change, [&] { ++changes; });
  ASSERT_TRUE(list.SetPath(music));
  EXPECT_EQ(list.Path(), music);
  EXPECT_EQ(changes, 1);

  // Builds the expected ancestors from the open folder upwards. Inserting at index 1 keeps the
  // root first and pushes deeper folders back: for /t/Music the list goes from "/" to "/",
  // "/t/Music" and then to "/", "/t", "/t/Music".
  QStringList chain{QStringLiteral("/")};
  for (QString up = music; up != QStringLiteral("/"); up = QFileInfo(up).path())
    chain.insert(1, up);
  // The open folder is the last of its chain, so its row is the chain's length less one, and its
  // sub-folders start on the row after it.
  const int open = static_cast<int>(chain.size()) - 1;
  // Rows 0 to open hold the chain, and four sub-folders follow. The hidden folder and the file are
  // not counted.
  ASSERT_EQ(list.ListCount(), open + 1 + 4);
  for (int i = 0; i <= open; ++i) EXPECT_EQ(list.PathAt(i), chain[i]) << i;
  EXPECT_EQ(list.List(0), QStringLiteral("/"));
  // Rows other than the root show only the last part of the path; PathAt gives the whole of it.
  EXPECT_EQ(list.List(open), QStringLiteral("Music"));
  EXPECT_EQ(Items(list).mid(open + 1), (QStringList{QStringLiteral("A"), QStringLiteral("b"),
                                                    QStringLiteral("c"), QStringLiteral("lnk")}));

  EXPECT_EQ(list.HighlightedPath(), music);  // the open folder is highlighted
  // The sub-folders are A, b, c and lnk from row open + 1 on, so this row is b.
  list.SetListIndex(open + 2);
  EXPECT_EQ(list.HighlightedPath(), music + QStringLiteral("/b"));
  // The path keeps the name of the link and is not replaced by the folder it leads to.
  EXPECT_EQ(list.PathAt(open + 4), music + QStringLiteral("/lnk"));
  EXPECT_EQ(list.PathAt(list.ListCount()), QStringLiteral(""));
  EXPECT_EQ(list.PathAt(-1), QStringLiteral(""));
}

TEST_F(BrowserListsTest, FolderListPathSpellingsAreNormalised) {
  const QString folder = Folder(QStringLiteral("norm"), {QStringLiteral("sub/")});
  FolderList list;
  int changes = 0;
  QObject::connect(&list, &FolderList::Change, [&] { ++changes; });
  // The spellings cover a trailing slash, a dot part, a way down and up again, and a double slash.
  // All five must come out as the same clean path.
  for (const QString& spelling :
       {folder, folder + QStringLiteral("/"), folder + QStringLiteral("/./"),
        folder + QStringLiteral("/sub/.."), folder + QStringLiteral("//")}) {
    ASSERT_TRUE(list.SetPath(spelling)) << spelling.toStdString();
    EXPECT_EQ(list.Path(), folder) << spelling.toStdString();
  }
  EXPECT_EQ(changes, 1);  // the same folder again is no change

  // The working folder belongs to the whole process, so it is put back for the tests that follow.
  // The check in between uses EXPECT, because an ASSERT that failed would return before restoring
  // it.
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder));
  EXPECT_TRUE(list.SetPath(QStringLiteral("sub")));  // relative to the working folder
  QDir::setCurrent(saved);
  EXPECT_EQ(list.Path(), folder + QStringLiteral("/sub"));
  EXPECT_EQ(changes, 2);
}

TEST_F(BrowserListsTest, FolderListAtTheRoot) {
  FolderList list;
  ASSERT_TRUE(list.SetPath(QStringLiteral("/")));
  EXPECT_EQ(list.Path(), QStringLiteral("/"));
  EXPECT_EQ(list.List(0), QStringLiteral("/"));
  EXPECT_EQ(list.HighlightedPath(), QStringLiteral("/"));
  ASSERT_GT(list.ListCount(), 1);
  for (int i = 1; i < list.ListCount(); ++i) {
    const QString path = list.PathAt(i);
    // The root already ends in a slash, so a child of it must come out as "/name" and not
    // "//name".
    EXPECT_EQ(path, QStringLiteral("/") + list.List(i));
    EXPECT_FALSE(list.List(i).startsWith(QLatin1Char('.')));
    EXPECT_TRUE(QFileInfo(path).isDir()) << path.toStdString();
  }
}

TEST_F(BrowserListsTest, FolderListThatCannotOpenAFolderChangesNothing) {
  const QString folder =
      Folder(QStringLiteral("keep"), {QStringLiteral("one/"), QStringLiteral("f.txt")});
  FolderList list;
  ASSERT_TRUE(list.SetPath(folder));
  // Moves the highlight off the open folder and onto "one", so that a refused SetPath which reset
  // the highlight would be noticed.
  list.SetListIndex(list.ListCount() - 1);
  const QStringList before = Items(list);
  int changes = 0;
  // Connected after the first folder was opened, so the expected count is zero.
  QObject::connect(&list, &FolderList::Change, [&] { ++changes; });
  // Tests run as root, whom no permission stops: a missing folder and a file stand for the rest.
  for (const QString& path : {QDir(folder).filePath(QStringLiteral("missing")),
                              QDir(folder).filePath(QStringLiteral("f.txt")), QString()}) {
    EXPECT_FALSE(list.SetPath(path)) << path.toStdString();
    EXPECT_EQ(list.Path(), folder);
    EXPECT_EQ(Items(list), before);
    EXPECT_EQ(list.HighlightedPath(), folder + QStringLiteral("/one"));
  }
  EXPECT_EQ(changes, 0);
}

TEST_F(BrowserListsTest, FolderListKeysClicksAndDoubleClicks) {
  const QString folder =
      Folder(QStringLiteral("nav"), {QStringLiteral("inner/"), QStringLiteral("other/")});
  FolderList list;
  list.resize(200, 400);
  list.show();
  ASSERT_TRUE(list.SetPath(folder));
  // The open folder's row depends on how deep the temporary folder lies, so rows are taken
  // relative to it.
  const int open = list.ListIndex();
  std::vector<int> keys;
  int changes = 0, clicks = 0;
  // The list itself does not open a folder on Enter; it only reports the key. Opening happens
  // here, in the handler, while the key is still being processed.
  QObject::connect(&list, &FolderList::KeyPress, [&](int key) {
    keys.push_back(key);
    if (key == 13)
      list.SetPath(list.HighlightedPath());  // what the windows' handlers do with Enter
  });
  QObject::connect(&list, &FolderList::Change, [&] { ++changes; });
  QObject::connect(&list, &FolderList::Click, [&] { ++clicks; });

  ClickRow(list, open + 1);  // a single click only highlights
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(list.Path(), folder);
  EXPECT_EQ(list.HighlightedPath(), folder + QStringLiteral("/inner"));

  SendKey(&list, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(keys, std::vector<int>{13});
  EXPECT_EQ(list.Path(), folder + QStringLiteral("/inner"));
  // The single click raised no Change; only opening the highlighted folder did.
  EXPECT_EQ(changes, 1);

  SendKey(&list, Qt::Key_Escape);
  SendKey(&list, Qt::Key_A, QStringLiteral("a"));
  EXPECT_EQ(keys, (std::vector<int>{13, 27, 97}));

  ClickRow(list, 0, true);  // a double click opens the entry: here the root
  EXPECT_EQ(list.Path(), QStringLiteral("/"));
  // One Change from Enter and one from the double click.
  EXPECT_EQ(changes, 2);
}

// ---------------------------------------------------------------------------------------------
// Listings that take long

TEST_F(BrowserListsTest, SlowFileListingFillsTheListLater) {
  const QString slow =
      Folder(QStringLiteral("slow"), {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
  // Installed before the list is given the folder, since the reading starts inside SetPath.
  SlowFolders hold({slow});
  FileList list;
  int listed = 0;
  QObject::connect(&list, &FileList::Listed, [&] { ++listed; });
  list.SetPattern(kMediaPattern);
  list.SetPath(slow);
  // SetPath has returned with the reading still held: the path is already the new one, while the
  // rows and the Listed signal are yet to come.
  EXPECT_TRUE(list.Pending());
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(list.Path(), slow);
  EXPECT_EQ(listed, 0);

  hold.Release();
  // The result is handed over through the event loop, so the test has to keep it running; a plain
  // sleep would not fill the list.
  ASSERT_TRUE(WaitUntil([&] { return listed == 1; }, 5000));
  EXPECT_FALSE(list.Pending());
  EXPECT_EQ(Items(list), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
}

TEST_F(BrowserListsTest, SelectingTheFirstFileWaitsForASlowListing) {
  const QString slow =
      Folder(QStringLiteral("slow"), {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
  const QString fast =
      Folder(QStringLiteral("fast"), {QStringLiteral("c.mp3"), QStringLiteral("d.mp3")});
  SlowFolders hold({slow});
  FileList list;
  list.SetPattern(kMediaPattern);
  int clicks = 0;
  QObject::connect(&list, &FileList::Click, [&] { ++clicks; });

  // The listing arrives within the wait, so the first file is already selected when the call
  // returns, and the selection raises a Click.
  list.SetPathSelectingFirst(fast);
  EXPECT_EQ(list.FileName(), QStringLiteral("c.mp3"));
  EXPECT_EQ(clicks, 1);

  list.SetPathSelectingFirst(slow);
  // The selection is postponed, not given up: it is made once the held listing arrives.
  EXPECT_EQ(list.ListIndex(), -1);
  hold.Release();
  ASSERT_TRUE(WaitUntil([&] { return !list.Pending(); }, 5000));
  EXPECT_EQ(list.FileName(), QStringLiteral("a.mp3"));
  EXPECT_EQ(clicks, 2);
  // Only the listing it waited for: a later one keeps its own selection.
  list.Refresh();
  // The earlier request was used up by the slow listing. A refresh therefore clears the selection
  // like any other new listing.
  EXPECT_EQ(list.ListIndex(), -1);
}

TEST_F(BrowserListsTest, TheListingsOfOneUserActionShareOneWait) {
  const QString slow = Folder(QStringLiteral("slow"), {QStringLiteral("sub/")});
  const QString quick = Folder(QStringLiteral("quick"), {QStringLiteral("a.mp3")});
  const QString next = Folder(QStringLiteral("next"), {QStringLiteral("b.mp3")});
  // The slow folder takes longer than the wait; the quick one a moment, well within it.
  const auto wait = static_cast<unsigned long>(ListingWait().count());
  // The names are captured by value because a reading may still be running the hook when the test
  // has left its scope.
  SetFolderReadHook([slow, quick, wait](const QString& folder) {
    if (folder == slow) QThread::msleep(wait + 200);
    if (folder == quick) QThread::msleep(wait / 3);
  });
  // Takes the hook away even when an ASSERT returns early. Declared before the lists, it is
  // destroyed after them.
  struct Unhook {
    ~Unhook() { SetFolderReadHook({}); }
  } unhook;
  FolderList folders;
  FileList files;
  files.SetPattern(kMediaPattern);
  // Runs inside SetPath of the folder list, which makes the file listing part of the same user
  // action.
  QObject::connect(&folders, &FolderList::Change,
                   [&] { files.SetPath(folders.Path() == slow ? quick : next); });

  // The folder list waited all of the action's wait for the slow folder: the file list does not
  // wait again, though its folder would have been read within a wait of its own.
  ASSERT_TRUE(folders.SetPath(slow));
  EXPECT_TRUE(folders.Pending());
  // The quick folder needs only a third of the wait, so on its own it would have been ready. It is
  // pending because the slow folder had already used up the time they share.
  EXPECT_TRUE(files.Pending());
  // Running the event loop both delivers the two results and ends the first action, so the next
  // SetPath starts with a fresh wait.
  ASSERT_TRUE(WaitUntil([&] { return !folders.Pending() && !files.Pending(); }, 5000));
  EXPECT_EQ(folders.PathAt(folders.ListCount() - 1), slow + QStringLiteral("/sub"));
  EXPECT_EQ(Items(files), QStringList{QStringLiteral("a.mp3")});

  // The next action has a wait of its own.
  ASSERT_TRUE(folders.SetPath(next));
  EXPECT_FALSE(files.Pending());
  EXPECT_EQ(Items(files), QStringList{QStringLiteral("b.mp3")});
}

TEST_F(BrowserListsTest, SlowFileListingOvertakenByANewerOneIsDropped) {
  const QString slow = Folder(QStringLiteral("slow"), {QStringLiteral("old.mp3")});
  const QString fast = Folder(QStringLiteral("fast"), {QStringLiteral("new.mp3")});
  SlowFolders hold({slow});
  FileList list;
  int listed = 0;
  QObject::connect(&list, &FileList::Listed, [&] { ++listed; });
  list.SetPattern(kMediaPattern);
  list.SetPath(slow);
  ASSERT_TRUE(list.Pending());
  QCoreApplication::processEvents();  // the next folder is opened by a user action of its own
  list.SetPath(fast);
  EXPECT_FALSE(list.Pending());
  EXPECT_EQ(Items(list), QStringList{QStringLiteral("new.mp3")});
  // A selection is made so that a late result from the slow folder would show itself by clearing
  // it.
  list.SetListIndex(0);

  hold.Release();
  // Leaves time for the overtaken reading to finish and its result to arrive, since the checks
  // below only mean something after that.
  ProcessEventsFor(500);
  EXPECT_EQ(Items(list), QStringList{QStringLiteral("new.mp3")});
  EXPECT_EQ(list.FileName(), QStringLiteral("new.mp3"));
  EXPECT_EQ(list.Path(), fast);
  EXPECT_EQ(listed, 1);  // the fast folder's only
}

TEST_F(BrowserListsTest, SlowFolderOpensAtOnceAndItsSubfoldersFollow) {
  const QString slow =
      Folder(QStringLiteral("slowdir"), {QStringLiteral("x/"), QStringLiteral("y/")});
  SlowFolders hold({slow});
  FolderList list;
  int changes = 0, listed = 0;
  QObject::connect(&list, &FolderList::Change, [&] { ++changes; });
  QObject::connect(&list, &FolderList::Listed, [&] { ++listed; });
  ASSERT_TRUE(list.SetPath(slow));
  EXPECT_TRUE(list.Pending());
  EXPECT_EQ(list.Path(), slow);
  // Change comes when the folder is opened and does not wait for its sub-folders.
  EXPECT_EQ(changes, 1);
  const int open = list.ListIndex();
  // Only the ancestors and the folder itself are shown so far, so the open folder is the last row.
  EXPECT_EQ(list.ListCount(), open + 1);
  EXPECT_EQ(list.HighlightedPath(), slow);

  // A folder that cannot be read leaves the open one, and its coming listing, alone.
  EXPECT_FALSE(list.SetPath(QDir(slow).filePath(QStringLiteral("missing"))));
  EXPECT_TRUE(list.Pending());

  hold.Release();
  ASSERT_TRUE(WaitUntil([&] { return listed == 1; }, 5000));
  EXPECT_FALSE(list.Pending());
  EXPECT_EQ(Items(list).mid(open + 1), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
  // Adding the sub-folders must not move the highlight, and it raises no second Change.
  EXPECT_EQ(list.HighlightedPath(), slow);
  EXPECT_EQ(changes, 1);
}

TEST_F(BrowserListsTest, ListClosedWhileItsListingIsPending) {
  const QString slow =
      Folder(QStringLiteral("slowgone"), {QStringLiteral("a.mp3"), QStringLiteral("d/")});
  SlowFolders hold({slow});
  // Held by pointer so that the lists can be destroyed in the middle of the test, while their
  // readings are still blocked.
  auto files = std::make_unique<FileList>();
  auto folders = std::make_unique<FolderList>();
  files->SetPath(slow);
  ASSERT_TRUE(folders->SetPath(slow));
  ASSERT_TRUE(files->Pending());
  ASSERT_TRUE(folders->Pending());
  files.reset();
  folders.reset();
  hold.Release();
  // The results arrive for lists that are gone; the sanitizers catch anything that touches them.
  ProcessEventsFor(300);
}

// ---------------------------------------------------------------------------------------------
// DriveList

TEST(MountTable, ParsesMountPointsAndTypes) {
  // The mount point is the fifth field, and the type is the first one after the lone dash. The
  // number of fields between them varies: the first line has no optional ones and the third has
  // two, so the dash must be searched for. Special characters are written as octal codes: \040 is
  // 32, a space, and \134 is 92, a backslash.
  const QByteArray text =
      "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
      "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
      "90 28 8:17 / /media/me/MY\\040DISC ro,nosuid shared:45 master:3 - iso9660 /dev/sr0 ro\n"
      "91 28 8:18 / /mnt/back\\134slash rw - vfat /dev/sdb1 rw\n"
      "garbage line\n"
      "\n";
  const QList<MountedVolume> volumes = ParseMountInfo(text);
  // Six lines go in; the one without the expected fields and the empty one are skipped. The
  // assertion also guards the indexing below.
  ASSERT_EQ(volumes.size(), 4);
  const std::pair<QString, QString> expected[] = {
      {QStringLiteral("/proc"), QStringLiteral("proc")},
      {QStringLiteral("/"), QStringLiteral("ext4")},
      {QStringLiteral("/media/me/MY DISC"), QStringLiteral("iso9660")},
      {QStringLiteral("/mnt/back\\slash"), QStringLiteral("vfat")}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(volumes[i].rootPath, expected[i].first) << i;
    EXPECT_EQ(volumes[i].fileSystemType, expected[i].second) << i;
  }
}

TEST(MountTable, BrowsableRootsKeepRealVolumesUnderTheMediaFolders) {
  // The table mixes volumes that belong in the list with ones that differ in a single respect: a
  // repeated mount, a type that holds no user volume, a place outside the media folders, and a
  // name that merely begins like one.
  const QList<MountedVolume> volumes = {
      {QStringLiteral("/"), QStringLiteral("ext4")},
      {QStringLiteral("/proc"), QStringLiteral("proc")},
      {QStringLiteral("/media/me/USB"), QStringLiteral("vfat")},
      {QStringLiteral("/media/me/USB"), QStringLiteral("vfat")},  // stacked twice: listed once
      {QStringLiteral("/run/media/me/Disc"), QStringLiteral("iso9660")},
      {QStringLiteral("/mnt/nas"), QStringLiteral("nfs4")},
      {QStringLiteral("/mnt"), QStringLiteral("ext4")},
      {QStringLiteral("/mnt/ram"), QStringLiteral("tmpfs")},
      {QStringLiteral("/mnt/snap"), QStringLiteral("squashfs")},
      {QStringLiteral("/media/me/ovl"), QStringLiteral("overlay")},
      {QStringLiteral("/srv/data"),
       QStringLiteral("ext4")},  // not where a user's volumes are mounted
      {QStringLiteral("/mediaX/thing"), QStringLiteral("ext4")},  // only a look-alike of /media
      {QStringLiteral("/home/me"), QStringLiteral("ext4")},       // the home folder, already listed
      {QStringLiteral("/media/me/alpha"), QStringLiteral("ext4")},
  };
  // The home folder is passed with a trailing slash and must still be recognised as the /home/me
  // in the table. The root and the home folder come first, and the rest are sorted without regard
  // to case, so alpha stands before USB.
  EXPECT_EQ(BrowsableRoots(volumes, QStringLiteral("/home/me/")),
            (QStringList{QStringLiteral("/"), QStringLiteral("/home/me"),
                         QStringLiteral("/media/me/alpha"), QStringLiteral("/media/me/USB"),
                         QStringLiteral("/mnt"), QStringLiteral("/mnt/nas"),
                         QStringLiteral("/run/media/me/Disc")}));
  // Without any volumes the root is still listed, and a home folder that is the root itself is not
  // listed a second time.
  EXPECT_EQ(BrowsableRoots({}, QStringLiteral("/")), QStringList{QStringLiteral("/")});
}

TEST(DriveListTest, ListsTheRootTheHomeFolderAndNoPseudoVolumes) {
  DriveList drives;
  QStringList roots;
  for (int i = 0; i < drives.count(); ++i) roots.append(drives.itemData(i).toString());
  ASSERT_FALSE(roots.isEmpty());
  EXPECT_EQ(roots[0], QStringLiteral("/"));
  EXPECT_EQ(drives.Drive(), QStringLiteral("/"));
  EXPECT_TRUE(roots.contains(QDir::cleanPath(QDir::homePath())));
  // removeDuplicates returns how many entries it took out, so 0 means that each root was listed
  // once.
  EXPECT_EQ(roots.removeDuplicates(), 0);

  const QStringList pseudo = {QStringLiteral("tmpfs"),   QStringLiteral("proc"),
                              QStringLiteral("sysfs"),   QStringLiteral("devtmpfs"),
                              QStringLiteral("overlay"), QStringLiteral("squashfs"),
                              QStringLiteral("cgroup"),  QStringLiteral("cgroup2")};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    // The root and the home folder are listed whatever their type, for example when the root is an
    // overlay, so they are left out of this check.
    if (volume.rootPath() == QStringLiteral("/") || volume.rootPath() == QDir::homePath()) continue;
    if (pseudo.contains(QString::fromLatin1(volume.fileSystemType()))) {
      EXPECT_FALSE(roots.contains(volume.rootPath())) << volume.rootPath().toStdString();
    }
  }
  // Every mounted file system of this machine, including the kernel's own.
  QFile table(QStringLiteral("/proc/self/mountinfo"));
  ASSERT_TRUE(table.open(QIODevice::ReadOnly));
  // The table is read directly because QStorageInfo may leave out some of the kernel's own file
  // systems.
  for (const MountedVolume& volume : ParseMountInfo(table.readAll())) {
    if (volume.rootPath == QStringLiteral("/") || volume.rootPath == QDir::homePath()) continue;
    if (pseudo.contains(volume.fileSystemType)) {
      EXPECT_FALSE(roots.contains(volume.rootPath)) << volume.rootPath.toStdString();
    }
  }
}

TEST(DriveListTest, SetDriveRaisesChangeOnlyWhenTheDriveDiffers) {
  DriveList drives;
  QStringList changes;
  QObject::connect(&drives, &DriveList::Change, [&] { changes.append(drives.Drive()); });
  // Cleaned because the list is expected to report roots in that form, and the comparisons below
  // are exact.
  const QString other = QDir::cleanPath(TestHome());

  drives.SetDrive(QStringLiteral("/"));  // already chosen
  EXPECT_TRUE(changes.isEmpty());

  drives.SetDrive(other);  // not listed: added and chosen
  EXPECT_EQ(changes, QStringList{other});
  EXPECT_EQ(drives.Drive(), other);
  EXPECT_GE(drives.findData(other), 0);

  drives.SetDrive(other);
  // A trailing slash does not make it a different drive, so no Change follows.
  drives.SetDrive(other + QStringLiteral("/"));
  drives.Refresh();  // keeps the chosen root listed and chosen, quietly
  EXPECT_EQ(changes, QStringList{other});
  EXPECT_EQ(drives.Drive(), other);

  drives.SetDrive(QStringLiteral("/"));
  EXPECT_EQ(changes, (QStringList{other, QStringLiteral("/")}));

  // Goes through the combo box itself and not through SetDrive, and must raise Change just the
  // same.
  drives.setCurrentIndex(drives.findData(other));  // as the user's choice arrives
  EXPECT_EQ(changes, (QStringList{other, QStringLiteral("/"), other}));
}

TEST(DriveListTest, AChangeHandlerMayChooseAnotherDrive) {
  DriveList drives;
  QStringList changes;
  const QString bad = QDir(TestHome()).filePath(QStringLiteral("no-medium"));
  QObject::connect(&drives, &DriveList::Change, [&] {
    changes.append(drives.Drive());
    // Lets the nested call change the drive once. It runs this handler again, now with "/", and
    // the condition ends the chain there.
    if (drives.Drive() != QStringLiteral("/"))
      drives.SetDrive(QStringLiteral("/"));  // the windows' fallback after an unreadable drive
  });
  drives.SetDrive(bad);
  // The handler notes the drive before it switches, so the refused drive comes first and the
  // fallback second.
  EXPECT_EQ(changes, (QStringList{bad, QStringLiteral("/")}));
  EXPECT_EQ(drives.Drive(), QStringLiteral("/"));
}

TEST(DriveListTest, EmptyDriveListTakesTheFirstChoice) {
  DriveList drives;
  // Leaves no current entry, so the next drive is added to an empty list. The handler is connected
  // afterwards, so that only SetDrive is counted.
  drives.clear();
  int changes = 0;
  QObject::connect(&drives, &DriveList::Change, [&] { ++changes; });
  drives.SetDrive(QStringLiteral("/media/x"));
  EXPECT_EQ(drives.Drive(), QStringLiteral("/media/x"));
  EXPECT_EQ(changes, 1);
}

TEST_F(BrowserListsTest, EveryListReportsGettingTheFocus) {
  DriveList drives;
  FolderList folders;
  FileList files;
  int got = 0;
  // Each list adds a different power of ten, so a wrong total points to the list that stayed
  // silent or reported twice: 110, for instance, would mean that the drive list did not report.
  QObject::connect(&drives, &DriveList::GotFocus, [&] { ++got; });
  QObject::connect(&folders, &FolderList::GotFocus, [&] { got += 10; });
  QObject::connect(&files, &FileList::GotFocus, [&] { got += 100; });
  SendFocusIn(&drives);
  SendFocusIn(&folders);
  SendFocusIn(&files);
  EXPECT_EQ(got, 111);
}
