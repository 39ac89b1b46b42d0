#include "mainwindow/Form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QStorageInfo>
#include <QTimer>

#include "app/Module1.h"
#include "app/SettingsFile.h"
#include "mainwindow/OtherWindows.h"
#include "platform/BrowserLists.h"
#include "platform/ControlFactory.h"
#include "platform/FileDrop.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "platform/PictureBox.h"
#include "platform/SymbolLabel.h"
#include "platform/Widgets.h"
#include "playback/MediaEngine.h"
#include "playback/MediaPlayer1.h"

namespace {
const QString kFirstRunMessage = QStringLiteral("Application is starting for the first time.");
const QString kMediaPattern = QStringLiteral(
    "*.avi;*.mp3;*.dat;*.mpg;*.wav;*.mpeg;*.midi;*.mid;*.wm;*.wmp;*.wmx;*.mp1;*.mp2;*.cda;*.wmv");

QFont NamedFont(const QString& family, double points, bool bold = false, bool italic = false) {
  QFont font(family);
  font.setPointSizeF(points);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

long SystemColor(QPalette::ColorRole role) {
  return PackedFromColor(QApplication::palette().color(role));
}
}  // namespace

Form1::Form1(Form1Services services) : services_(std::move(services)) {}

OtherWindows& Form1::Windows() const {
  class NoWindows final : public OtherWindows {
    void ChangeSkinStartupPass() override {}
    void ChangeSkinShutdownPass() override {}
    void ShowChangeSkinWindow() override {}
    void ShowPasswordWindow() override {}
    void ShowTipWindowModal() override {}
  };
  static NoWindows none;
  return services_.windows ? *services_.windows : none;
}

void SetInitialValues() {
  Module1& m = Module;
  Settings& s = m.settings;
  m.ShufflePlaylist = 0;
  s.ShowTipsAtStartup = 0;
  s.SkinCount = 0;
  s.AutoChangeSkin = 0;
  s.SkinRotationIndex = 0;
  m.PlaylistCount = 0;
  m.PlaylistNext = 0;
  m.PlaybackStopped = -1;
  m.PlaylistPanelShown = 0;
  m.AutoSkinCount = 0;
  s.AnimatePreview = 0;
  s.SkinTickCount = 0;
  s.SkinDisplayMode = 1;
  m.PlaylistAdvanceArmed = 0;
  s.SkinIntervalTicks = 300;
  s.SkinIntervalIndex = 1;
  s.ShuffleSkins = 0;
  m.ColorStep = 0;
  m.TitleText = QString(161, QLatin1Char(' ')) + ProductTitle();
  m.ScrollText = m.TitleText;
  m.ScrollPos = 190;
  m.ColorRampFalling = 0;
  m.PlayerShown = 0;
  m.PlaylistCurrent = 0;
  m.SkinWindowRaised = 1;
  for (int i = 0; i <= 79; ++i) s.SkinPaths[i].clear();
  for (int i = 0; i <= 50; ++i) m.ShufflePlayed[i] = 100;
  m.PreviewSkinIndex = 0;
  m.PreviewStepCounter = 0;
  s.SkinListColor = static_cast<double>(RGB(180, 280, 200));
  s.MovieScreenSize = 4;
  s.ThemeMode = 1;
  s.ScrollTitle = 1;
  s.StopPlayColorCycle = 0;
  s.FixedPlayColor = QString::number(RGB(250, 150, 150));
  s.ShowTimeInTitle = 1;
  m.ABLoopActive = false;
  m.ABButtonShown = 0;
  m.AddingAllSkins = 0;
  s.SaveSettings = 0;
  m.NowPlayingFlicker = -1;
}

FormWidget* Form1::Build() {
  auto* window = new FormWidget;
  window->setWindowIcon(QIcon(QStringLiteral(":/icons/quarveline.png")));
  window->setWindowTitle(QString());
  SetBackColor(window, RGB(0, 64, 0));
  window->setAutoFillBackground(true);
  window->resize(PixelsFromTwips(8790), PixelsFromTwips(6675));
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
  }
  BuildControls(window);
  ConnectEvents();
  AcceptFileDrops(window, [this](const QStringList& paths) {
    OpenDroppedFiles(paths);
    return true;
  });
  window->onResize = [this] { Form_Resize(); };
  window->onActivate = [this] { Form_Activate(); };
  window->onClose = [this] {
    Form_Unload();
    Unload();
    if (services_.onUnloaded) services_.onUnloaded();
  };
  return window;
}

void Form1::BuildControls(FormWidget* w) {
  // Windowless controls first, bottom of the stack first: the background picture, then the labels
  // in reverse order of the stacking order, so that later ones lie above earlier ones.
  Image1 = new PictureBox(w);
  Image1->Move(0, 0, 8800, 6690);
  Image1->SetStretch(true);
  Image1->SetPicture(QImage(QStringLiteral(":/images/background.png")));

  auto label = [w](const QString& caption, double l, double t, double wd, double h) {
    return NewLabel(w, caption, l, t, wd, h);
  };
  Label5 = label(QStringLiteral(" h    f f   e"), 3240, 6000, 735, 255);
  Label5->setAutoFillBackground(true);
  SetBackColor(Label5, RGB(255, 192, 192));
  SetForeColor(Label5, RGB(255, 0, 0));
  Label1 = label(QStringLiteral("Label1"), 2640, 5040, 2295, 255);
  Label1->setAutoFillBackground(true);
  SetBackColor(Label1, RGB(0, 0, 0));
  SetForeColor(Label1, SystemColor(QPalette::HighlightedText));
  Label1->setFont(NamedFont(QStringLiteral("MS Sans Serif"), 9.75));
  Label6 = label(QStringLiteral("    u     l"), 3240, 6000, 615, 255);
  SetForeColor(Label6, RGB(0, 0, 255));
  Label2 = new SymbolLabel(w);
  PlaceInTwips(Label2, 2760, 380, 2295, 375);
  SetForeColor(Label2, RGB(192, 0, 0));
  Label2->setFont(NamedFont(QStringLiteral("Wingdings"), 21.75));
  Label4 = label(QString(), 2780, 480, 2295, 615);
  Label4->setFont(NamedFont(QStringLiteral("Arial"), 11.25, true));
  SetForeColor(Label4, RGB(0, 0, 0));
  Label3 = label(QString(), 2760, 480, 2295, 615);
  Label3->setFont(NamedFont(QStringLiteral("Arial"), 11.25, true));
  SetForeColor(Label3, RGB(0, 0, 0));
  for (Label* l : {Label1, Label3, Label4, Label5, Label6}) l->setWordWrap(true);

  auto button = [w](const QString& caption, double l, double t, double wd, double h, long back) {
    return NewButton(w, caption, l, t, wd, h, back);
  };
  auto check = [w](const QString& caption, double l, double t, double wd, double h, long back) {
    return NewCheckBox(w, caption, l, t, wd, h, back);
  };

  // Windowed controls, in reverse table order so that earlier rows lie above later ones.
  MediaPlayer1 = new ::MediaPlayer1(services_.engine, w);
  PlaceInTwips(MediaPlayer1, 5160, 840, 3495, 5055);
  Command1 = button(QStringLiteral("&PLAY"), 1320, 5160, 1095, 420, RGB(128, 128, 255));
  Command1->setFont(NamedFont(QStringLiteral("Arial"), 12, true, true));
  Drive1 = new DriveList(w);
  PlaceInTwips(Drive1, 240, 720, 2295, 315);
  SetBackColor(Drive1, RGB(128, 128, 255));
  Dir1 = new FolderList(w);
  PlaceInTwips(Dir1, 240, 1200, 2295, 2115);
  SetBackColor(Dir1, RGB(192, 192, 255));
  File1 = new FileList(w);
  PlaceInTwips(File1, 240, 3480, 2295, 1440);
  SetBackColor(File1, RGB(192, 192, 255));
  File1->setFont(NamedFont(QStringLiteral("Comic Sans MS"), 9.75));
  File1->SetPattern(kMediaPattern);
  // The browser opens on the working directory.
  const QString start = QDir::currentPath();
  Drive1->SetDrive(QStorageInfo(start).rootPath());
  Dir1->SetPath(start);
  File1->SetPath(start);
  Command2 = button(QStringLiteral("&Change Skin"), 120, 5160, 1095, 375, RGB(255, 224, 192));
  Command3 = button(QStringLiteral("   &1"), 120, 1200, 75, 2175, SystemColor(QPalette::ToolTipBase));
  Command4 = button(QStringLiteral("   &2"), 120, 3480, 75, 1455, SystemColor(QPalette::ToolTipBase));
  Command5 = button(QStringLiteral("   &4"), 8640, 5040, 75, 1095, SystemColor(QPalette::Highlight));
  Timer1 = new QTimer(w);
  Timer1->setInterval(100);
  Check1 = check(QStringLiteral("&Repeat"), 1680, 6000, 975, 255, RGB(192, 192, 255));
  Check2 = check(QStringLiteral("&Enable PlayList"), 1680, 6360, 1815, 255, RGB(255, 192, 192));
  Check2->setFont(NamedFont(QStringLiteral("MS Sans Serif"), 9.75));
  List1 = new ListBox(w);
  PlaceInTwips(List1, 2640, 1560, 2295, 2790);
  SetBackColor(List1, RGB(0, 0, 0));
  SetForeColor(List1, RGB(255, 128, 0));
  List1->setEnabled(false);
  Command7 = button(QStringLiteral("clear playl&ist"), 3960, 1200, 975, 255, RGB(255, 128, 128));
  Command8 = new QPushButton(QStringLiteral("   &3"), w);
  PlaceInTwips(Command8, 1440, 6360, 75, 255);
  Check3 = check(QStringLiteral("&S"), 2880, 6000, 375, 255, RGB(255, 192, 192));
  Command9 = button(QStringLiteral("Add All &Files"), 3960, 4560, 975, 375, RGB(192, 192, 255));
  Command6 = button(QStringLiteral("Add to Play&List"), 2640, 4560, 1215, 375, RGB(128, 128, 255));
  Command10 = button(QStringLiteral("S&TOP"), 6480, 5330, 495, 255, RGB(255, 0, 0));
  Command10->setFont(NamedFont(QStringLiteral("Arial Narrow"), 8.25));
  Command12 = button(QStringLiteral("Adva&nced"), 7500, 6360, 1000, 255, RGB(255, 128, 0));
  Check4 = button(QStringLiteral("S&how Picture Viewer"), 120, 0, 1335, 375, RGB(192, 192, 255));
  Check4->setCheckable(true);
  SetForeColor(Check4, RGB(0, 0, 0));
  Text1 = new QLineEdit(w);
  PlaceInTwips(Text1, 1440, 240, 3480, 315);
  Text1->setFrame(false);
  Text1->setAutoFillBackground(true);
  SetBackColor(Text1, SystemColor(QPalette::Shadow));
  Command14 = button(QStringLiteral("&A"), 5520, 6240, 495, 375, SystemColor(QPalette::ToolTipBase));
  Check5 = button(QStringLiteral("A t&o B"), 6120, 6120, 1215, 255, SystemColor(QPalette::Highlight));
  Check5->setCheckable(true);
  SetForeColor(Check5, SystemColor(QPalette::HighlightedText));
  Command17 = button(QStringLiteral("Sa&ve"), 2760, 1200, 495, 255, RGB(192, 192, 255));
  Command18 = button(QStringLiteral("Loa&d"), 3240, 1200, 495, 255, RGB(192, 192, 255));
  Command13 = button(QStringLiteral("T&IPS"), 6480, 240, 855, 375, RGB(192, 192, 255));

  // Hidden when the window opens.
  for (QWidget* c : QList<QWidget*>{Command18, Command17, Command14, Text1, Check4, Command10,
                                    Command6, Command9, Check3, Command7, List1, Command5, Label6,
                                    Label1, Label5})
    c->hide();
}

QList<QWidget*> Form1::EveryControl() const {
  return {Command13, Command18, Command17, Check5, Command14, Text1, Check4, Command12, Command10,
          Command6,  Command9,  Check3,    Command8, Command7, List1, Check2, Check1, Command5,
          Command4,  Command3,  Command2,  File1,    Dir1,     Drive1, Command1, MediaPlayer1,
          Label3,    Label4,    Label2,    Label6,   Label1,   Label5, Image1};
}

QList<QWidget*> Form1::PlaylistControls() const {
  return {Command6, Command9, Label1, Command7, List1, Check3, Label5, Label6, Command17, Command18};
}

void Form1::ConnectEvents() {
  // The old toolkit ran change handlers on changes made by code too: connect to toggled.
  QObject::connect(Check1, &QCheckBox::toggled, [] {});
  QObject::connect(Check2, &QCheckBox::toggled, [this] { Check2_Click(); });
  QObject::connect(Check3, &QCheckBox::toggled, [this] { Check3_Click(); });
  for (QCheckBox* box : {Check1, Check2, Check3})
    QObject::connect(box, &QCheckBox::toggled, [this] {
      if (services_.onModesChanged) services_.onModesChanged();
    });
  QObject::connect(Check4, &QPushButton::toggled, [this] { Check4_Click(); });
  QObject::connect(Check5, &QPushButton::toggled, [this] { Check5_Click(); });
  QObject::connect(Command1, &QPushButton::clicked, [this] { Command1_Click(); });
  QObject::connect(Command2, &QPushButton::clicked, [this] { Command2_Click(); });
  QObject::connect(Command3, &QPushButton::clicked, [this] { Command3_Click(); });
  QObject::connect(Command4, &QPushButton::clicked, [this] { Command4_Click(); });
  QObject::connect(Command5, &QPushButton::clicked, [this] { Command5_Click(); });
  QObject::connect(Command6, &QPushButton::clicked, [this] { Command6_Click(); });
  QObject::connect(Command7, &QPushButton::clicked, [this] { Command7_Click(); });
  QObject::connect(Command8, &QPushButton::clicked, [this] { Command8_Click(); });
  QObject::connect(Command9, &QPushButton::clicked, [this] { Command9_Click(); });
  QObject::connect(Command10, &QPushButton::clicked, [this] { Command10_Click(); });
  QObject::connect(Command12, &QPushButton::clicked, [this] { Command12_Click(); });
  QObject::connect(Command13, &QPushButton::clicked, [this] { Command13_Click(); });
  QObject::connect(Command14, &QPushButton::clicked, [this] { Command14_Click(); });
  QObject::connect(Command17, &QPushButton::clicked, [this] { Command17_Click(); });
  QObject::connect(Command18, &QPushButton::clicked, [this] { Command18_Click(); });
  QObject::connect(Drive1, &DriveList::Change, [this] { Drive1_Change(); });
  QObject::connect(Drive1, &DriveList::GotFocus, [this] { Drive1_GotFocus(); });
  QObject::connect(Dir1, &FolderList::Change, [this] { Dir1_Change(); });
  QObject::connect(Dir1, &FolderList::Click, [this] { Dir1_Click(); });
  QObject::connect(Dir1, &FolderList::KeyPress, [this](int k) { Dir1_KeyPress(k); });
  QObject::connect(Dir1, &FolderList::GotFocus, [this] { Dir1_GotFocus(); });
  QObject::connect(File1, &FileList::DblClick, [this] { File1_DblClick(); });
  QObject::connect(File1, &FileList::Listed, [this] { File1_Listed(); });
  QObject::connect(File1, &FileList::KeyPress, [this](int k) { File1_KeyPress(k); });
  QObject::connect(List1, &ListBox::DblClick, [this] { List1_DblClick(); });
  QObject::connect(List1, &ListBox::KeyPress, [this](int k) { List1_KeyPress(k); });
  for (Label* l : {static_cast<Label*>(Label2), Label3, Label4})
    QObject::connect(l, &Label::DblClick, [this] { NowPlayingLabel_DblClick(); });
  QObject::connect(Timer1, &QTimer::timeout, [this] { Timer1_Timer(); });
}

void Form1::Form_Load() {
  if (services_.runTimer) Timer1->start();
  if (!LoadSequence()) return;
}

bool Form1::LoadSequence() {
  SetInitialValues();
  // From here on the first failure ends the sequence; the window still opens.
  if (!ReadSettingsFile()) return false;  // it has shown the message itself
  Windows().ChangeSkinStartupPass();
  if (Module.settings.ShowTipsAtStartup == 1) Windows().ShowTipWindowModal();

  const QString a = services_.commandLine;
  if (a.isEmpty()) return true;
  if (a.size() >= 4 && a.mid(a.size() - 4, 3) == QLatin1String("pla")) {
    SetValue(Check2, 1);
    List1->setEnabled(true);
    List1->clear();
    if (!LoadCommandLinePlaylist(a.mid(1, a.size() - 2))) {
      MsgBox(kFirstRunMessage);
      return false;
    }
    return true;
  }
  if (File1->ListCount() < 1) {  // no first file to select
    MsgBox(kFirstRunMessage);
    return false;
  }
  StartFirstFileFromCommandLine();
  return true;
}

void Form1::StartFirstFileFromCommandLine() {
  File1->SetListIndex(0);
  Module.PlaybackStopped = 0;
  Engine().setEnabled(true);
  Command5->show();
  Module.PlayerShown = 1;
  MediaPlayer1->show();
  Command10->show();
  Engine().setURL(SelectionTarget());
}

void Form1::Form_Unload() { Windows().ChangeSkinShutdownPass(); }

void Form1::Form_Terminate() {
  // Failures here end silently.
  if (Module.settings.SaveSettings == 1)
    WriteSettingsFile();
  else
    ClearSettingsFile();
}
