// The main window's controls: one row each, top of the stack first, as the window was designed.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTimer>

#include "mainwindow/Form1.h"
#include "platform/Accessibility.h"
#include "platform/BrowserLists.h"
#include "platform/ControlTable.h"
#include "platform/FileNames.h"
#include "platform/PictureBox.h"
#include "platform/PlayableKinds.h"
#include "platform/SymbolLabel.h"
#include "platform/Widgets.h"
#include "playback/MediaPlayer1.h"

namespace {
// The controls that switching the playlist on shows.
constexpr unsigned kPlaylistGroup = 1;

using K = ControlKind;
constexpr AtStart kShown = AtStart::Shown;
// Such controls wait for a handler to reveal them: Check2_Click shows the playlist group, while
// PLAY shows Command10 and, if the player was hidden, Command5.
constexpr AtStart kHidden = AtStart::Hidden;
constexpr ControlColour kNone{};
// For File1 and Dir1 this holds only until Form_Activate runs with Check4 hidden, which repaints
// both with RGB(200, 205, 250). A change made here alone would then not last on those two lists,
// though the buttons would keep it.
constexpr ControlColour kLilac = Rgb(192, 192, 255);
// Names a palette role instead of fixed numbers, so Command3, Command4 and Command14 take their
// back colour from the palette in use.
constexpr ControlColour kTooltip = SystemColour(QPalette::ToolTipBase);
constexpr ControlColour kHighlight = SystemColour(QPalette::Highlight);
// Check5 sets this on kHighlight. The palette supplies the two roles as a pair meant to be read
// together, so change both or neither there.
constexpr ControlColour kHighlightText = SystemColour(QPalette::HighlightedText);
constexpr ControlFont kDefaultFont{};
constexpr ControlFont kSansSerif{"MS Sans Serif", 9.75};
// Label3 and Label4 must share one font: they carry the same text, at left 2760 and 2780, and with
// different letter widths the shadow would drift away from the text it belongs to.
constexpr ControlFont kNowPlaying{"Arial", 11.25, true};

// Windowed controls lie above the labels, both in table order from the top; the labels wrap.
constexpr ControlTableStyle kStyle{RowOrder::FirstRowOnTop, RowOrder::FirstRowOnTop, true};
}  // namespace

// A row names only the columns it sets; the others keep their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
std::span<const ControlRow<Form1>> Form1::ControlTable() {
  // clang-format off
  // A name is given where the caption does not say what the control is: the panel buttons'
  // captions are their access keys alone, Label5 and Label6 spell the shuffle box's name.
  static const ControlRow<Form1> rows[] = {
    {Member<&Form1::Command13>(),
     {.kind = K::Button, .caption = "T&IPS", .place = {6480, 240, 855, 375}, .back = kLilac}},
    {Member<&Form1::Command18>(),
     {.kind = K::Button, .caption = "Loa&d", .place = {3240, 1200, 495, 255}, .back = kLilac,
      .start = kHidden, .groups = kPlaylistGroup}},
    {Member<&Form1::Command17>(),
     {.kind = K::Button, .caption = "Sa&ve", .place = {2760, 1200, 495, 255}, .back = kLilac,
      .start = kHidden, .groups = kPlaylistGroup}},
    {Member<&Form1::Check5>(),
     {.kind = K::ToggleBox, .caption = "A t&o B", .place = {6120, 6120, 1215, 255},
      .back = kHighlight, .fore = kHighlightText}},
    {Member<&Form1::Command14>(),
     {.kind = K::Button, .caption = "&A", .place = {5520, 6240, 495, 375}, .back = kTooltip,
      .start = kHidden}},
    // The back colour is the system's window frame colour.
    {Member<&Form1::Text1>(),
     {.kind = K::BorderlessTextBox, .place = {1440, 240, 3480, 315},
      .back = SystemColour(QPalette::Shadow), .start = kHidden, .name = "Title"}},
    {Member<&Form1::Check4>(),
     {.kind = K::ToggleBox, .caption = "S&how Picture Viewer", .place = {120, 0, 1335, 375},
      .back = kLilac, .fore = Rgb(0, 0, 0), .start = kHidden}},
    {Member<&Form1::Command12>(),
     {.kind = K::Button, .caption = "Adva&nced", .place = {7500, 6360, 1000, 255},
      .back = Rgb(255, 128, 0)}},
    {Member<&Form1::Command10>(),
     {.kind = K::Button, .caption = "S&TOP", .place = {6480, 5330, 495, 255},
      .back = Rgb(255, 0, 0), .font = {"Arial Narrow", 8.25}, .start = kHidden}},
    {Member<&Form1::Command6>(),
     {.kind = K::Button, .caption = "Add to Play&List", .place = {2640, 4560, 1215, 375},
      .back = Rgb(128, 128, 255), .start = kHidden, .groups = kPlaylistGroup}},
    {Member<&Form1::Command9>(),
     {.kind = K::Button, .caption = "Add All &Files", .place = {3960, 4560, 975, 375},
      .back = kLilac, .start = kHidden, .groups = kPlaylistGroup}},
    {Member<&Form1::Check3>(),
     {.kind = K::CheckBox, .caption = "&S", .place = {2880, 6000, 375, 255},
      .back = Rgb(255, 192, 192), .start = kHidden, .groups = kPlaylistGroup, .name = "Shuffle"}},
    {Member<&Form1::Command8>(),
     {.kind = K::StandardButton, .caption = "   &3", .place = {1440, 6360, 75, 255},
      .name = "Playlist panel"}},
    {Member<&Form1::Command7>(),
     {.kind = K::Button, .caption = "clear playl&ist", .place = {3960, 1200, 975, 255},
      .back = Rgb(255, 128, 128), .start = kHidden, .groups = kPlaylistGroup}},
    {Member<&Form1::List1>(),
     {.kind = K::ListBox, .place = {2640, 1560, 2295, 2790}, .back = Rgb(0, 0, 0),
      .fore = Rgb(255, 128, 0), .start = AtStart::HiddenDisabled, .groups = kPlaylistGroup,
      .name = "Playlist"}},
    {Member<&Form1::Check2>(),
     {.kind = K::CheckBox, .caption = "&Enable PlayList", .place = {1680, 6360, 1815, 255},
      .back = Rgb(255, 192, 192), .font = kSansSerif}},
    {Member<&Form1::Check1>(),
     {.kind = K::CheckBox, .caption = "&Repeat", .place = {1680, 6000, 975, 255}, .back = kLilac}},
    // Started by the load sequence.
    {Member<&Form1::Timer1>(), {.kind = K::Timer, .number = 100}},
    {Member<&Form1::Command5>(),
     {.kind = K::Button, .caption = "   &4", .place = {8640, 5040, 75, 1095}, .back = kHighlight,
      .start = kHidden, .name = "Player panel"}},
    {Member<&Form1::Command4>(),
     {.kind = K::Button, .caption = "   &2", .place = {120, 3480, 75, 1455}, .back = kTooltip,
      .name = "Files panel"}},
    {Member<&Form1::Command3>(),
     {.kind = K::Button, .caption = "   &1", .place = {120, 1200, 75, 2175}, .back = kTooltip,
      .name = "Folders panel"}},
    {Member<&Form1::Command2>(),
     {.kind = K::Button, .caption = "&Change Skin", .place = {120, 5160, 1095, 375},
      .back = Rgb(255, 224, 192)}},
    {Member<&Form1::File1>(),
     {.kind = K::FileList,
      .caption = kMediaFilePattern,
      .place = {240, 3480, 2295, 1440}, .back = kLilac, .font = {"Comic Sans MS", 9.75},
      .name = "Files"}},
    {Member<&Form1::Dir1>(),
     {.kind = K::FolderList, .place = {240, 1200, 2295, 2115}, .back = kLilac, .name = "Folders"}},
    {Member<&Form1::Drive1>(),
     {.kind = K::DriveList, .place = {240, 720, 2295, 315}, .back = Rgb(128, 128, 255),
      .name = "Drive"}},
    {Member<&Form1::Command1>(),
     {.kind = K::Button, .caption = "&PLAY", .place = {1320, 5160, 1095, 420},
      .back = Rgb(128, 128, 255), .font = {"Arial", 12, true, true}}},
    {Member<&Form1::MediaPlayer1>(), {.kind = K::Other, .place = {5160, 840, 3495, 5055}, .name = "Player"},
     [](Form1& form, QWidget* parent) -> QObject* {
       // Kind Other is paired with a factory of its own, which hands the player the engine held in
       // services_. The leading colons are needed because inside Form1 the plain name MediaPlayer1
       // finds the member, not the class. The table is static and shared, so the form comes in as
       // a parameter and the lambda captures nothing.
       return new ::MediaPlayer1(form.services_.engine, parent);
     }},
    {Member<&Form1::Label3>(),
     {.kind = K::TransparentLabel, .place = {2760, 480, 2295, 615}, .fore = Rgb(0, 0, 0),
      .font = kNowPlaying}},
    {Member<&Form1::Label4>(),
     {.kind = K::TransparentLabel, .place = {2780, 480, 2295, 615}, .fore = Rgb(0, 0, 0),
      .font = kNowPlaying}},
    // The tick sets its symbol glyphs.
    {Member<&Form1::Label2>(),
     {.kind = K::SymbolLabel, .place = {2760, 380, 2295, 375}, .fore = Rgb(192, 0, 0),
      .font = {"Wingdings", 21.75}, .name = "Activity"}},
    {Member<&Form1::Label6>(),
     {.kind = K::TransparentLabel, .caption = "    u     l", .place = {3240, 6000, 615, 255},
      .fore = Rgb(0, 0, 255), .start = kHidden, .groups = kPlaylistGroup, .name = "Shuffle"}},
    {Member<&Form1::Label1>(),
     {.kind = K::Label, .caption = "Label1", .place = {2640, 5040, 2295, 255}, .back = Rgb(0, 0, 0),
      .fore = kHighlightText, .font = kSansSerif, .start = kHidden, .groups = kPlaylistGroup}},
    {Member<&Form1::Label5>(),
     {.kind = K::Label, .caption = " h    f f   e", .place = {3240, 6000, 735, 255},
      .back = Rgb(255, 192, 192), .fore = Rgb(255, 0, 0), .start = kHidden,
      .groups = kPlaylistGroup, .name = "Shuffle"}},
    {Member<&Form1::Image1>(),
     {.kind = K::Picture, .caption = ":/images/background.png", .place = {0, 0, 8800, 6690},
      .name = "Skin"}},
  };
  // clang-format on
  return rows;
}
#pragma GCC diagnostic pop

// Walks the same table as BuildControls, so a new row is covered by both calls, while a control
// made outside the table would be missed here. The leading colons select the free function; the
// plain name would find this member, which takes no arguments.
void Form1::ForgetControls() { ::ForgetControls(*this, ControlTable()); }

void Form1::BuildControls(FormWidget* window) {
  ::BuildControls(*this, ControlTable(), kStyle, window);
  // The three lists are dereferenced here and the labels are used below, so the table has to be
  // built first; before that there are no controls for these pointers to name.
  OpenBrowserAt(*Drive1, *Dir1, *File1, CurrentFolder());
  // What plays is read as the label's text, which is told when it changes; the label drawn 20
  // twips beside it is its shadow, and the letters beside the shuffle box spell its name.
  Label3->setAccessibleDescription(QStringLiteral("Now playing"));
  // Both labels are given the same file name when playback starts, so without this the title would
  // be met twice by a screen reader.
  ReadAsOne(Label3, {Label4});
  // Check3 shows S, Label5 the letters h, f, f and e, and Label6 the u and l for the gaps; both
  // labels start at left 3240, top 6000. Label6 has to keep the earlier row, since the first row
  // is on top and Label5 has a back colour that would cover it. Read separately, each piece would
  // be a meaningless fragment.
  ReadAsOne(Check3, {Label5, Label6});
  // The table's order is the stacking order and no use for the Tab key: it begins with Command13
  // at left 6480 and reaches Drive1, at left 240, only near the end. This runs last so that the
  // controls it orders exist.
  TabInReadingOrder(window);
}

// Timer1 is left out because a QTimer is not a QWidget and cannot be shown or hidden. Image1 is
// included, so Form_Activate and Check4_Click, which hide this whole list for the picture viewer,
// must show the picture again afterwards, along with the few controls the viewer keeps.
QList<QWidget*> Form1::EveryControl() const {
  return ControlsWhere(*this, ControlTable(),
                       [](const ControlDesign& c) { return c.kind != ControlKind::Timer; });
}

// Check2 is not in the group, because it must stay on screen to switch the playlist on again after
// its handler has hidden these controls. Command8_Click, which hides the whole panel, therefore
// sets Check2 separately.
QList<QWidget*> Form1::PlaylistControls() const {
  // Tests one bit instead of comparing for equality, so a row could join further groups and still
  // be found: groups 1 gives 1 & 1 = 1, and groups 3 would give 3 & 1 = 1.
  return ControlsWhere(*this, ControlTable(),
                       [](const ControlDesign& c) { return (c.groups & kPlaylistGroup) != 0; });
}
