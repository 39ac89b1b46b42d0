/*
 * Exercises the Change Skin window together with the main window: filling the controls from the
 * settings, editing the skin list, browsing folders, previewing, applying a skin and the passes at
 * start-up and shut-down. Tests usually load the main window, put values into its state, open the
 * skin window on a temporary folder and then act through controls or handlers. Ticks are direct
 * calls to the timer handler, so the tests count them exactly. Both windows share one state, and
 * what is kept there outlives the skin window, while its own counters start afresh on opening.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/Module1.h"
#include "app/SettingsFile.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/PictureBox.h"
#include "platform/Widgets.h"
#include "skins/Form2.h"
#include "skins/SkinList.h"
#include "support/DropEvents.h"
#include "support/Form1Fixture.h"
#include "support/TestSupport.h"

namespace {
// Compared letter for letter with the captured message, by the button tests as well as the drop
// test.
const QString kFull = QStringLiteral("Maximun skins possible is 80");

// The main window on the fake engine and the Change Skin window, whose tick the test drives.
class Form2Test : public Form1Test {
 protected:
  // The main window is not loaded here, because some tests must write a settings file or choose
  // how to load it first.
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  void TearDown() override {
    Skin().Unload();
    Form1Test::TearDown();
  }

  Form2& Skin() { return program->ChangeSkinWindow(); }
  // Absolute, because the expected skin paths are built from it and compared as plain strings.
  QString Folder() const { return QDir(dir.path()).absolutePath(); }

  // A picture of one colour in the test folder.
  QString WritePicture(const QString& name, int w = 40, int h = 30, QColor colour = Qt::red) {
    const QString path = QDir(Folder()).filePath(name);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
  }
  // Give it a picture extension and the browser lists the file, but decoding it fails.
  QString WriteBroken(const QString& name) {
    const QString path = QDir(Folder()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    return path;
  }

  // Opens the window and browses to the test folder.
  void Open() {
    // Tests that need settings in place before the window opens load the main window themselves;
    // the others leave it to this line.
    if (!form) LoadForm();
    Skin().Load();
    Skin().Dir1->SetPath(Folder());
    // The file list fills in the background, so selecting before it has settled could miss files.
    // A timeout ends just this helper, not the calling test, as ASSERT returns from the function
    // it stands in.
    ASSERT_TRUE(WaitUntil([&] { return !Skin().File1->Pending(); }, 5000));
  }
  // Setting the index also triggers the preview of that file. A name that isn't listed marks the
  // test as failed but lets it go on.
  void Select(const QString& name) {
    for (int i = 0; i < Skin().File1->ListCount(); ++i)
      if (Skin().File1->List(i) == name) return Skin().File1->SetListIndex(i);
    ADD_FAILURE() << "not listed: " << name.toStdString();
  }
  void TickSkin(int times = 1) {
    for (int i = 0; i < times; ++i) Skin().Timer1_Timer();
  }
  // Goes through AddSkin so that count, path and text agree. The paths, such as /p/0.jpg, are made
  // up, so a test that lets the slideshow load a picture must put real files there first.
  // Numbering starts at 0 on every call.
  void FillList(int n) {
    for (int i = 0; i < n; ++i)
      AddSkin(State().settings,
              SkinEntryFor(QStringLiteral("/p"), QStringLiteral("%1.jpg").arg(i)));
  }
  QStringList ListTexts() {
    QStringList texts;
    for (int i = 0; i < Skin().List1->count(); ++i) texts << Skin().List1->item(i)->text();
    return texts;
  }

  QTemporaryDir dir;
  ScriptedRandom random;
};

// ---- opening the window ----

TEST_F(Form2Test, StackingOrder) {
  LoadForm();
  Skin().Show();
  Form2& f = Skin();
  // Qt keeps sibling widgets in stacking order in the child list, and raising one moves it to the
  // end, so a larger index means nearer to the viewer.
  const QObjectList order = f.Widget()->children();  // bottom first
  auto at = [&](QWidget* w) { return order.indexOf(w); };
  // The frames lie over the preview, the wide orange one over the thin black one and the bars.
  for (QWidget* shape : {f.Shape1, f.Shape2, f.Shape3, f.Shape4})
    EXPECT_LT(at(f.Image1), at(shape));
  for (QWidget* under : {f.Shape2, f.Shape3, f.Shape4}) EXPECT_LT(at(under), at(f.Shape1));
  // The blue letters lie over the opaque red ones.
  EXPECT_LT(at(f.Label5), at(f.Label6));
  // Controls with a window of their own lie above the pictures, the shapes and the labels.
  const std::vector<QWidget*> windowless = {f.Image1, f.Image2, f.Shape1, f.Shape2,
                                            f.Shape3, f.Shape4, f.Label1, f.Label2,
                                            f.Label3, f.Label4, f.Label5, f.Label6};
  const std::vector<QWidget*> windowed = {
      f.Drive1, f.Dir1,   f.File1,    f.Command1, f.Combo2, f.Check4,   f.Command2,
      f.Check2, f.Combo1, f.Command3, f.Command5, f.List1,  f.Command4, f.Check3};
  for (QWidget* below : windowless)
    for (QWidget* above : windowed) EXPECT_LT(at(below), at(above));
}

TEST_F(Form2Test, OpeningPutsTheSettingsIntoTheControls) {
  LoadForm();
  Settings& s = State().settings;
  s.AnimatePreview = 1;
  s.AutoChangeSkin = 1;
  s.ShuffleSkins = 1;
  s.SkinIntervalIndex = 4;
  // Deliberately doesn't match index 4. Opening must derive the ticks from the index again: entry
  // 2, "2 mins", is 1200 ticks, or 600 a minute, so 6000 stands for ten minutes.
  s.SkinIntervalTicks = 50;
  s.SkinDisplayMode = 2;
  // Left unset to show that opening fills the copy from SkinDisplayMode.
  s.SkinDisplayModeCopy.reset();
  s.SkinListColor = static_cast<double>(RGB(1, 2, 3));
  FillList(2);
  s.SkinListTexts[5] = QStringLiteral("a text without a path is not shown");
  Open();
  Form2& f = Skin();
  EXPECT_EQ(Value(f.Check4), 1);
  EXPECT_EQ(Value(f.Check2), 1);
  EXPECT_EQ(Value(f.Check3), 1);
  EXPECT_FALSE(f.Command1->isEnabled());
  EXPECT_EQ(f.Combo1->currentIndex(), 4);
  EXPECT_EQ(s.SkinIntervalTicks, 6000);
  EXPECT_EQ(f.Combo2->currentIndex(), 2);
  ASSERT_TRUE(s.SkinDisplayModeCopy.has_value());
  EXPECT_EQ(*s.SkinDisplayModeCopy, 2);
  EXPECT_EQ(f.Width(), 4755);
  EXPECT_EQ(BackColor(f.List1), RGB(1, 2, 3));
  EXPECT_EQ(BackColor(f.Dir1), RGB(180, 255, 200));
  EXPECT_EQ(BackColor(f.File1), RGB(180, 255, 200));
  EXPECT_EQ(BackColor(f.Label2), RGB(180, 255, 200));
  EXPECT_EQ(ListTexts(),
            QStringList({QStringLiteral("0.jpg ( /p/ ) "), QStringLiteral("1.jpg ( /p/ ) ")}));
  EXPECT_EQ(f.t, 0);
  EXPECT_EQ(f.picmove, 0);
  EXPECT_EQ(f.Widget()->windowTitle(), QStringLiteral("Change Skin"));
}

// Opening stores the derived interval even when the chosen entry is the first, where the list's
// selection may not change at all. The 777 and the differing mode copy are there to be
// overwritten.
TEST_F(Form2Test, OpeningDerivesTheIntervalEvenForTheFirstEntries) {
  for (const int index : {0, 1, 5}) {
    SCOPED_TRACE(index);
    LoadForm();
    State().settings.SkinIntervalIndex = index;
    State().settings.SkinIntervalTicks = 777;
    State().settings.SkinDisplayMode = 0;
    State().settings.SkinDisplayModeCopy = 2;
    Open();
    EXPECT_EQ(State().settings.SkinIntervalTicks, SkinIntervalTicksFor(index));
    EXPECT_EQ(*State().settings.SkinDisplayModeCopy, 0);
    Skin().Unload();
  }
}

TEST_F(Form2Test, AutomaticBoxEnablesApplyExactlyWhenUnticked) {
  LoadForm();
  Open();
  Form2& f = Skin();
  EXPECT_EQ(Value(f.Check2), 0);
  EXPECT_TRUE(f.Command1->isEnabled());
  SetValue(f.Check2, 1);
  EXPECT_EQ(State().settings.AutoChangeSkin, 1);
  EXPECT_FALSE(f.Command1->isEnabled());
  SetValue(f.Check2, 0);
  EXPECT_EQ(State().settings.AutoChangeSkin, 0);
  EXPECT_TRUE(f.Command1->isEnabled());
}

TEST_F(Form2Test, BoxesShowOnlyTheValueOneAsTicked) {
  LoadForm();
  // Only the exact value 1 ticks a box. With 7 and -1 both stay clear, and because showing them
  // must not count as a click, the stored 7 survives.
  State().settings.AutoChangeSkin = 7;
  State().settings.AnimatePreview = -1;
  Open();
  EXPECT_EQ(Value(Skin().Check2), 0);
  EXPECT_EQ(Value(Skin().Check4), 0);
  EXPECT_EQ(State().settings.AutoChangeSkin, 7);  // nothing changed it: the tick still reads it off
  EXPECT_TRUE(Skin().Command1->isEnabled());
}

TEST_F(Form2Test, OptionBoxesAndListsStoreTheirValues) {
  LoadForm();
  Open();
  Form2& f = Skin();
  SetValue(f.Check3, 1);
  EXPECT_EQ(State().settings.ShuffleSkins, 1);
  SetValue(f.Check4, 1);
  EXPECT_EQ(State().settings.AnimatePreview, 1);
  f.Combo1->setCurrentIndex(2);  // "2 mins"
  EXPECT_EQ(f.Combo1->currentText(), QStringLiteral("2 mins"));
  EXPECT_EQ(State().settings.SkinIntervalIndex, 2);
  EXPECT_EQ(State().settings.SkinIntervalTicks, 1200);
  f.Combo2->setCurrentIndex(0);
  EXPECT_EQ(State().settings.SkinDisplayMode, 0);
  EXPECT_EQ(*State().settings.SkinDisplayModeCopy, 0);
}

// Widths are in twips, 15 to a pixel: 4755 is 317 pixels and 7620 is 508. The button only ever
// widens, so a second click changes nothing, and loading the window again restores the narrow
// width.
TEST_F(Form2Test, AdvancedWidensForThisOpeningOnly) {
  LoadForm();
  Open();
  EXPECT_EQ(Skin().Width(), 4755);
  Skin().Command2->click();
  EXPECT_EQ(Skin().Width(), 7620);
  Skin().Command2->click();
  EXPECT_EQ(Skin().Width(), 7620);
  EXPECT_GT(Skin().Widget()->width(), 7000 / 15);
  Skin().Unload();
  Open();
  EXPECT_EQ(Skin().Width(), 4755);
}

// ---- the skin list ----

TEST_F(Form2Test, AddToSkinListAddsTheSelectedFile) {
  WritePicture(QStringLiteral("sea.jpg"));
  Open();
  Select(QStringLiteral("sea.jpg"));
  Skin().Command3->click();
  EXPECT_EQ(State().settings.SkinCount, 1);
  EXPECT_EQ(State().settings.SkinPaths[0], Folder() + QStringLiteral("/sea.jpg"));
  EXPECT_EQ(State().settings.SkinListTexts[0],
            QStringLiteral("sea.jpg ( ") + Folder() + QStringLiteral("/ ) "));
  EXPECT_EQ(ListTexts(),
            QStringList({QStringLiteral("sea.jpg ( ") + Folder() + QStringLiteral("/ ) ")}));
  EXPECT_EQ(Skin().ct, 1);
  // The colour follows the number of entries n: red 180 + n, green 280 - 2n, blue 200 - n. For n =
  // 1 that is 181, 278 and 199. The setting and the list box must hold the same value.
  EXPECT_EQ(State().settings.SkinListColor, RGB(181, 278, 199));
  EXPECT_EQ(BackColor(Skin().List1), RGB(181, 278, 199));
}

TEST_F(Form2Test, AddToSkinListWithoutASelectionDoesNothing) {
  WritePicture(QStringLiteral("sea.jpg"));
  Open();
  Skin().File1->SetListIndex(-1);
  ASSERT_TRUE(Skin().File1->FileName().isEmpty());
  State().settings.SkinListColor = static_cast<double>(RGB(1, 1, 1));
  // An arbitrary value that the add would replace; finding 42 afterwards shows that the handler
  // left before touching it.
  Skin().ct = 42;
  Skin().Command3->click();
  EXPECT_EQ(State().settings.SkinCount, 0);
  EXPECT_EQ(Skin().List1->count(), 0);
  EXPECT_EQ(State().settings.SkinListColor, RGB(1, 1, 1));  // not even the colour
  EXPECT_EQ(Skin().ct, 42);
}

TEST_F(Form2Test, AddToAFullListShowsTheMessageAndStillUpdatesTheColour) {
  WritePicture(QStringLiteral("sea.jpg"));
  LoadForm();
  FillList(80);
  Open();
  Select(QStringLiteral("sea.jpg"));
  State().settings.SkinListColor = static_cast<double>(RGB(1, 1, 1));
  Skin().Command3->click();
  EXPECT_EQ(CapturedTexts(), QStringList({kFull}));
  EXPECT_EQ(State().settings.SkinCount, 80);
  EXPECT_EQ(Skin().List1->count(), 80);
  // The colour for 80 entries: green is 280 - 160 = 120, blue 200 - 80 = 120, and red would be 260
  // but stops at 255.
  EXPECT_EQ(State().settings.SkinListColor, RGB(255, 120, 120));
}

TEST_F(Form2Test, AddAllFilesStopsAtTheFirstFileThatDoesNotFit) {
  for (const QString& name :
       {QStringLiteral("a.jpg"), QStringLiteral("b.bmp"), QStringLiteral("c.jpg"),
        QStringLiteral("d.bmp"), QStringLiteral("e.jpg")})
    WritePicture(name);
  WritePicture(QStringLiteral("notes.png"));  // not a skin type: not listed
  LoadForm();
  // One place is left, so a.jpg goes into slot 79 and b.bmp is the first that doesn't fit. The
  // remaining three files are not tried, which is why there is one message and not four.
  FillList(79);
  Open();
  ASSERT_EQ(Skin().File1->ListCount(), 5);
  int addingDuringMessage = -1;
  // Runs while the message is up. The flag must still be 1 then, because ticks that arrive during
  // the message would otherwise advance the slideshow; it returns to 0 once the loop has ended.
  SetMessageBoxReaction(
      [&](const QString&) { addingDuringMessage = State().skins.AddingAllSkins; });
  Skin().Command5->click();
  EXPECT_EQ(CapturedTexts(), QStringList({kFull}));
  EXPECT_EQ(addingDuringMessage, 1);
  EXPECT_EQ(State().skins.AddingAllSkins, 0);
  EXPECT_EQ(State().settings.SkinCount, 80);
  EXPECT_EQ(State().settings.SkinPaths[79], Folder() + QStringLiteral("/a.jpg"));
  EXPECT_TRUE(State().settings.SkinPaths[80].isEmpty());
  EXPECT_EQ(Skin().List1->count(), 80);
  EXPECT_EQ(State().settings.SkinListColor, RGB(255, 120, 120));
  // The loop selected the second file before it found the list full.
  EXPECT_EQ(Skin().File1->ListIndex(), 1);
}

TEST_F(Form2Test, AddAllFilesAddsEveryPictureAndPreviewsEach) {
  WritePicture(QStringLiteral("a.jpg"), 10, 10);
  WritePicture(QStringLiteral("b.bmp"), 20, 10);
  Open();
  // With nothing selected to begin with, the loop has to select each file itself. The two sizes
  // differ so that the preview shows which file came last.
  Skin().File1->SetListIndex(-1);
  Skin().Command5->click();
  EXPECT_TRUE(CapturedTexts().isEmpty());
  EXPECT_EQ(State().settings.SkinCount, 2);
  EXPECT_EQ(ListTexts(),
            QStringList({QStringLiteral("a.jpg ( ") + Folder() + QStringLiteral("/ ) "),
                         QStringLiteral("b.bmp ( ") + Folder() + QStringLiteral("/ ) ")}));
  EXPECT_EQ(Skin().Image1->NaturalSize(), QSize(20, 10));  // the last one previewed
  EXPECT_EQ(State().settings.SkinListColor, RGB(182, 276, 198));
}

// One row of the deletion test: how many entries there are, which is selected, and what selection
// and texts remain after Escape. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct EscapeCase {
  const char* name;
  int entries;
  int selected;
  int selectedAfter;
  QStringList left;
};
// GoogleTest finds this by argument type and prints the name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class EscapeDeletesTest : public Form2Test, public testing::WithParamInterface<EscapeCase> {};

// The selection stays on the same row, which now holds the following entry, unless that row has
// gone. Of three entries, deleting row 2 selects row 1, deleting row 1 keeps row 1, and deleting
// the sole entry leaves -1.
TEST_P(EscapeDeletesTest, RemovesTheEntryAndKeepsASelection) {
  const EscapeCase& c = GetParam();
  LoadForm();
  FillList(c.entries);
  State().settings.SkinListColor = static_cast<double>(RGB(7, 7, 7));
  Open();
  Skin().List1->SetListIndex(c.selected);
  Skin().List1_KeyPress(27);
  EXPECT_EQ(State().settings.SkinCount, c.entries - 1);
  EXPECT_EQ(ListTexts(), c.left);
  EXPECT_EQ(Skin().List1->ListIndex(), c.selectedAfter);
  // The stored texts must close the gap in the same way as the list box, since a row number is
  // also the slot number in the settings. The slot freed at the end loses its path.
  for (int i = 0; i < c.left.size(); ++i) EXPECT_EQ(State().settings.SkinListTexts[i], c.left[i]);
  EXPECT_TRUE(State().settings.SkinPaths[c.entries - 1].isEmpty());
  EXPECT_EQ(BackColor(Skin().List1), RGB(7, 7, 7));  // the colour waits for the next add or clear
  EXPECT_EQ(State().settings.SkinListColor, RGB(7, 7, 7));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, EscapeDeletesTest,
    testing::Values(
        EscapeCase{
            "Last", 3, 2, 1, {QStringLiteral("0.jpg ( /p/ ) "), QStringLiteral("1.jpg ( /p/ ) ")}},
        EscapeCase{"Middle",
                   3,
                   1,
                   1,
                   {QStringLiteral("0.jpg ( /p/ ) "), QStringLiteral("2.jpg ( /p/ ) ")}},
        EscapeCase{"Only", 1, 0, -1, {}}),
    [](const testing::TestParamInfo<EscapeCase>& row) { return std::string(row.param.name); });

// Key code 27 is Escape. With no row selected it must do nothing, and with a row selected other
// keys, here a letter and Enter (13), must leave the list alone.
TEST_F(Form2Test, OnlyEscapeWithASelectionDeletes) {
  LoadForm();
  FillList(2);
  Open();
  Skin().List1->SetListIndex(-1);
  Skin().List1_KeyPress(27);
  EXPECT_EQ(State().settings.SkinCount, 2);
  Skin().List1->SetListIndex(0);
  Skin().List1_KeyPress('x');
  Skin().List1_KeyPress(13);
  EXPECT_EQ(State().settings.SkinCount, 2);
  EXPECT_EQ(Skin().List1->count(), 2);
}

TEST_F(Form2Test, ClearListEmptiesItAndReopeningShowsNothing) {
  LoadForm();
  FillList(3);
  Open();
  Skin().Command4->click();
  EXPECT_EQ(State().settings.SkinCount, 0);
  EXPECT_EQ(Skin().List1->count(), 0);
  EXPECT_EQ(Skin().ct, 0);
  // The number is 180 + 255 * 256 + 200 * 65536, the colour for no entries with green, 280 by the
  // rule, held at 255.
  EXPECT_EQ(State().settings.SkinListColor, 13172660);
  EXPECT_EQ(BackColor(Skin().List1), 13172660);
  // Clearing leaves the stored text behind, so the text alone must not bring an entry back when
  // the window opens again.
  EXPECT_FALSE(State().settings.SkinListTexts[0].isEmpty());
  Skin().Unload();
  Open();
  EXPECT_EQ(Skin().List1->count(), 0);
}

// ---- the browser ----

TEST_F(Form2Test, AFolderChangeSelectsAndPreviewsItsFirstPicture) {
  WritePicture(QStringLiteral("b.bmp"), 30, 20);
  WritePicture(QStringLiteral("a.jpg"), 10, 10);
  Open();
  EXPECT_EQ(Skin().File1->ListIndex(), 0);
  EXPECT_EQ(Skin().File1->FileName(), QStringLiteral("a.jpg"));
  EXPECT_EQ(Skin().Image1->NaturalSize(), QSize(10, 10));
}

TEST_F(Form2Test, AnUnreadableDriveShowsTheMessageAndFallsBackToTheRoot) {
  Open();
  Skin().Drive1->SetDrive(Folder() + QStringLiteral("/no such drive"));
  EXPECT_EQ(CapturedTexts(),
            QStringList({QStringLiteral(
                "The program is unable to access the drive. May be the media is not in "
                "the drive.")}));
  EXPECT_EQ(Skin().Drive1->Drive(), QStringLiteral("/"));
  EXPECT_EQ(Skin().Dir1->Path(), QStringLiteral("/"));
}

TEST_F(Form2Test, EnterInTheFolderListOpensTheHighlightedFolder) {
  QDir(Folder()).mkdir(QStringLiteral("inner"));
  Open();
  Form2& f = Skin();
  int row = -1;
  // The folder list may also hold the parent folders, so the row is found by its full path rather
  // than assumed.
  for (int i = 0; i < f.Dir1->ListCount(); ++i)
    if (f.Dir1->PathAt(i) == Folder() + QStringLiteral("/inner")) row = i;
  ASSERT_GE(row, 0);
  f.Dir1->SetListIndex(row);
  f.Dir1_KeyPress(13);
  EXPECT_EQ(f.Dir1->Path(), Folder() + QStringLiteral("/inner"));
  EXPECT_EQ(f.File1->Path(), Folder() + QStringLiteral("/inner"));
}

// ---- double click and Enter on a file ----

TEST_F(Form2Test, DoubleClickAndEnterAddWhileAutomaticChangeIsOn) {
  WritePicture(QStringLiteral("sea.jpg"));
  Open();
  Select(QStringLiteral("sea.jpg"));
  SetValue(Skin().Check2, 1);
  Skin().File1_DblClick();
  Skin().File1_KeyPress(13);
  Skin().File1_KeyPress('a');
  EXPECT_EQ(State().settings.SkinCount, 2);
  EXPECT_EQ(Skin().ct, 2);
  EXPECT_FALSE(State().skins.SkinApplied.has_value());
  Skin().File1->SetListIndex(-1);
  Skin().File1_DblClick();
  Skin().File1_KeyPress(13);
  EXPECT_EQ(State().settings.SkinCount, 2);
}

TEST_F(Form2Test, DoubleClickAppliesWhileAutomaticChangeIsOff) {
  WritePicture(QStringLiteral("sea.jpg"));
  Open();
  Select(QStringLiteral("sea.jpg"));
  Skin().File1_DblClick();
  EXPECT_EQ(State().skins.SkinApplied, 1);
  EXPECT_EQ(State().skins.AppliedSkinPath, Folder() + QStringLiteral("/sea.jpg"));
  EXPECT_EQ(State().settings.SkinCount, 0);
}

// ---- the preview ----

struct PreviewCase {
  const char* name;
  double r;  // the draw that picks the kind
  int kind;
  double startWidth, startHeight;
  int ticks;
  double endWidth, endHeight;
};
void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

class PreviewTest : public Form2Test, public testing::WithParamInterface<PreviewCase> {};

// Opening the folder already selects and previews sea.jpg, so a second file is needed to start a
// fresh preview. The full size is set and the draw queued just before that, so that the start size
// depends on the chosen kind alone.
TEST_P(PreviewTest, GrowsIntoItsFrame) {
  const PreviewCase& c = GetParam();
  WritePicture(QStringLiteral("sea.jpg"));
  WritePicture(QStringLiteral("sky.jpg"));
  LoadForm();
  State().settings.AnimatePreview = 1;
  Open();
  Form2& f = Skin();
  f.Image1->SetWidth(2535);
  f.Image1->SetHeight(1935);
  random.Queue({c.r});
  Select(QStringLiteral("sky.jpg"));
  EXPECT_EQ(f.picmove, c.kind);
  EXPECT_EQ(f.Image1->Width(), c.startWidth);
  EXPECT_EQ(f.Image1->Height(), c.startHeight);
  EXPECT_TRUE(f.Image1->HasPicture());
  // One tick short of the end the size must still differ, which pins the number of ticks exactly
  // and not just the final size.
  TickSkin(c.ticks - 1);
  EXPECT_NE(std::make_pair(f.Image1->Width(), f.Image1->Height()),
            std::make_pair(c.endWidth, c.endHeight));
  TickSkin();
  EXPECT_EQ(f.Image1->Width(), c.endWidth);
  EXPECT_EQ(f.Image1->Height(), c.endHeight);
  TickSkin(20);  // and there it stays
  EXPECT_EQ(f.Image1->Width(), c.endWidth);
  EXPECT_EQ(f.Image1->Height(), c.endHeight);
  EXPECT_EQ(f.Image1->Left(), 360);
  EXPECT_EQ(f.Image1->Top(), 3240);
}

// A draw times 3, cut to a whole number, gives the kind: 0.2 gives 0, 0.5 gives 1, 0.9 gives 2.
// The end sizes fit equal steps: 9 of 280 by 215 for both ways, 11 of 230 for the width. Another
// step would pass the full width of 2535, so growth stops at 2520 or 2530.
INSTANTIATE_TEST_SUITE_P(Kinds, PreviewTest,
                         testing::Values(PreviewCase{"BothWays", 0.2, 0, 0, 0, 9, 2520, 1935},
                                         PreviewCase{"Width", 0.5, 1, 0, 1935, 11, 2530, 1935},
                                         PreviewCase{"Height", 0.9, 2, 2535, 0, 9, 2535, 1935}),
                         [](const testing::TestParamInfo<PreviewCase>& row) {
                           return std::string(row.param.name);
                         });

TEST_F(Form2Test, WithoutAnimationThePreviewShowsAtOnceAtFullSize) {
  WritePicture(QStringLiteral("sea.jpg"));
  WritePicture(QStringLiteral("sky.jpg"), 80, 20);
  Open();
  Form2& f = Skin();
  // Shrunk first, so the full width afterwards proves that the preview resets the size. Kind 4 is
  // the one without growth, and later ticks leave it alone.
  f.Image1->SetWidth(100);
  Select(QStringLiteral("sky.jpg"));
  EXPECT_EQ(f.picmove, 4);
  EXPECT_EQ(f.Image1->Width(), 2535);
  EXPECT_EQ(f.Image1->Height(), 1935);
  EXPECT_EQ(f.Image1->NaturalSize(), QSize(80, 20));
  TickSkin(15);
  EXPECT_EQ(f.Image1->Width(), 2535);
}

TEST_F(Form2Test, APreviewThatCannotLoadKeepsThePreviousPicture) {
  WritePicture(QStringLiteral("a.jpg"), 10, 10);
  WriteBroken(QStringLiteral("b.jpg"));
  Open();
  Select(QStringLiteral("b.jpg"));
  EXPECT_EQ(Skin().Image1->NaturalSize(), QSize(10, 10));
}

// ---- the tick: count, slideshow and colour ----

TEST_F(Form2Test, TheCountLabelFollowsTheList) {
  LoadForm();
  Open();
  // The opening text has no number; the first tick is what writes the count.
  EXPECT_EQ(Skin().Label2->text(), QStringLiteral("Total Number of Pictures "));
  TickSkin();
  EXPECT_EQ(Skin().Label2->text(), QStringLiteral("Total Number of Picture(s) = 0"));
  FillList(12);
  Skin().Unload();
  Open();
  TickSkin();
  EXPECT_EQ(Skin().Label2->text(), QStringLiteral("Total Number of Picture(s) = 12"));
}

TEST_F(Form2Test, TheSlideshowShowsEachSkinInTurnEvery12Ticks) {
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
  LoadForm();
  for (int i = 0; i < 3; ++i) {
    // BMP stores the pixels without loss, so the thumbnail's colour can be compared exactly, which
    // a JPEG would not guarantee.
    const QString name = QStringLiteral("%1.bmp").arg(i);
    AddSkin(State().settings, SkinEntryFor(Folder(), name));
    WritePicture(name, 8, 8, colours[i]);
  }
  Open();
  Form2& f = Skin();
  const int order[] = {0, 1, 2, 0};
  for (const int slot : order) {
    // Eleven ticks must leave the thumbnail as it is and the twelfth must change it. The label
    // shows the slot plus one, so slot 2 reads "3".
    TickSkin(11);
    const QString before = f.Label4->text();
    TickSkin();
    EXPECT_NE(f.Label4->text(), before);
    EXPECT_EQ(f.Label4->text(), QString::number(slot + 1));
    EXPECT_EQ(f.Image2->Picture().pixelColor(0, 0), colours[slot]);
  }
  EXPECT_EQ(State().skins.PreviewSkinIndex, 1);  // wrapped to 0 before the fourth step
}

TEST_F(Form2Test, TheSlideshowGoesOnWhereItStoppedAfterReopening) {
  LoadForm();
  FillList(3);
  // Index and step counter are kept in the shared state, not in the window. With the counter at 11
  // the first tick after opening takes the step, shows slot 2 and sets the counter back to 0.
  State().skins.PreviewSkinIndex = 2;
  State().skins.PreviewStepCounter = 11;
  Open();
  for (int i = 0; i < 3; ++i) {
    const QString name = QStringLiteral("%1.jpg").arg(i);
    State().settings.SkinPaths[i] = WritePicture(name);
  }
  TickSkin();
  EXPECT_EQ(Skin().Label4->text(), QStringLiteral("3"));
  EXPECT_EQ(State().skins.PreviewStepCounter, 0);
}

TEST_F(Form2Test, TheSlideshowStartsAgainWhenItsIndexIsBeyondTheList) {
  LoadForm();
  State().settings.SkinPaths[0] = WritePicture(QStringLiteral("0.bmp"));
  State().settings.SkinListTexts[0] = QStringLiteral("0");
  State().settings.SkinCount = 1;
  // With one entry, index 5 has no slot. The step starts over at slot 0, labels it 1 and leaves
  // the index at 1.
  State().skins.PreviewSkinIndex = 5;
  Open();
  TickSkin(12);
  EXPECT_EQ(Skin().Label4->text(), QStringLiteral("1"));
  EXPECT_EQ(State().skins.PreviewSkinIndex, 1);
}

TEST_F(Form2Test, ShuffleDrawsTheThumbnailWhileTheIndexStillAdvances) {
  LoadForm();
  for (int i = 0; i < 3; ++i) {
    const QString name = QStringLiteral("%1.bmp").arg(i);
    AddSkin(State().settings, SkinEntryFor(Folder(), name));
    WritePicture(name);
  }
  State().settings.ShuffleSkins = 1;
  Open();
  // 0.7 of three entries is 2.1, cut to slot 2 and labelled "3". The index moves from 0 to 1 as it
  // would without shuffle, so turning shuffle off resumes the normal order.
  random.Queue({0.7});
  TickSkin(12);
  EXPECT_EQ(Skin().Label4->text(), QStringLiteral("3"));
  EXPECT_EQ(State().skins.PreviewSkinIndex, 1);
}

TEST_F(Form2Test, AnEmptyListBlanksTheThumbnail) {
  LoadForm();
  Open();
  // A picture and a label are put in by hand, so that their disappearance must be the work of the
  // step.
  Skin().Image2->SetPicture(QImage(4, 4, QImage::Format_RGB32));
  Skin().Label4->setText(QStringLiteral("9"));
  TickSkin(12);
  EXPECT_FALSE(Skin().Image2->HasPicture());
  EXPECT_EQ(Skin().Label4->text(), QString());
}

TEST_F(Form2Test, AThumbnailThatCannotLoadEndsTheTickAndIsRetried) {
  LoadForm();
  FillList(2);
  State().settings.SkinPaths[0] = QDir(Folder()).filePath(QStringLiteral("gone.jpg"));
  Open();
  Form2& f = Skin();
  TickSkin(11);
  ASSERT_EQ(f.t, 11);
  f.Label2->setText(QStringLiteral("before"));
  // The twelfth tick fails to load and stops there: `t` and the count label, which come later in
  // the tick, keep their values, and the index stays on the failed entry. The step counter has
  // been reset all the same, so the retry takes a full twelve ticks.
  TickSkin();
  EXPECT_EQ(f.t, 11);  // no animation step on that tick
  EXPECT_EQ(f.Label2->text(), QStringLiteral("before"));
  EXPECT_EQ(State().skins.PreviewSkinIndex, 0);
  EXPECT_EQ(f.Label4->text(), QString());
  // Twelve ticks later it tries the same entry again.
  State().settings.SkinPaths[0] = WritePicture(QStringLiteral("back.jpg"));
  TickSkin(12);
  EXPECT_EQ(f.Label4->text(), QStringLiteral("1"));
  EXPECT_EQ(State().skins.PreviewSkinIndex, 1);
}

TEST_F(Form2Test, TheThumbnailFollowsItsFileOnDisk) {
  LoadForm();
  AddSkin(State().settings, SkinEntryFor(Folder(), QStringLiteral("0.bmp")));
  const QString path = WritePicture(QStringLiteral("0.bmp"), 8, 8, Qt::red);
  Open();
  Form2& f = Skin();
  TickSkin(12);
  EXPECT_EQ(f.Image2->Picture().pixelColor(0, 0), QColor(Qt::red));

  // The same name and size, written again: the new content shows.
  WritePicture(QStringLiteral("0.bmp"), 8, 8, Qt::blue);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Name and size are unchanged and both writes may fall within the file system's time resolution,
  // so the modification time is pushed five seconds ahead to make the rewrite detectable.
  ASSERT_TRUE(
      file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
  file.close();
  TickSkin(12);
  EXPECT_EQ(f.Image2->Picture().pixelColor(0, 0), QColor(Qt::blue));

  // Once the file is gone the step fails again, as a file that never loaded.
  ASSERT_TRUE(QFile::remove(path));
  // The index stood at 1 after the last success. The failing step wraps it to 0 and ends before
  // advancing it, which is why 0 is expected below.
  TickSkin(11);
  f.Label2->setText(QStringLiteral("before"));
  TickSkin();
  EXPECT_EQ(f.Label2->text(), QStringLiteral("before"));
  EXPECT_EQ(State().skins.PreviewSkinIndex, 0);
}

TEST_F(Form2Test, WhileAddingAllOnlyTheCountRuns) {
  LoadForm();
  FillList(1);
  Open();
  State().skins.AddingAllSkins = 1;
  // At 11 the next ordinary tick would take a slideshow step, and 200 ticks would also pass the
  // 142 of the colour change. Neither counter may move while files are being added.
  State().skins.PreviewStepCounter = 11;
  TickSkin(200);
  EXPECT_EQ(State().skins.PreviewStepCounter, 11);
  EXPECT_EQ(Skin().t, 0);
  EXPECT_EQ(Skin().Label2->text(), QStringLiteral("Total Number of Picture(s) = 1"));
}

TEST_F(Form2Test, TheAutomaticBoxGetsANewColourEvery142Ticks) {
  LoadForm();
  Open();
  Form2& f = Skin();
  const long initial = BackColor(f.Check2);
  EXPECT_EQ(initial, RGB(192, 192, 255));
  TickSkin(141);
  EXPECT_EQ(BackColor(f.Check2), initial);
  EXPECT_EQ(f.t, 141);
  // Red and blue are the draw times 255, green is 100 plus the draw times 155, all cut: 0.5 gives
  // red 127, 0.0 gives green 100 and 0.999 gives blue 254. Green therefore never falls below 100.
  random.Queue({0.5, 0.0, 0.999});
  TickSkin();
  EXPECT_EQ(BackColor(f.Check2), RGB(127, 100, 254));
  EXPECT_EQ(f.t, 0);
  // Queued before the 141 quiet ticks on purpose: if any of them drew a number, the colour
  // expected after the 142nd would be wrong.
  random.Queue({0.0, 0.999, 0.0});
  TickSkin(141);
  EXPECT_EQ(BackColor(f.Check2), RGB(127, 100, 254));
  TickSkin();
  EXPECT_EQ(BackColor(f.Check2), RGB(0, 254, 0));
}

TEST_F(Form2Test, ThumbnailHidesOnDoubleClickAndShowsOnAListClick) {
  LoadForm();
  FillList(2);
  Open();
  Form2& f = Skin();
  f.Image2_DblClick();
  EXPECT_FALSE(Visible(f.Image2));
  EXPECT_FALSE(Visible(f.Label4));
  f.List1->SetListIndex(1);
  EXPECT_TRUE(Visible(f.Image2));
  EXPECT_TRUE(Visible(f.Label4));
}

// ---- applying a skin ----

class ApplyTest : public Form2Test {
 protected:
  void SetUp() override {
    Form2Test::SetUp();
    LoadForm();
    ShowForm();
    // A known picture on the main window: 100 x 50 pixels, 1500 x 750 twips.
    form->Image1->SetPicture(QImage(100, 50, QImage::Format_RGB32));
    // Off the corner, so that tests can tell a picture that was placed from one that was left
    // alone.
    form->Image1->SetTop(500);
    form->Image1->SetLeft(400);
  }
  // The decode bound and the decoded pictures are static in PictureBox, so they would carry over
  // into later tests if they were not reset here.
  void TearDown() override {
    PictureBox::SetDecodeBoundForTesting(QSize());
    PictureBox::ForgetDecodedPictures();
    Form2Test::TearDown();
  }
};

TEST_F(ApplyTest, NoneAndStretchMoveThePictureToTheCorner) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    State().settings.SkinDisplayMode = mode;
    Open();
    Skin().File1->SetListIndex(-1);
    form->Image1->SetTop(500);
    form->Image1->SetLeft(400);
    // As in the automatic change, each draw is scaled by 150 and cut: 75, 0 and 149. With no file
    // selected the apply still recolours and places, but the applied path stays empty.
    random.Queue({0.5, 0.0, 0.999});
    Skin().Command1->click();
    EXPECT_EQ(form->Image1->Top(), 0);
    EXPECT_EQ(form->Image1->Left(), 0);
    EXPECT_EQ(State().skins.SkinApplied, 1);
    EXPECT_EQ(*State().settings.SkinDisplayModeCopy, mode);
    EXPECT_TRUE(State().skins.AppliedSkinPath.isEmpty());
    EXPECT_EQ(BackColor(form->Widget()), RGB(75, 0, 149));
    Skin().Unload();
  }
}

// Centring uses the size of the picture already on the main window, 1500 by 750 twips, because
// applying doesn't load the new one itself.
TEST_F(ApplyTest, CentrePlacesThePictureTheWindowShowsNow) {
  State().settings.SkinDisplayMode = 2;
  Open();
  Skin().File1->SetListIndex(-1);
  Skin().Command1_Click();
  ProcessEventsFor(20);
  const double sw = form->ScaleWidth();
  const double sh = form->ScaleHeight();
  EXPECT_EQ(form->Image1->Width(), 1500);
  EXPECT_EQ(form->Image1->Height(), 750);
  EXPECT_EQ(form->Image1->Top(), (sh - 750) / 2);
  EXPECT_EQ(form->Image1->Left(), (sw - 1500) / 2);
}

TEST_F(ApplyTest, TheActivationLoadsThePictureAndRaisesTheSkinWindow) {
  WritePicture(QStringLiteral("sea.bmp"), 60, 40, Qt::green);
  State().settings.SkinDisplayMode = 1;
  Open();
  Select(QStringLiteral("sea.bmp"));
  // Applying records the path, and the main window's activation does the loading. That order lets
  // the activation also bring the skin window back to the front, which SkinWindowRaised records.
  Skin().Command1_Click();
  EXPECT_EQ(State().skins.AppliedSkinPath, Folder() + QStringLiteral("/sea.bmp"));
  form->Form_Activate();
  EXPECT_EQ(form->Image1->NaturalSize(), QSize(60, 40));
  EXPECT_EQ(form->Image1->Picture().pixelColor(0, 0), QColor(Qt::green));
  EXPECT_EQ(form->Image1->Width(), *State().skins.BackgroundWidth);
  EXPECT_EQ(State().skins.SkinWindowRaised, 1);
  EXPECT_TRUE(Skin().IsLoaded());
  EXPECT_TRUE(Skin().Widget()->isVisible());
}

TEST_F(ApplyTest, InNoneModeOnlyThePartOfThePictureInTheWindowIsKept) {
  // Any real picture exceeds a bound of one pixel, so the box takes the path for large pictures
  // without the test needing a huge file.
  PictureBox::SetDecodeBoundForTesting(QSize(1, 1));
  WritePicture(QStringLiteral("large.bmp"), 1500, 1200, Qt::cyan);
  State().settings.SkinDisplayMode = 0;
  Open();
  Select(QStringLiteral("large.bmp"));
  Skin().Command1_Click();
  form->Form_Activate();  // the first activation still stretches it to the old picture's size
  form->Form_Activate();
  ProcessEventsFor(50);
  const PictureBox& box = *form->Image1;
  // The box reports the size of the whole picture, 1500 pixels times 15 twips or 22500, although
  // it holds just the part that the window can show.
  EXPECT_EQ(box.Width(), 1500 * 15);
  EXPECT_EQ(box.Height(), 1200 * 15);
  EXPECT_TRUE(box.HoldsPart());
  EXPECT_EQ(box.Picture().size(), form->Widget()->size().boundedTo(QSize(1500, 1200)));
  EXPECT_EQ(box.Picture().pixelColor(0, 0), QColor(Qt::cyan));
}

// An apply without a selection must not clear the path of the skin applied before it.
TEST_F(ApplyTest, WithoutASelectionThePreviousPathStays) {
  WritePicture(QStringLiteral("sea.bmp"));
  Open();
  Select(QStringLiteral("sea.bmp"));
  Skin().Command1_Click();
  Skin().File1->SetListIndex(-1);
  Skin().Command1_Click();
  EXPECT_EQ(State().skins.AppliedSkinPath, Folder() + QStringLiteral("/sea.bmp"));
}

TEST_F(ApplyTest, EnterAppliesWithoutAPlacementOfItsOwn) {
  // A picture that cannot be loaded: the activation stops before it places anything, so only
  // the apply itself could have moved the background.
  WriteBroken(QStringLiteral("broken.jpg"));
  State().settings.SkinDisplayMode = 1;
  Open();
  Select(QStringLiteral("broken.jpg"));
  // Remembered because Enter marks the skin as applied and updates the mode copy, but leaves the
  // main window's colour and the picture's position to other steps, unlike the button.
  const long colour = BackColor(form->Widget());
  Skin().File1_KeyPress(13);
  ProcessEventsFor(20);
  EXPECT_EQ(State().skins.SkinApplied, 1);
  EXPECT_EQ(*State().settings.SkinDisplayModeCopy, 1);
  EXPECT_EQ(State().skins.AppliedSkinPath, Folder() + QStringLiteral("/broken.jpg"));
  EXPECT_EQ(State().skins.SkinWindowRaised, 0);
  EXPECT_EQ(form->Image1->Top(), 500);
  EXPECT_EQ(form->Image1->Left(), 400);
  EXPECT_EQ(BackColor(form->Widget()), colour);

  // The full apply places it.
  Skin().Command1_Click();
  EXPECT_EQ(form->Image1->Top(), 0);
  EXPECT_EQ(form->Image1->Left(), 0);
}

// ---- start-up and shut-down passes ----

TEST_F(Form2Test, TheStartUpPassDerivesTheSkinSettings) {
  // The file gets an interval that doesn't match its index and no mode copy, so both values
  // checked after loading must have been derived during start-up. The skin window has to be
  // unloaded again by then.
  Settings& s = State().settings;
  s.SkinIntervalIndex = 4;
  s.SkinIntervalTicks = 50;
  s.SkinDisplayMode = 2;
  s.SkinDisplayModeCopy.reset();
  ASSERT_TRUE(WriteSettingsFile(s));
  LoadForm({}, /*emptySettingsFile=*/false);
  EXPECT_TRUE(CapturedTexts().isEmpty());
  EXPECT_EQ(State().settings.SkinIntervalTicks, 6000);
  ASSERT_TRUE(State().settings.SkinDisplayModeCopy.has_value());
  EXPECT_EQ(*State().settings.SkinDisplayModeCopy, 2);
  EXPECT_FALSE(Skin().IsLoaded());
}

TEST_F(Form2Test, ClosingTheMainWindowLoadsAndUnloadsTheSkinWindow) {
  LoadForm({}, /*emptySettingsFile=*/false);  // first run: the pass did not happen
  ASSERT_EQ(CapturedTexts().size(), 1);
  ASSERT_FALSE(State().settings.SkinDisplayModeCopy.has_value());
  // The copy was still unset, so its value now shows that closing loaded the skin window, which
  // derives it, and then unloaded it.
  form->Form_Unload();
  ASSERT_TRUE(State().settings.SkinDisplayModeCopy.has_value());
  EXPECT_EQ(*State().settings.SkinDisplayModeCopy, State().settings.SkinDisplayMode.Number());
  EXPECT_FALSE(Skin().IsLoaded());
}

TEST_F(Form2Test, ClosingTheMainWindowAlsoClosesAnOpenSkinWindow) {
  LoadForm();
  Skin().Show();
  ASSERT_TRUE(Skin().IsLoaded());
  form->Form_Unload();
  EXPECT_FALSE(Skin().IsLoaded());
}

TEST_F(Form2Test, TheChangeSkinButtonOpensTheWindow) {
  LoadForm();
  ShowForm();
  form->Command2_Click();
  ASSERT_TRUE(Skin().IsLoaded());
  EXPECT_TRUE(Skin().Widget()->isVisible());
  // Closing with the close box unloads it; the main window stays.
  Skin().Widget()->close();
  EXPECT_FALSE(Skin().IsLoaded());
  EXPECT_TRUE(form->IsLoaded());
}

// ---- pictures dropped on the skin list ----

TEST_F(Form2Test, PicturesDroppedOnTheSkinListAreAddedUpToEighty) {
  LoadForm();
  Open();
  const QString red = WritePicture(QStringLiteral("red.jpg"));
  const QString blue = WritePicture(QStringLiteral("BLUE.BMP"), 40, 30, Qt::blue);
  const QString text = QDir(Folder()).filePath(QStringLiteral("notes.txt"));
  WriteFileBytes(text, "not a picture");
  // Entries follow the order of the drop, not the alphabet, the text file is skipped, and the
  // upper-case extension counts as a picture. Adding finishes later, hence the wait.
  ASSERT_TRUE(DropFiles(Skin().List1, {blue, text, red}));
  ASSERT_TRUE(WaitUntil([&] { return Skin().List1->count() == 2; }, 5000));
  EXPECT_EQ(State().settings.SkinPaths[0], blue);
  EXPECT_EQ(State().settings.SkinPaths[1], red);
  EXPECT_EQ(SkinEntryCount(State().settings), 2);
  EXPECT_EQ(BackColor(Skin().List1), SkinListColorFor(2));

  // A folder brings its pictures; the first that does not fit is told once.
  Skin().Command4_Click();
  // The entries are written straight into the settings, so the window is reopened to get them into
  // the list box. With 79 in place, BLUE.BMP takes the last slot and red.jpg causes the single
  // message.
  FillList(79);
  Skin().Unload();
  Open();
  ASSERT_TRUE(DropFiles(Skin().List1, {Folder()}));
  ASSERT_TRUE(WaitUntil([&] { return !CapturedTexts().isEmpty(); }, 5000));
  EXPECT_EQ(CapturedTexts(), QStringList{kFull});
  EXPECT_EQ(SkinEntryCount(State().settings), 80);
  EXPECT_EQ(State().settings.SkinPaths[79], blue);
}
}  // namespace
