/*
 * Runs the skin chooser: a folder browser with a preview, a list of skins for the timed change and
 * a small slideshow of that list. User actions write into the shared settings and skin state, from
 * which the main window's background and the automatic change are driven. Loading fills the
 * controls from the same settings once their handlers are connected, so values set there can pass
 * back through the handlers. One timer drives the slideshow, the growing preview and a changing
 * colour. The rows of the list stand for slots of the settings' skin array, so the two must be
 * changed together.
 */
#include "skins/Form2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/Module1.h"
#include "platform/Accessibility.h"
#include "platform/BrowserLists.h"
#include "platform/ControlTable.h"
#include "platform/Controls.h"
#include "platform/FileDrop.h"
#include "platform/FileNames.h"
#include "platform/KeyCodes.h"
#include "platform/MessageBox.h"
#include "platform/PictureBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Random.h"
#include "platform/Widgets.h"
#include "skins/AutoSkinChange.h"
#include "skins/SkinList.h"

namespace {
const QString kListFullMessage = QStringLiteral("Maximun skins possible is 80");
const QString kDriveMessage = QStringLiteral(
    "The program is unable to access the drive. May be the media is not in the drive.");
const QString kDriveRoot = QStringLiteral("/");

// Sizes are in twips, 1440 to the inch: at 96 dots per inch the narrow width of 4755 is 317 pixels
// and the wide one of 7620 is 508.
constexpr double kNarrowWidth = 4755;
constexpr double kWideWidth = 7620;
constexpr double kDesignedHeight = 5595;
constexpr double kPreviewWidth = 2535;
constexpr double kPreviewHeight = 1935;

// The slideshow thumbnail, which answers double clicks.
class ThumbnailBox : public PictureBox {
 public:
  explicit ThumbnailBox(QWidget* parent) : PictureBox(parent) {}
  std::function<void()> onDblClick;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // The base class handles the event first, so its own double-click behaviour is kept; the
    // callback may be left unset.
    PictureBox::mouseDoubleClickEvent(event);
    if (onDblClick) onDblClick();
  }
};

// The window's own background: a soft evening sky, drawn once.
QPixmap BackgroundPicture(QSize size) {
  QPixmap picture(size);
  QPainter p(&picture);
  QLinearGradient sky(0, 0, size.width() * 0.4, size.height());
  sky.setColorAt(0, QColor(70, 110, 170));
  sky.setColorAt(0.55, QColor(200, 150, 170));
  sky.setColorAt(1, QColor(250, 200, 140));
  // A new pixmap holds undefined pixels, so this first fill has to cover the whole rectangle
  // before the glow is blended over it.
  p.fillRect(picture.rect(), sky);
  QRadialGradient sun(QPointF(size.width() * 0.8, size.height() * 0.85), size.height() * 0.5);
  sun.setColorAt(0, QColor(255, 240, 200, 160));
  // The outer stop has the same colour with alpha 0. Beyond the radius the gradient keeps its last
  // stop, so filling the whole rectangle leaves the rest of the sky as it was.
  sun.setColorAt(1, QColor(255, 240, 200, 0));
  p.fillRect(picture.rect(), sun);
  return picture;
}

// The box shows exactly the settings' "1"; anything else is unticked, as the tick reads it.
int BoxValueFor(const SettingValue& setting) { return setting == 1 ? 1 : 0; }
}  // namespace

// The pointer is cleared before the unload, so a handler that runs during it finds no main window
// and skips its calls there.
void Form2::ForgetMainWindow() {
  mainWindow_ = nullptr;
  Unload();
}

FormWidget* Form2::Build() {
  auto* window = new FormWidget;
  window->SetBorder(FormWidget::Border::ToolWindow);
  window->setWindowTitle(QStringLiteral("Change Skin"));
  SetWindowRole(window, WindowRole::Dialog);
  // A fixed tool-window border without minimise and maximise buttons.
  window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
  window->setWindowIcon(QIcon(QStringLiteral(":/icons/quarveline.png")));
  // The picture is made for the wide window, so there is background ready for the part that
  // Command2_Click brings into view.
  const QSize full(PixelsFromTwips(kWideWidth), PixelsFromTwips(kDesignedHeight));
  SetBackPicture(window, BackgroundPicture(full));
  window->move(PixelsFromTwips(1995), PixelsFromTwips(1335));
  // The designed height is the client area here: the bottom row of controls must stay in view.
  window->setFixedHeight(PixelsFromTwips(kDesignedHeight));
  width_ = kWideWidth;
  window->setFixedWidth(full.width());
  BuildControls(window);
  // Connecting comes after building: what the browser and the combo boxes raise while they are
  // filled does not reach these handlers, which use controls that might not exist yet.
  ConnectEvents();
  window->onClose = [this] { Unload(); };
  return window;
}

// A row names only the columns it sets; the others keep their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
std::span<const ControlRow<Form2>> Form2::ControlTable() {
  using K = ControlKind;
  constexpr ControlColour kBlack = Rgb(0, 0, 0);
  constexpr ControlColour kLilac = Rgb(192, 192, 255);
  constexpr ControlColour kTeal = Rgb(0, 192, 192);
  constexpr ControlFont kDefaultFont{};
  // clang-format off
  static const ControlRow<Form2> rows[] = {
    {Member<&Form2::Drive1>(),
     {.kind = K::DriveList, .place = {360, 120, 3255, 315}, .back = kLilac, .name = "Drive"}},
    // The load step colours the two lists.
    {Member<&Form2::Dir1>(), {.kind = K::FolderList, .place = {360, 480, 3255, 1440}, .name = "Folders"}},
    {Member<&Form2::File1>(),
     {.kind = K::FileList, .caption = "*.jpg;*.bmp;*.gif", .place = {360, 1920, 2565, 1200},
      .name = "Files"}},
    {Member<&Form2::Image1>(),
     {.kind = K::Picture, .place = {360, 3240, kPreviewWidth, kPreviewHeight}, .name = "Preview"}},
    {Member<&Form2::Shape1>(),
     {.kind = K::OutlineShape, .place = {360, 3240, kPreviewWidth, kPreviewHeight},
      .fore = Rgb(255, 192, 128), .number = 5, .name = "Preview frame"}},
    {Member<&Form2::Shape2>(),
     {.kind = K::OutlineShape, .place = {360, 3240, kPreviewWidth, kPreviewHeight}, .fore = kBlack,
      .number = 1, .name = "Preview frame"}},
    {Member<&Form2::Shape3>(),
     {.kind = K::FilledShape, .place = {260, 3150, 2600, 135}, .fore = kBlack,
      .name = "Preview shadow"}},
    {Member<&Form2::Shape4>(),
     {.kind = K::FilledShape, .place = {240, 3150, 135, 1960}, .fore = kBlack,
      .name = "Preview shadow"}},
    {Member<&Form2::Command1>(),
     {.kind = K::Button, .caption = "A&pply", .place = {3000, 2280, 1335, 495}, .back = kTeal}},
    {Member<&Form2::Label3>(),
     {.kind = K::TransparentLabel, .caption = "Display Mode", .place = {3000, 3240, 1095, 255}}},
    {Member<&Form2::Combo2>(),
     {.kind = K::DropDownList, .caption = "None|Stretch|Centre (Maintain Ratio)",
      .place = {2950, 3480, 1690, 315}, .back = Rgb(192, 255, 192), .name = "Display Mode"}},
    {Member<&Form2::Check4>(),
     {.kind = K::CheckBox, .caption = "A&nimate Preview", .place = {360, 5280, 1455, 255},
      .back = kLilac, .font = {"Arial Narrow", 8.25}}},
    {Member<&Form2::Command2>(),
     {.kind = K::Button, .caption = "A&dvanced", .place = {3000, 5280, 1215, 255}, .back = kTeal}},
    {Member<&Form2::Check2>(),
     {.kind = K::CheckBox, .caption = "A&utomatically change skin", .place = {4800, 240, 2415, 495},
      .back = kLilac}},
    {Member<&Form2::Label1>(),
     {.kind = K::Label, .caption = "  After Every", .place = {4800, 840, 975, 255}}},
    {Member<&Form2::Combo1>(),
     {.kind = K::DropDownList, .caption = "5 secs|30 secs|2 mins|5 mins|10 mins|20 mins",
      .place = {5880, 840, 1095, 315}, .back = Rgb(255, 224, 192), .fore = Rgb(0, 0, 255),
      .name = "Change every"}},
    {Member<&Form2::Command3>(),
     {.kind = K::Button, .caption = "Add to Skin &List", .place = {4680, 1200, 1335, 375},
      .back = Rgb(128, 128, 255)}},
    {Member<&Form2::Command5>(),
     {.kind = K::Button, .caption = "Add All &Files", .place = {6120, 1200, 1335, 375},
      .back = Rgb(128, 128, 255)}},
    // The load step gives it the list colour.
    {Member<&Form2::List1>(),
     {.kind = K::ListBox, .place = {4680, 1680, 2775, 2790}, .fore = kBlack, .name = "Skins"}},
    {Member<&Form2::Label2>(),
     {.kind = K::BoxedLabel, .caption = "Total Number of Pictures ",
      .place = {4680, 4460, 2775, 255}}},
    {Member<&Form2::Command4>(),
     {.kind = K::Button, .caption = "Clear L&ist", .place = {4680, 4800, 1215, 375},
      .back = Rgb(255, 128, 128)}},
    {Member<&Form2::Image2>(), {.kind = K::Picture, .place = {6000, 4800, 1095, 735}, .name = "Slideshow"},
     [](Form2& form, QWidget* parent) -> QObject* {
       auto* thumbnail = new ThumbnailBox(parent);
       // The callback keeps a reference to the form, so the thumbnail must not outlive it.
       thumbnail->onDblClick = [&form] { form.Image2_DblClick(); };
       return thumbnail;
     }},
    {Member<&Form2::Label4>(),
     {.kind = K::TransparentLabel, .place = {7200, 5280, 255, 255}, .name = "Slideshow entry"}},
    {Member<&Form2::Check3>(),
     {.kind = K::CheckBox, .caption = "&S", .place = {4680, 5280, 375, 255},
      .back = Rgb(255, 192, 192), .name = "Shuffle"}},
    {Member<&Form2::Label5>(),
     {.kind = K::Label, .caption = " h    f f   e", .place = {5040, 5280, 735, 255},
      .back = Rgb(255, 192, 192), .fore = Rgb(255, 0, 0), .name = "Shuffle"}},
    // Its letters fill the gaps of Label5's caption to spell the shuffle box's name.
    {Member<&Form2::Label6>(),
     {.kind = K::TransparentLabel, .caption = "    u     l", .place = {5040, 5280, 615, 255},
      .fore = Rgb(0, 0, 255), .stack = Stack::AbovePrevious, .name = "Shuffle"}},
    {Member<&Form2::Timer1>(), {.kind = K::Timer, .number = 5}},
  };
  // clang-format on
  return rows;
}
#pragma GCC diagnostic pop

// The leading :: picks the free function. Without it the name would resolve to this member, which
// takes no arguments.
void Form2::ForgetControls() { ::ForgetControls(*this, ControlTable()); }

void Form2::BuildControls(FormWidget* w) {
  // The windowless controls lie below the windowed ones, the first row on top; the windowed ones
  // do not overlap and are made in table order. Tab follows their places in reading order.
  constexpr ControlTableStyle kStyle{RowOrder::FirstRowOnTop, RowOrder::LastRowOnTop, false};
  ::BuildControls(*this, ControlTable(), kStyle, w);
  // The three browser controls must exist by now, and all are set to the current folder together,
  // as their handlers, which normally pass a change from one to the next, are not yet connected.
  OpenBrowserAt(*Drive1, *Dir1, *File1, CurrentFolder());
  ReadAsOne(Check3, {Label5, Label6});
  TabInReadingOrder(w);
}

void Form2::ConnectEvents() {
  // Dropped files are filtered by the same pattern as the file list, so a drop brings in only the
  // picture types that can be browsed.
  AcceptFileDrops(List1, [this](const QStringList& paths) {
    ReadDroppedFiles(paths, File1->Pattern(), List1,
                     [this](const DroppedFiles& files) { AddDroppedSkins(files.matching); });
    return true;
  });
  // The old toolkit ran change handlers on changes made by code too: connect to the changes.
  QObject::connect(Check2, &QCheckBox::toggled, [this] { Check2_Click(); });
  QObject::connect(Check3, &QCheckBox::toggled, [this] { Check3_Click(); });
  QObject::connect(Check4, &QCheckBox::toggled, [this] { Check4_Click(); });
  QObject::connect(Combo1, &QComboBox::currentIndexChanged, [this] { Combo1_Click(); });
  QObject::connect(Combo2, &QComboBox::currentIndexChanged, [this] { Combo2_Click(); });
  QObject::connect(Command1, &QPushButton::clicked, [this] { Command1_Click(); });
  QObject::connect(Command2, &QPushButton::clicked, [this] { Command2_Click(); });
  QObject::connect(Command3, &QPushButton::clicked, [this] { Command3_Click(); });
  QObject::connect(Command4, &QPushButton::clicked, [this] { Command4_Click(); });
  QObject::connect(Command5, &QPushButton::clicked, [this] { Command5_Click(); });
  QObject::connect(Drive1, &DriveList::Change, [this] { Drive1_Change(); });
  QObject::connect(Dir1, &FolderList::Change, [this] { Dir1_Change(); });
  QObject::connect(Dir1, &FolderList::Click, [this] { Dir1_Click(); });
  QObject::connect(Dir1, &FolderList::KeyPress, [this](int k) { Dir1_KeyPress(k); });
  QObject::connect(File1, &FileList::Click, [this] { File1_Click(); });
  QObject::connect(File1, &FileList::DblClick, [this] { File1_DblClick(); });
  QObject::connect(File1, &FileList::KeyPress, [this](int k) { File1_KeyPress(k); });
  QObject::connect(List1, &ListBox::KeyPress, [this](int k) { List1_KeyPress(k); });
  // A click on an item, or a selection made by code, as the old list's Click.
  QObject::connect(List1, &QListWidget::itemClicked, [this] { List1_Click(); });
  // Row -1 means that nothing is selected any more, as after clearing the list, and must not bring
  // back a hidden thumbnail. A click on another row can arrive through both connections, which
  // does no harm because the handler only makes things visible.
  QObject::connect(List1, &QListWidget::currentRowChanged, [this](int row) {
    if (row >= 0) List1_Click();
  });
  QObject::connect(Timer1, &QTimer::timeout, [this] { Timer1_Timer(); });
}

void Form2::Form_Load() {
  Settings& s = settings_;
  t = 0;
  // A box that changes here runs its click handler, which writes the setting back. For Check2 this
  // also disables the Apply button when the automatic change is on. A box that stays unticked
  // raises nothing, so an unusual stored value is left as it is.
  SetValue(Check4, BoxValueFor(s.AnimatePreview));
  picmove = 0;
  SetValue(Check2, BoxValueFor(s.AutoChangeSkin));
  SetValue(Check3, BoxValueFor(s.ShuffleSkins));
  const int interval = s.SkinIntervalIndex.Int();
  // Combo1 has six entries, so only 0 to 5 is taken; any other stored index leaves the selection
  // as it was built.
  if (interval >= 0 && interval < Combo1->count()) Combo1->setCurrentIndex(interval);
  // The controls for the automatic change begin at 4680 twips, so at this width they are cut off
  // until Command2_Click widens the window.
  SetWidth(kNarrowWidth);
  SetBackColor(Dir1, RGB(180, 280, 200));
  SetBackColor(File1, RGB(180, 280, 200));
  SetBackColor(Label2, RGB(180, 280, 200));
  SetBackColor(List1, static_cast<long>(s.SkinListColor.Number()));
  const int mode = s.SkinDisplayMode.Int();
  if (mode >= 0 && mode < Combo2->count()) Combo2->setCurrentIndex(mode);
  // Empty slots get no row. Deleting and the slideshow use the row number as the slot number, so
  // the filled slots have to lie together at the start of the array.
  for (int i = 0; i < kMostSkins; ++i)
    if (!s.SkinPaths[static_cast<size_t>(i)].isEmpty())
      List1->addItem(s.SkinListTexts[static_cast<size_t>(i)]);
  // Started last, so the first tick finds the list and the options filled in. Tests can switch the
  // timer off and call the tick themselves.
  if (timerRuns_) Timer1->start();
}

void Form2::SetWidth(double twips) {
  FormWidget* w = Widget();
  // Without a window the stored width is left alone too, so it does not claim a size that no
  // window has.
  if (!w) return;
  width_ = twips;
  // The width is the outer one: the tool window's side borders take their part of it.
  w->SetOuterWidth(PixelsFromTwips(twips));
}

QString Form2::SelectedFilePath() const {
  const QString name = File1->FileName();
  // An empty result means that no file is selected; the apply handlers then keep the skin applied
  // before.
  return name.isEmpty() ? QString() : JoinPath(File1->Path(), name);
}

// ---- the skin list ----

void Form2::AddSkinEntry() {
  Settings& s = settings_;
  const SkinEntry entry = SkinEntryFor(File1->Path(), File1->FileName());
  // The row is added only once the settings have taken the entry, which keeps rows and slots in
  // step when the list is full. The file name is not checked here: callers make sure that one is
  // selected.
  if (AddSkin(s, entry))
    List1->addItem(entry.text);
  else
    MsgBox(kListFullMessage);
}

void Form2::AddDroppedSkins(const QStringList& paths) {
  if (!IsLoaded() || paths.isEmpty()) return;
  Settings& s = settings_;
  for (const QString& path : paths) {
    const QFileInfo info(path);
    const SkinEntry entry = SkinEntryFor(info.path(), info.fileName());
    if (!AddSkin(s, entry)) {
      MsgBox(kListFullMessage);  // once; the rest are left out
      break;
    }
    List1->addItem(entry.text);
  }
  // Done once after the loop, and also when the list filled up midway, since some of the files may
  // have been added by then.
  UpdateSkinListColor();
}

void Form2::UpdateSkinListColor() {
  if (!IsLoaded()) return;
  ct = List1->count();
  // The colour is stored as well as shown, because Form_Load takes the list's colour from the
  // settings and not from the count.
  settings_.SkinListColor = static_cast<double>(SkinListColorFor(ct));
  SetBackColor(List1, SkinListColorFor(ct));
}

void Form2::Command3_Click() {
  if (File1->FileName().isEmpty()) return;
  AddSkinEntry();
  UpdateSkinListColor();
}

void Form2::Command5_Click() {
  Settings& s = settings_;
  // While this is 1 the timer leaves out the slideshow and the preview animation. Timer events can
  // still arrive while the message below is open, and would otherwise work on a list that is being
  // filled. Each way out of the loop leads to the reset at the end.
  skins_.AddingAllSkins = 1;
  const QString folder = File1->Path();
  for (int k = 0; k < File1->ListCount(); ++k) {
    File1->SetListIndex(k);  // previews each picture in turn
    // Tested after the selection has moved: with two free slots and five files, two are added, the
    // third is selected and previewed, then the message comes once and the loop ends.
    if (SkinEntryCount(s) >= kMostSkins) {
      MsgBox(kListFullMessage);
      break;
    }
    const SkinEntry entry = SkinEntryFor(folder, File1->FileName());
    if (AddSkin(s, entry)) List1->addItem(entry.text);
  }
  UpdateSkinListColor();
  skins_.AddingAllSkins = 0;
}

void Form2::Command4_Click() {
  // Settings and list are emptied together; a row left without its slot would give the slideshow
  // an empty path.
  ClearSkins(settings_);
  List1->clear();
  ct = List1->count();
  SetBackColor(List1, RGB(180, 280, 200));
  settings_.SkinListColor = static_cast<double>(RGB(180, 280, 200));
}

void Form2::List1_KeyPress(int keyAscii) {
  // Escape removes the selected skin; other keys are ignored here.
  if (keyAscii != kEscapeKey) return;
  const int selected = List1->ListIndex();
  if (selected < 0) return;
  DeleteSkin(settings_, selected);
  // takeItem hands the item over to the caller, so it has to be deleted here. The slot was removed
  // just before under the same row number.
  delete List1->takeItem(selected);
  // The entry that moved into the place, or the new last one; an emptied list selects nothing.
  const int remaining = List1->count();
  // With five entries and row 4 deleted, four remain, so row 3 is selected. Deleting the only
  // entry gives 0 - 1 = -1, which is no selection.
  List1->SetListIndex(selected < remaining ? selected : remaining - 1);
}

// ---- options ----

void Form2::Combo1_Click() {
  const int index = Combo1->currentIndex();
  if (index < 0) return;
  settings_.SkinIntervalIndex = index;
  // The index serves to restore the combo box, the ticks are what the automatic change compares
  // its counter with; both must be written together.
  settings_.SkinIntervalTicks = SkinIntervalTicksFor(index);
}

void Form2::Combo2_Click() {
  const int index = Combo2->currentIndex();
  if (index < 0) return;
  settings_.SkinDisplayMode = index;
  // Two values are kept because the automatic change reads both: the copy decides about
  // stretching, the first decides between centring and the top left corner.
  settings_.SkinDisplayModeCopy = index;
  if (mainWindow_) mainWindow_->Repaint();
}

void Form2::Check2_Click() {
  settings_.AutoChangeSkin = Value(Check2);
  // Apply is for choosing a skin by hand, so it is off while the automatic change runs. A double
  // click or Enter in the file list then adds to the skin list instead.
  Command1->setEnabled(Value(Check2) != 1);
}

void Form2::Check3_Click() { settings_.ShuffleSkins = Value(Check3); }

void Form2::Check4_Click() { settings_.AnimatePreview = Value(Check4); }

void Form2::Command2_Click() { SetWidth(kWideWidth); }

// ---- browser ----

void Form2::Drive1_Change() {
  // Only a failed change of folder needs handling here; a successful one reaches the file list
  // through Dir1_Change.
  if (!Dir1->SetPath(Drive1->Drive())) {
    MsgBox(kDriveMessage);
    Drive1->SetDrive(kDriveRoot);  // raises this event again, for the root
  }
}

void Form2::Dir1_Change() { File1->SetPathSelectingFirst(Dir1->Path()); }

void Form2::Dir1_Click() { File1->SetPath(Dir1->Path()); }

void Form2::Dir1_KeyPress(int keyAscii) {
  File1->SetPath(Dir1->Path());
  if (keyAscii == kEnterKey) {
    const QString highlighted = Dir1->HighlightedPath();
    // The file list was set to the old folder above; opening the highlighted one updates it again
    // through Dir1_Change.
    if (!highlighted.isEmpty()) Dir1->SetPath(highlighted);
  }
}

void Form2::File1_DblClick() {
  // The box decides what a double click means: ticked, the file joins the skin list; unticked, it
  // is applied at once as with the Apply button.
  if (Value(Check2) == 1) {
    if (File1->FileName().isEmpty()) return;
    AddSkinEntry();
    UpdateSkinListColor();
  } else {
    Command1_Click();
  }
}

void Form2::File1_KeyPress(int keyAscii) {
  if (keyAscii != kEnterKey) return;
  const Settings& s = settings_;
  // Enter follows the stored setting and not the box. A value other than 0 or 1 makes it do
  // nothing, although the box shows as unticked.
  if (s.AutoChangeSkin == 0) {
    ShortApply();
  } else if (s.AutoChangeSkin == 1 && !File1->FileName().isEmpty()) {
    AddSkinEntry();
    UpdateSkinListColor();
  }
}

// ---- preview, slideshow and the tick ----

void Form2::File1_Click() {
  Randomize();
  if (settings_.AnimatePreview == 1) {
    // Gives 0, 1 or 2: a draw of 0.7 makes 2.1, so 2. The sides set to zero below are the ones
    // that AnimationStep lets grow: the width for 1, the height for 2, both for 0.
    picmove = static_cast<int>(3 * Rnd());
    if (picmove == 1) Image1->SetWidth(0);
    if (picmove == 2) Image1->SetHeight(0);
    if (picmove == 0) {
      Image1->SetWidth(0);
      Image1->SetHeight(0);
    }
  } else {
    // AnimationStep has no branch for 4, so the preview stays at the full size set here.
    picmove = 4;
    Image1->SetWidth(kPreviewWidth);
    Image1->SetHeight(kPreviewHeight);
  }
  // A file that cannot be loaded leaves the previous picture.
  Image1->LoadPicture(JoinPath(File1->Path(), File1->FileName()));
}

void Form2::Timer1_Timer() {
  if (!IsLoaded()) return;
  if (skins_.AddingAllSkins == 0) {
    // The counter climbs from 0 to 11 in eleven ticks and the twelfth resets it, so the slideshow
    // moves on every twelfth tick. The reset comes before the step, so after a failed picture the
    // next try also waits a full round.
    if (skins_.PreviewStepCounter <= 10) {
      ++skins_.PreviewStepCounter;
    } else {
      skins_.PreviewStepCounter = 0;
      if (!SlideshowStep()) return;  // the rest of the tick is skipped
    }
  }
  Label2->setText(QStringLiteral("Total Number of Picture(s) = ") +
                  QString::number(List1->count()));
  if (skins_.AddingAllSkins == 0) {
    // The preview can grow on 141 ticks, with t going from 0 to 141; the next one only recolours
    // the box and starts the count again.
    if (t > 140) {
      t = 0;
      Randomize();
      const double r1 = Rnd();
      const double r2 = Rnd();
      const double r3 = Rnd();
      // Green is drawn from 100 to 254 and the other two from 0 to 254, so the box never turns
      // fully black.
      SetBackColor(Check2, RGB(static_cast<int>(255 * r1), static_cast<int>(155 * r2) + 100,
                               static_cast<int>(255 * r3)));
    } else {
      AnimationStep();
      ++t;
    }
  }
}

bool Form2::SlideshowStep() {
  const int n = List1->count();
  if (n == 0) {
    Image2->ClearPicture();
    Label4->setText(QString());
    return true;
  }
  // The list may have become shorter since the last step. With three rows the index runs 0, 1, 2,
  // and the 3 that follows wraps to 0.
  if (skins_.PreviewSkinIndex >= n || skins_.PreviewSkinIndex < 0) skins_.PreviewSkinIndex = 0;
  int slot = skins_.PreviewSkinIndex;
  if (Value(Check3) == 1) {
    Randomize();
    // Rnd stays below 1, so three rows give slots 0 to 2: a draw of 0.9 makes 2.7, slot 2.
    slot = static_cast<int>(n * Rnd());
  }
  // A list item always has its slot; the guard keeps a damaged state inside the arrays.
  slot = std::clamp(slot, 0, kMostSkins);
  const QString& path = settings_.SkinPaths[static_cast<size_t>(slot)];
  // Loading the empty name clears the picture.
  if (path.isEmpty())
    Image2->ClearPicture();
  else if (!LoadThumbnail(path))
    return false;
  Label4->setText(QString::number(slot + 1));
  // Reached only when the step succeeded, so in list order a picture that fails is tried again
  // next time. It also advances during shuffle, where the slot shown is drawn separately.
  ++skins_.PreviewSkinIndex;
  return true;
}

bool Form2::LoadThumbnail(const QString& path) {
  const FileVersion version = VersionOfFile(path);
  // A negative size ends the call before the cache is asked, so an old thumbnail is not shown for
  // such a file.
  if (version.bytes < 0) return false;
  const auto cached = thumbnails_.constFind(path);
  // The path alone is not enough: a file changed under the same name has another version and is
  // loaded afresh.
  if (cached != thumbnails_.constEnd() && cached->version == version) {
    Image2->SetPicture(cached->image);
    return true;
  }
  if (!Image2->LoadPicture(path)) return false;
  // The picture box keeps it once decoded; a part of it is no thumbnail to hand back.
  if (Image2->Decoding() || Image2->HoldsPart()) return true;
  // At most one entry per slot of the list; a cleared list starts afresh.
  if (thumbnails_.size() > kMostSkins) thumbnails_.clear();
  // Inserting under a path already present replaces the entry, so an outdated thumbnail does not
  // stay beside the new one.
  thumbnails_.insert(path, {version, Image2->Picture()});
  return true;
}

void Form2::AnimationStep() {
  const double w = Image1->Width();
  const double h = Image1->Height();
  // Width only, 230 twips a step: from 0 it passes 2300 and stops at 2530 after eleven steps, the
  // first value not below 2495. The height is set to full each time.
  if (picmove == 1) {
    if (w < 2495) {
      Image1->SetHeight(1935);
      Image1->SetWidth(w + 230);
    }
  } else if (picmove == 2) {
    if (h < 1935) {
      Image1->SetWidth(2535);
      Image1->SetHeight(h + 215);
    }
  } else if (picmove == 0) {
    // Both sides grow, but the height alone ends it: nine steps of 215 reach 1935, and the width
    // is then 9 * 280 = 2520.
    if (h < 1925) {
      Image1->SetWidth(w + 280);
      Image1->SetHeight(h + 215);
    }
  }
}

void Form2::List1_Click() {
  // Undoes Image2_DblClick. The slideshow does not look at visibility and keeps moving while
  // hidden, so the thumbnail comes back at the current entry.
  SetVisible(Image2, true);
  SetVisible(Label4, true);
}

void Form2::Image2_DblClick() {
  SetVisible(Image2, false);
  SetVisible(Label4, false);
}

// ---- applying a skin ----

void Form2::Command1_Click() {
  skins_.SkinApplied = 1;
  settings_.SkinDisplayModeCopy = Combo2->currentIndex();
  const QString path = SelectedFilePath();
  // With no file selected the path applied before stays, so the button applies that skin again.
  // All of this state is written before the main window is shown, so code that runs during its
  // load already finds it.
  if (!path.isEmpty()) skins_.AppliedSkinPath = path;
  if (mainWindow_ && mainWindow_->IsLoaded()) {
    if (settings_.SkinDisplayMode == 2)
      mainWindow_->CentrePicture();
    else
      mainWindow_->PlaceAtTopLeft();
  }
  skins_.SkinWindowRaised = 0;
  if (!mainWindow_) return;
  mainWindow_->Show();
  // Show loads the window when needed, but it may not be loaded afterwards; repainting and
  // colouring are then left out.
  if (!mainWindow_->IsLoaded()) return;
  mainWindow_->Repaint();
  const double r1 = Rnd();
  const double r2 = Rnd();
  const double r3 = Rnd();
  // Each part lies between 0 and 149, which keeps the back colour dark: a draw of 0.5 gives 75.
  mainWindow_->SetBackColor(
      RGB(static_cast<int>(150 * r1), static_cast<int>(150 * r2), static_cast<int>(150 * r3)));
}

// The version for the Enter key: it records the same choice as Command1_Click and shows the main
// window, but leaves placement, repainting and back colour alone.
void Form2::ShortApply() {
  skins_.SkinApplied = 1;
  settings_.SkinDisplayModeCopy = Combo2->currentIndex();
  const QString path = SelectedFilePath();
  if (!path.isEmpty()) skins_.AppliedSkinPath = path;
  skins_.SkinWindowRaised = 0;
  if (mainWindow_) mainWindow_->Show();
}
