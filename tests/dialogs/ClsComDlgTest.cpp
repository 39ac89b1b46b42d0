/*
 * Drives a wrapper for the file, colour, font and printer dialogs without a user. Tests that show
 * a file, colour or font dialog through the wrapper first install a runner, which records the
 * request it receives and answers from a queue where nullopt means cancelled; the assertions then
 * compare the recorded requests and the wrapper's getters. A runner stays installed until it is
 * replaced and refers to objects of the test, so an empty one is set before those objects go. The
 * toolkit tests instead configure a real QFileDialog from a request, or call the filter and font
 * conversions directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "dialogs/ClsComDlg.h"
#include "platform/Controls.h"
#include "support/TestSupport.h"

namespace {
// QString stores its length, so a NUL joined with + is an ordinary character in the middle of the
// text and does not end it.
const QChar kNul(0);

// Answers every file dialog with the next queued reply (nullopt = the user cancelled) and keeps
// what each dialog was asked to show.
class ScriptedFileDialogs {
 public:
  ScriptedFileDialogs() {
    // The runner holds this object's address, so the object has to stay in place and outlive the
    // dialogs shown through it.
    SetFileDialogRunner([this](const FileDialogRequest& r) -> std::optional<QString> {
      // Recorded before the reply is chosen, so a cancelled dialog leaves its request behind too.
      requests.append(r);
      // An empty queue counts as a cancel, which lets a test that only looks at requests leave
      // replies unset.
      if (replies.isEmpty()) return std::nullopt;
      return replies.takeFirst();
    });
  }
  ~ScriptedFileDialogs() { SetFileDialogRunner({}); }
  QList<std::optional<QString>> replies;
  QList<FileDialogRequest> requests;
};

// The bars become NULs one for one and none is added at the end: "A|*.a|B|*.b" is stored as 11
// characters, three of them NUL.
TEST(ClsComDlgFilter, IsStoredWithNulSeparatorsAndOffersItsPairs) {
  ClsComDlg dialog;
  EXPECT_EQ(dialog.Filter(), QString());
  dialog.SetFilter(QStringLiteral("A|*.a|B|*.b"));
  EXPECT_EQ(dialog.Filter(), QStringLiteral("A") + kNul + QStringLiteral("*.a") + kNul +
                                 QStringLiteral("B") + kNul + QStringLiteral("*.b"));
  EXPECT_EQ(dialog.FilterPairs(),
            (QList<FileFilterPair>{{QStringLiteral("A"), QStringLiteral("*.a")},
                                   {QStringLiteral("B"), QStringLiteral("*.b")}}));
}

// Parts are read two at a time and reading stops at the first incomplete pair. "A|*.a||B|*.b"
// gives A with its pattern, then meets an empty description, so B is never reached and the count
// is 1. In "A||B|*.b" the very first pattern is empty, which leaves 0. A semicolon does not split
// a pair: "*.txt;*.log" is one pattern part.
TEST(ClsComDlgFilter, PairsEndAtAnEmptyPartOrALonelyDescription) {
  struct Case {
    QString filter;
    int pairs;
  };
  const Case cases[] = {
      {QString(), 0},
      {QStringLiteral("A|*.a|"), 1},
      {QStringLiteral("A|*.a|B"), 1},
      {QStringLiteral("A|*.a||B|*.b"), 1},
      {QStringLiteral("A||B|*.b"), 0},
      {QStringLiteral("Text|*.txt;*.log|All|*.*"), 2},
  };
  for (const Case& c : cases) {
    ClsComDlg dialog;
    dialog.SetFilter(c.filter);
    EXPECT_EQ(dialog.FilterPairs().size(), c.pairs) << c.filter.toStdString();
  }
}

// The spaces around the title and the slash at the end of the folder must reach the request
// unchanged. A fresh object offers no file name and passes flags of 0.
TEST(ClsComDlgFile, ShowsTitleFolderFiltersAndOwnerAndGivesThePath) {
  ScriptedFileDialogs dialogs;
  dialogs.replies = {QStringLiteral("/music/list.pla")};
  QWidget owner;
  ClsComDlg dialog;
  dialog.SetFilter(QStringLiteral("Playlist Files (*.pla)|*.pla|Playlist Files (*.m3u)|*.m3u"));
  dialog.SetDialogTitle(QStringLiteral(" Open Playlist "));
  dialog.SetInitDir(QStringLiteral("/opt/player/"));
  dialog.ShowOpen(&owner);

  ASSERT_EQ(dialogs.requests.size(), 1);
  const FileDialogRequest& r = dialogs.requests[0];
  EXPECT_FALSE(r.save);
  EXPECT_EQ(r.owner, &owner);
  EXPECT_EQ(r.title, QStringLiteral(" Open Playlist "));
  EXPECT_EQ(r.initialFolder, QStringLiteral("/opt/player/"));
  EXPECT_EQ(r.initialName, QString());
  EXPECT_EQ(r.flags, 0);
  EXPECT_EQ(r.filters, (QList<FileFilterPair>{
                           {QStringLiteral("Playlist Files (*.pla)"), QStringLiteral("*.pla")},
                           {QStringLiteral("Playlist Files (*.m3u)"), QStringLiteral("*.m3u")}}));
  EXPECT_EQ(dialog.FileName(), QStringLiteral("/music/list.pla"));
  EXPECT_FALSE(dialog.Cancel());
}

// The two defaults differ in length, which shows where a title came from: the save dialog on the
// first object still gets two question marks, so the default was stored in the object by the open
// dialog and not chosen afresh for each call.
TEST(ClsComDlgFile, AnEmptyTitleBecomesTheDefaultOfTheFirstDialogAndStays) {
  ScriptedFileDialogs dialogs;
  ClsComDlg open;
  open.ShowOpen(nullptr);
  EXPECT_EQ(dialogs.requests.last().title, QStringLiteral("??"));
  EXPECT_EQ(open.DialogTitle(), QStringLiteral("??"));
  open.ShowSave(nullptr);  // the title is no longer empty
  EXPECT_EQ(dialogs.requests.last().title, QStringLiteral("??"));

  ClsComDlg save;
  save.ShowSave(nullptr);
  EXPECT_EQ(dialogs.requests.last().title, QStringLiteral("???"));
  EXPECT_EQ(save.DialogTitle(), QStringLiteral("???"));
  EXPECT_TRUE(dialogs.requests.last().save);
}

// A cancel also clears the previous path: FileName goes from "/a/first.pla" to empty. The flag is
// set anew by each dialog, so the save that follows turns it back to false.
TEST(ClsComDlgFile, CancelIsTrueExactlyWhenTheUserCancelled) {
  ScriptedFileDialogs dialogs;
  ClsComDlg dialog;
  EXPECT_EQ(dialog.FileName(), QString());  // before any dialog
  EXPECT_FALSE(dialog.Cancel());

  dialogs.replies = {QStringLiteral("/a/first.pla"), std::nullopt,
                     QStringLiteral("/a/ends in space ")};
  dialog.ShowOpen(nullptr);
  EXPECT_EQ(dialog.FileName(), QStringLiteral("/a/first.pla"));
  EXPECT_FALSE(dialog.Cancel());
  dialog.ShowOpen(nullptr);
  EXPECT_EQ(dialog.FileName(), QString());
  EXPECT_TRUE(dialog.Cancel());
  dialog.ShowSave(nullptr);
  EXPECT_EQ(dialog.FileName(), QStringLiteral("/a/ends in space "));  // nothing trimmed
  EXPECT_FALSE(dialog.Cancel());
}

// Only two replies are queued for three dialogs, so the save is answered as cancelled; its request
// is still recorded, and that is all the test needs from it. Its initial name is empty although
// the object holds "/a/two.pla" by then.
TEST(ClsComDlgFile, AReusedOpenDialogOffersItsLastResultButSaveStartsEmpty) {
  ScriptedFileDialogs dialogs;
  dialogs.replies = {QStringLiteral("/a/one.pla"), QStringLiteral("/a/two.pla")};
  ClsComDlg dialog;
  dialog.ShowOpen(nullptr);
  dialog.ShowOpen(nullptr);
  dialog.ShowSave(nullptr);
  ASSERT_EQ(dialogs.requests.size(), 3);
  EXPECT_EQ(dialogs.requests[1].initialName, QStringLiteral("/a/one.pla"));
  EXPECT_EQ(dialogs.requests[2].initialName, QString());
}

// Both pairs of accessors work on one stored value, so the last setter wins whichever name it goes
// by: 2 is set through the save name and read through the open name, then replaced the other way
// round.
TEST(ClsComDlgFile, OpenAndSaveFlagsAreOneValue) {
  ScriptedFileDialogs dialogs;
  ClsComDlg dialog;
  dialog.SetShowSaveFlags(2);
  EXPECT_EQ(dialog.ShowOpenFlags(), 2);
  dialog.SetShowOpenFlags(ClsComDlg::FileMustExist);
  EXPECT_EQ(dialog.ShowSaveFlags(), ClsComDlg::FileMustExist);
  dialog.ShowSave(nullptr);
  EXPECT_EQ(dialogs.requests.last().flags, ClsComDlg::FileMustExist);
  // The other dialogs keep flags of their own.
  EXPECT_EQ(dialog.ShowColorFlags(), 0);
  EXPECT_EQ(dialog.ShowFontFlags(), 0);
  EXPECT_EQ(dialog.ShowPrintFlags(), 0);
}

// The patterns go into a parenthesised group of their own after the description, even when the
// description already ends in one, because Qt takes the patterns from the last group. Semicolons
// become single spaces and empty pieces are dropped: "*.txt; *.log;" gives "*.txt *.log", while
// ";" leaves no pattern at all and so yields no filter.
TEST(ClsComDlgToolkit, NameFiltersShowTheDescriptionsAndCarryThePatterns) {
  const QStringList filters =
      NameFiltersFor({{QStringLiteral("Playlist Files(*.m3u)"), QStringLiteral("*.m3u")},
                      {QStringLiteral("Text"), QStringLiteral("*.txt; *.log;")},
                      {QStringLiteral("Nothing"), QStringLiteral(";")}});
  EXPECT_EQ(filters, (QStringList{QStringLiteral("Playlist Files(*.m3u) (*.m3u)"),
                                  QStringLiteral("Text (*.txt *.log)")}));
}

// The toolkit's dialog as a request sets it up.
class ToolkitFileDialog : public testing::Test {
 protected:
  FileDialogRequest Request(bool save, int32_t flags = 0) const {
    FileDialogRequest r;
    r.save = save;
    r.title = QStringLiteral(" Save Playlist ");
    r.initialFolder = folder.path() + QStringLiteral("/");
    r.filters = {{QStringLiteral("Playlist Files (*.pla)"), QStringLiteral("*.pla")},
                 {QStringLiteral("Playlist Files(*.m3u)"), QStringLiteral("*.m3u")}};
    r.flags = flags;
    return r;
  }

  // Accepts the dialog with a typed name. A question or warning it raises instead is closed
  // after a while, so that a wrong setup fails instead of hanging.
  bool AcceptWithName(QFileDialog& dialog, const QString& name) {
    // The full path is given, so the result does not depend on the folder the dialog shows.
    dialog.selectFile(name);
    bool askedSomething = false;
    QTimer closer;
    // The lambda refers to locals of this function. It is tied to the timer, which is destroyed on
    // return, so it cannot run after they are gone.
    QObject::connect(&closer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      // The dialog under test is modal itself once opened and must not be closed here; another
      // modal widget on top of it is the question or warning.
      if (modal && modal != &dialog) {
        askedSomething = true;
        modal->close();
      }
    });
    closer.start(50);
    // open() returns at once, unlike exec(), so the waiting below stays in this function's hands.
    dialog.open();
    // accept() is protected in QFileDialog, hence the call by name. Queued, it runs inside the
    // wait below, where the timer can still fire while a question blocks accept() in an event loop
    // of its own.
    QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
    WaitUntil([&] { return !dialog.isVisible() || askedSomething; }, 5000);
    // Lets an accept() that was held up by the closed question finish before the result is read.
    ProcessEventsFor(50);
    // Read before the reject() below, which overwrites the result.
    const bool accepted = dialog.result() == QDialog::Accepted && !askedSomething;
    // A refused dialog is still open at this point and has to be closed before the caller destroys
    // it.
    dialog.reject();
    return accepted;
  }

  // Google Test builds a new fixture for each test, so each starts with an empty folder, which is
  // deleted with its contents afterwards.
  QTemporaryDir folder;
};

TEST_F(ToolkitFileDialog, ShowsTheRequestedTitleFolderAndFiltersWithoutAddingAnExtension) {
  QFileDialog dialog;
  ConfigureFileDialog(dialog, Request(true));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" Save Playlist "));
  EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
  // Canonical paths are compared because the request adds a slash and the temporary folder may be
  // reached through a symbolic link.
  EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
  EXPECT_EQ(dialog.nameFilters(), (QStringList{QStringLiteral("Playlist Files (*.pla) (*.pla)"),
                                               QStringLiteral("Playlist Files(*.m3u) (*.m3u)")}));
  // What the user sees in the type box: exactly the descriptions, the first one selected.
  const QComboBox* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  // The box is looked up by the object name it has inside Qt's own widget dialog; a native
  // platform dialog would have no such child.
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->count(), 2);
  EXPECT_EQ(types->itemText(0), QStringLiteral("Playlist Files (*.pla)"));
  EXPECT_EQ(types->itemText(1), QStringLiteral("Playlist Files(*.m3u)"));
  EXPECT_EQ(types->currentIndex(), 0);
  // This is the text of the type box, so it lacks the second pattern group that nameFilters()
  // still carries.
  EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("Playlist Files (*.pla)"));
  EXPECT_EQ(dialog.defaultSuffix(), QString());
}

TEST_F(ToolkitFileDialog, SaveReplacesAnExistingFileWithoutAskingUnlessAskedTo) {
  ASSERT_TRUE(folder.isValid());
  const QString existing = folder.filePath(QStringLiteral("old.pla"));
  QFile f(existing);
  // Opening for writing creates the file, so the name typed below already exists.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  QFileDialog quiet;
  ConfigureFileDialog(quiet, Request(true));
  EXPECT_TRUE(AcceptWithName(quiet, existing));
  EXPECT_EQ(quiet.selectedFiles().value(0), existing);

  QFileDialog asking;
  ConfigureFileDialog(asking, Request(true, ClsComDlg::AskBeforeReplacing));
  // The question about replacing is closed by the helper's timer, which counts as a refusal.
  EXPECT_FALSE(AcceptWithName(asking, existing));
}

// The name has no extension on purpose: an added ".pla" would show up in selectedFiles(). With
// FileMustExist the toolkit raises a warning instead, the helper closes it, and the dialog is not
// accepted.
TEST_F(ToolkitFileDialog, OpenTakesATypedNameThatDoesNotExistUnlessItMust) {
  ASSERT_TRUE(folder.isValid());
  const QString missing = folder.filePath(QStringLiteral("missing"));

  QFileDialog any;
  ConfigureFileDialog(any, Request(false));
  EXPECT_EQ(any.acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_TRUE(AcceptWithName(any, missing));
  EXPECT_EQ(any.selectedFiles().value(0), missing);  // no extension added

  QFileDialog existing;
  ConfigureFileDialog(existing, Request(false, ClsComDlg::FileMustExist));
  EXPECT_FALSE(AcceptWithName(existing, missing));
}

TEST(ClsComDlgColor, StartsFromColorAndKeepsTheChoiceAndItsCustomColours) {
  QList<ColorDialogRequest> requests;
  QList<CustomColors> customSeen;
  QList<std::optional<uint32_t>> replies = {0x123456u, std::nullopt};
  SetColorDialogRunner([&](const ColorDialogRequest& r, CustomColors& custom) {
    requests.append(r);
    // Copied before the edit below, so each entry shows the colours as the dialog received them:
    // the first is untouched and the second already holds the first dialog's edit.
    customSeen.append(custom);
    custom[3] = 0x00AA00;  // the user edits a custom colour
    // There is no fallback for an empty queue here, so the list must hold one reply for each
    // dialog shown.
    return replies.takeFirst();
  });
  QWidget owner;
  ClsComDlg dialog;
  dialog.SetColor(0x0000FF);
  dialog.SetShowColorFlags(3);
  dialog.ShowColor(&owner);
  EXPECT_EQ(requests[0].initial, 0x0000FFu);
  EXPECT_EQ(requests[0].flags, 3);
  EXPECT_EQ(requests[0].owner, &owner);
  for (uint32_t c : customSeen[0]) EXPECT_EQ(c, static_cast<uint32_t>(RGB(254, 254, 254)));
  EXPECT_EQ(dialog.Color(), 0x123456u);
  EXPECT_FALSE(dialog.Cancel());

  dialog.ShowColor(&owner);  // cancelled
  EXPECT_EQ(requests[1].initial, 0x123456u);
  EXPECT_EQ(customSeen[1][3], 0x00AA00u);  // kept in the object
  EXPECT_EQ(dialog.Color(), 0x123456u);
  EXPECT_TRUE(dialog.Cancel());

  // A second object starts from the default custom colours again, so the edits belong to the
  // object and are not shared.
  ClsComDlg fresh;
  replies = {std::nullopt};
  fresh.ShowColor(nullptr);
  EXPECT_EQ(customSeen[2][3], static_cast<uint32_t>(RGB(254, 254, 254)));
  // The runner refers to this test's local lists, so it is removed before they go out of scope.
  SetColorDialogRunner({});
}

class ClsComDlgFont : public testing::Test {
 protected:
  void SetUp() override {
    SetFontDialogRunner([this](const FontDialogRequest& r) {
      requests.append(r);
      return replies.isEmpty() ? std::nullopt : replies.takeFirst();
    });
  }
  void TearDown() override { SetFontDialogRunner({}); }

  // Sizes are in tenths of a point: 145 stands for 14.5 points.
  static ChosenFont Font(int tenths, int weight = 400, bool italic = false) {
    ChosenFont f;
    f.faceName = QStringLiteral("Arial");
    f.sizeTenths = tenths;
    f.weight = weight;
    f.italic = italic;
    f.color = 0x0000FF;
    return f;
  }

  QList<FontDialogRequest> requests;
  QList<std::optional<ChosenFont>> replies;
};

// The first request shows the defaults: 100 tenths, which is 10 points, and DefaultFontFlags
// because no flags were set. That default goes into the request only, so ShowFontFlags still reads
// 0 afterwards.
TEST_F(ClsComDlgFont, ATwelvePointBoldItalicChoiceReadsBack) {
  ChosenFont chosen = Font(120, 700, true);
  chosen.underline = true;
  chosen.charSet = 2;
  replies = {chosen};
  ClsComDlg dialog;
  dialog.SetFontName(QStringLiteral("Comic Sans MS"));
  dialog.ShowFont(nullptr);
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].faceName, QStringLiteral("Comic Sans MS"));
  EXPECT_EQ(requests[0].sizeTenths, 100);
  EXPECT_EQ(requests[0].flags, ClsComDlg::DefaultFontFlags);
  EXPECT_EQ(requests[0].color, static_cast<uint32_t>(RGB(0, 255, 255)));
  EXPECT_FALSE(dialog.Cancel());
  EXPECT_EQ(dialog.FontSize(), 12);
  EXPECT_TRUE(dialog.FontBold());
  EXPECT_TRUE(dialog.FontItalic());
  EXPECT_TRUE(dialog.FontUnderline());
  EXPECT_FALSE(dialog.FontStrike());
  EXPECT_EQ(dialog.FontCharSet(), 2);
  EXPECT_EQ(dialog.FontColor(), 0x0000FFu);
  EXPECT_EQ(dialog.FontName(), QStringLiteral("Arial"));
  EXPECT_EQ(dialog.ShowFontFlags(), 0);
}

// The size is kept in tenths and rounded only when read: 145 comes back as 14 from FontSize, yet
// the next dialog starts from 145 and not 140. Unlike a cancelled file dialog, which clears its
// path, a cancelled font dialog leaves the earlier choice in place.
TEST_F(ClsComDlgFont, TheNextDialogStartsFromTheLastSizeAndACancelKeepsTheResults) {
  replies = {Font(145, 700)};
  ClsComDlg dialog;
  dialog.SetShowFontFlags(1);
  dialog.ShowFont(nullptr);
  dialog.ShowFont(nullptr);  // cancelled
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[0].flags, 1);
  EXPECT_EQ(requests[1].sizeTenths, 145);
  EXPECT_EQ(requests[1].faceName, QStringLiteral("Arial"));
  EXPECT_TRUE(dialog.Cancel());
  EXPECT_EQ(dialog.FontSize(), 14);
  EXPECT_TRUE(dialog.FontBold());
}

TEST_F(ClsComDlgFont, AFaceNameEndsAtItsFirstNul) {
  ChosenFont chosen = Font(100);
  chosen.faceName = QStringLiteral("Arial") + kNul + QStringLiteral("junk");
  replies = {chosen};
  ClsComDlg dialog;
  dialog.ShowFont(nullptr);
  EXPECT_EQ(dialog.FontName(), QStringLiteral("Arial"));
}

// An exact half goes to the even neighbour: 105 lies between 10 and 11 and gives 10, 115 gives 12,
// and 125 also gives 12. Negative sizes mirror this, so -135 gives -14.
TEST(ClsComDlgFontSize, TenthsRoundToWholePointsHalvesToEven) {
  const std::pair<int, int> cases[] = {{100, 10}, {104, 10}, {105, 10}, {106, 11},   {115, 12},
                                       {125, 12}, {135, 14}, {0, 0},    {-125, -12}, {-135, -14}};
  for (const auto& [tenths, points] : cases) EXPECT_EQ(PointsFromTenths(tenths), points) << tenths;
}

TEST(ClsComDlgToolkit, FontsConvertBothWays) {
  FontDialogRequest r;
  r.faceName = QStringLiteral("Arial");
  r.sizeTenths = 125;
  const QFont font = FontFor(r);
  EXPECT_EQ(font.family(), QStringLiteral("Arial"));
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 12.5);

  QFont bold = font;
  bold.setBold(true);
  bold.setItalic(true);
  bold.setStrikeOut(true);
  const ChosenFont chosen = DescribeFont(bold, 0x00FFFF);
  EXPECT_EQ(chosen.faceName, QStringLiteral("Arial"));
  EXPECT_EQ(chosen.sizeTenths, 125);
  // Only "heavier than regular" is checked for bold, while the plain font below must give exactly
  // 400.
  EXPECT_GT(chosen.weight, 400);
  EXPECT_TRUE(chosen.italic);
  EXPECT_TRUE(chosen.strikeOut);
  EXPECT_FALSE(chosen.underline);
  EXPECT_EQ(chosen.color, 0x00FFFFu);
  EXPECT_EQ(DescribeFont(font, 0).weight, 400);
}

// The cancelled open comes first because Cancel is false on a new object; only a true value left
// over from before can show that ShowPrinter does not reset it.
TEST(ClsComDlgPrinter, ChangesNothing) {
  ScriptedFileDialogs dialogs;
  ClsComDlg dialog;
  dialog.ShowOpen(nullptr);  // cancelled
  dialog.SetShowPrintFlags(4);
  dialog.ShowPrinter(nullptr);
  EXPECT_TRUE(dialog.Cancel());
  EXPECT_EQ(dialog.ShowPrintFlags(), 4);
}
}  // namespace
