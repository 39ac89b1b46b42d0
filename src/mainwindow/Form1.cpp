/*
 * Creates the main window, wires its controls to their handlers and runs the start-up and
 * shut-down sequences. Build makes the window and connects the events, then Form_Load starts the
 * timer and enters LoadSequence, which resets the run's state, reads the settings and opens what
 * the command line names. Closing the window runs the skin shutdown pass before the unload, and
 * Form_Terminate deals with the settings file afterwards. The state lives in Module1 and is
 * reached through references, so changes made here are visible to its other users.
 */
#include "mainwindow/Form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include "app/Module1.h"
#include "app/SettingsFile.h"
#include "app/SettingsTable.h"
#include "mainwindow/OtherWindows.h"
#include "platform/Accessibility.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/FileDrop.h"
#include "platform/FileNames.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "platform/PictureBox.h"
#include "platform/ProgramFolder.h"
#include "platform/SymbolLabel.h"
#include "platform/Widgets.h"
#include "playback/MediaEngine.h"
#include "playback/MediaPlayer1.h"

namespace {
const QString kFirstRunMessage = QStringLiteral("Application is starting for the first time.");
}  // namespace

// The parts of `state` are bound by reference, not copied, so they must outlive this object.
Form1::Form1(Module1& state, Form1Services services)
    : settings_(state.settings),
      playlist_(state.playlist),
      skins_(state.skins),
      playback_(state.playback),
      tick_(state.tick),
      services_(std::move(services)) {}

// When no windows were supplied this yields an object whose methods do nothing, so callers need no
// null check. It holds no data, which lets one static instance serve every Form1.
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

// LoadSequence calls this before ReadSettingsFile, so a failed read still leaves the run with
// starting values.
void Form1::SetInitialValues() {
  SetInitialSettings(settings_);
  playlist_.ShufflePlaylist = 0;
  playlist_.PlaylistCount = 0;
  playlist_.PlaylistNext = 0;
  playback_.PlaybackStopped = -1;
  playback_.PlaylistPanelShown = 0;
  tick_.AutoSkinCount = 0;
  playlist_.PlaylistAdvanceArmed = 0;
  tick_.ColorStep = 0;
  tick_.TitleText = QString(161, QLatin1Char(' ')) + ProductTitle();
  tick_.ScrollText = tick_.TitleText;
  tick_.ScrollPos = 190;
  // With ColorStep at 0 as well, RampLevelStep starts at level 0 and rises.
  tick_.ColorRampFalling = 0;
  playback_.PlayerShown = 0;
  playlist_.PlaylistCurrent = 0;
  skins_.SkinWindowRaised = 1;
  // The bound is inclusive: 51 entries, 0 to 50, are set, so the array must hold at least that
  // many.
  for (int i = 0; i <= 50; ++i) playlist_.ShufflePlayed[i] = 100;
  skins_.PreviewSkinIndex = 0;
  skins_.PreviewStepCounter = 0;
  playback_.ABLoopActive = false;
  playback_.ABButtonShown = 0;
  skins_.AddingAllSkins = 0;
  tick_.NowPlayingFlicker = -1;
}

FormWidget* Form1::Build() {
  auto* window = new FormWidget;
  window->setWindowIcon(QIcon(QStringLiteral(":/icons/quarveline.png")));
  window->setWindowTitle(QString());
  // The caption scrolls and shows the time: assistive tools read the product's name instead.
  SetWindowRole(window, WindowRole::Frame, QStringLiteral("QUARVELINE Media Player"));
  SetBackColor(window, RGB(0, 64, 0));
  window->setAutoFillBackground(true);
  // A twip is 1/1440 inch, so at 96 pixels per inch the window measures 586 by 445 pixels.
  window->SetOuterWidth(PixelsFromTwips(8790));
  window->SetOuterHeight(PixelsFromTwips(6675));
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const QSize outer = window->OuterSize();
    // Half the outer size is used so that the frame is centred too. In a 1920 by 1040 area at the
    // origin the centre is (959, 519), and a 586 by 445 window goes to (666, 297).
    window->move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
  }
  // The controls must exist before ConnectEvents, which uses their pointers as signal senders.
  BuildControls(window);
  ConnectEvents();
  // The answer is true whatever was dropped, because OpenDroppedFiles reads the names on a worker
  // and the outcome is not known yet.
  AcceptFileDrops(window, [this](const QStringList& paths) {
    OpenDroppedFiles(paths);
    return true;
  });
  // Set after the controls are built, so the sizing above cannot run Form_Resize while their
  // pointers are still null.
  window->onResize = [this] { Form_Resize(); };
  window->onActivate = [this] { Form_Activate(); };
  // The skin shutdown pass needs to come before Unload, while the controls are still valid;
  // onUnloaded comes last because the program ends after it.
  window->onClose = [this] {
    Form_Unload();
    Unload();
    if (services_.onUnloaded) services_.onUnloaded();
  };
  return window;
}

// The lambdas capture this object without a context object, so a connection lasts as long as its
// sender. Form1 must therefore exist for as long as its controls can emit.
void Form1::ConnectEvents() {
  // The old toolkit ran change handlers on changes made by code too: connect to toggled.
  QObject::connect(Check1, &QCheckBox::toggled, [] {});
  QObject::connect(Check2, &QCheckBox::toggled, [this] { Check2_Click(); });
  QObject::connect(Check3, &QCheckBox::toggled, [this] { Check3_Click(); });
  // Qt calls slots in the order they were connected, so Check2_Click and Check3_Click have
  // finished by the time onModesChanged reports the new state.
  for (QCheckBox* box : {Check1, Check2, Check3})
    QObject::connect(box, &QCheckBox::toggled, [this] {
      if (services_.onModesChanged) services_.onModesChanged();
    });
  // These two are push buttons used as toggles; toggled is emitted only while they are checkable,
  // and also when code changes their state.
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
  QObject::connect(File1, &FileList::KeyPress, [this](int k) { File1_KeyPress(k); });
  QObject::connect(List1, &ListBox::DblClick, [this] { List1_DblClick(); });
  QObject::connect(List1, &ListBox::KeyPress, [this](int k) { List1_KeyPress(k); });
  // The cast gives the braced list a single element type, since Label2 is a SymbolLabel; without
  // it the type cannot be deduced.
  for (Label* l : {static_cast<Label*>(Label2), Label3, Label4})
    QObject::connect(l, &Label::DblClick, [this] { NowPlayingLabel_DblClick(); });
  QObject::connect(Timer1, &QTimer::timeout, [this] { Timer1_Timer(); });
  QObject::connect(MediaPlayer1, &MediaPlayer1::FullScreenChanged, [this] {
    if (services_.onModesChanged) services_.onModesChanged();
  });
}

void Form1::Form_Load() {
  // Timeouts arrive through the event loop, so SetInitialValues has finished before the first
  // tick. A modal window opened later in LoadSequence can let ticks in.
  if (services_.runTimer) Timer1->start();
  LoadSequence();
  // What was opened ahead for the command line and not asked for by now never will be.
  if (services_.engine) services_.engine->dropPreOpened();
}

bool Form1::LoadSequence() {
  SetInitialValues();
  // From here on the first failure ends the sequence; the window still opens. What the command
  // line names is opened all the same, after the message: on a first start the desktop's "Open
  // with" must play the file it was asked to.
  if (!ReadSettingsFile(settings_)) {  // it has shown the message itself
    // This path skips the skin startup pass and the tips, and reports false even if the files
    // opened.
    OpenCommandLine(services_.arguments, CurrentFolder());
    return false;
  }
  Windows().ChangeSkinStartupPass();
  // The tips choice comes from the settings just read, so this cannot move above ReadSettingsFile.
  if (settings_.ShowTipsAtStartup == 1) Windows().ShowTipWindowModal();

  return OpenCommandLine(services_.arguments, CurrentFolder());
}

void Form1::Form_Unload() { Windows().ChangeSkinShutdownPass(); }

// Runs after the unload, when the control pointers are no longer valid, so it may use only the
// settings and free functions.
void Form1::Form_Terminate() {
  // A failed write keeps the old file; the user is told once, with the folder and the reason,
  // rather than finding the settings of the run gone at the next start.
  QString error;
  // A SaveSettings value other than 1 empties the file rather than leaving an earlier run's
  // settings in it. Both calls report failure through `error`.
  const bool written = settings_.SaveSettings == 1 ? WriteSettingsFile(settings_, &error)
                                                   : ClearSettingsFile(&error);
  if (written) return;
  const QString folder = PrintableFileName(ProgramFolder());
  qCWarning(lcSettings).noquote() << "save.vqx could not be written in" << folder << ":" << error;
  MsgBox(SettingsNotSavedMessage(folder, error));
}
