#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <span>

#include "mainwindow/MainWindowBackground.h"
#include "platform/Window.h"

class DriveList;
class FolderList;
class FileList;
class GraphicalButton;
class Label;
class ListBox;
class MediaEngine;
class MediaPlayer1;
class PictureBox;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimer;
class SymbolLabel;
class OtherWindows;
struct Module1;
struct PlaybackState;
struct PlaylistState;
struct Settings;
struct SkinState;
struct TickState;
template <class Form>
struct ControlRow;
struct PlaylistFileContent;

// What the main window needs from outside; tests pass fakes.
struct Form1Services {
  MediaEngine* engine = nullptr;
  // The names given on the command line, relative ones to the working directory.
  QStringList arguments;
  // Tests drive the tick themselves.
  bool runTimer = true;
  // Runs once the window has been unloaded (the program then ends).
  std::function<void()> onUnloaded;
  // The Change Skin, password and tip windows; none when null.
  OtherWindows* windows = nullptr;
  // Runs when Repeat, the playlist box or the shuffle box changes, and when the player goes in or
  // out of full screen or can no longer go (or now can).
  std::function<void()> onModesChanged;
};

// The main window. Its handlers read like the events they answer; the work they delegate lives in
// the logic next to them.
class Form1 : public LoadableWindow {
 public:
  // The state is the program's; the window keeps the parts it was handed for its lifetime.
  Form1(Module1& state, Form1Services services);

  MediaEngine& Engine() const { return *services_.engine; }
  // Image1 and the back colour, as the skin code changes them.
  SkinnedWindow& Background() { return background_; }

  // The program ends after the main window was unloaded: write or empty the settings file.
  void Form_Terminate();

  // ---- controls (valid while loaded) ----
  QPushButton* Command1 = nullptr;   // "&PLAY"
  QPushButton* Command2 = nullptr;   // "&Change Skin"
  QPushButton* Command3 = nullptr;   // "   &1"
  QPushButton* Command4 = nullptr;   // "   &2"
  QPushButton* Command5 = nullptr;   // "   &4"
  QPushButton* Command6 = nullptr;   // "Add to Play&List"
  QPushButton* Command7 = nullptr;   // "clear playl&ist"
  QPushButton* Command8 = nullptr;   // "   &3"
  QPushButton* Command9 = nullptr;   // "Add All &Files"
  QPushButton* Command10 = nullptr;  // "S&TOP"
  QPushButton* Command12 = nullptr;  // "Adva&nced"
  QPushButton* Command13 = nullptr;  // "T&IPS"
  QPushButton* Command14 = nullptr;  // "&A" / "&B"
  QPushButton* Command17 = nullptr;  // "Sa&ve"
  QPushButton* Command18 = nullptr;  // "Loa&d"
  QCheckBox* Check1 = nullptr;       // "&Repeat"
  QCheckBox* Check2 = nullptr;       // "&Enable PlayList"
  QCheckBox* Check3 = nullptr;       // "&S" (shuffle)
  QPushButton* Check4 = nullptr;     // toggle box "S&how Picture Viewer"
  QPushButton* Check5 = nullptr;     // toggle box "A t&o B"
  QLineEdit* Text1 = nullptr;
  ListBox* List1 = nullptr;
  DriveList* Drive1 = nullptr;
  FolderList* Dir1 = nullptr;
  FileList* File1 = nullptr;
  ::MediaPlayer1* MediaPlayer1 = nullptr;
  Label* Label1 = nullptr;
  SymbolLabel* Label2 = nullptr;
  Label* Label3 = nullptr;
  Label* Label4 = nullptr;
  Label* Label5 = nullptr;
  Label* Label6 = nullptr;
  PictureBox* Image1 = nullptr;
  QTimer* Timer1 = nullptr;

  // The controls, one row each, top of the stack first.
  static std::span<const ControlRow<Form1>> ControlTable();
  // Every control that can be shown or hidden (all but the timer), in table order.
  QList<QWidget*> EveryControl() const;
  // The ten controls that switching the playlist on shows, in table order.
  QList<QWidget*> PlaylistControls() const;

  // ---- start-up and shut-down ----
  void Form_Unload();

  // ---- layout, resize, activation ----
  void Form_Resize();
  void Form_Activate();
  void CentreSkinPicture();
  // The window's outer size in twips; the twips last set read back exactly.
  double OuterWidth() const;
  double OuterHeight() const;
  void SetOuterWidth(double twips);
  void SetOuterHeight(double twips);
  // The client area in twips.
  double ScaleWidth() const;
  double ScaleHeight() const;

  // ---- browser and PLAY / STOP ----
  void Drive1_Change();
  void Drive1_GotFocus();
  void Dir1_Change();
  void Dir1_Click();
  void Dir1_KeyPress(int keyAscii);
  void Dir1_GotFocus();
  void Command1_Click();
  void File1_DblClick();
  void File1_KeyPress(int keyAscii);
  void Command10_Click();
  // A file start of `target` (as a double click starts the selection), with `name` in the labels.
  void StartFile(bool byDoubleClick, const QString& target, const QString& name);
  // The target of the browser's selection.
  QString SelectionTarget() const;

  // ---- Repeat and A-B loop ----
  void Check5_Click();
  void Command14_Click();

  // ---- playlist ----
  void Command6_Click();
  void Command9_Click();
  void Command7_Click();
  void Check2_Click();
  void Check3_Click();
  void List1_DblClick();
  void List1_KeyPress(int keyAscii);
  void AddSelectedFile();
  void RelabelList();
  void Command17_Click();
  void Command18_Click();
  // Reads the playlist file named on the command line into the list (false when it cannot).
  bool LoadCommandLinePlaylist(const QString& path);
  // Reads a playlist file into the list as Load does with the file chosen (false when it cannot).
  bool LoadPlaylistFile(const QString& path);

  // ---- files dropped on the window, targets the desktop names ----
  // Playlist off: the first media file plays as a double click in the browser would play it.
  // Playlist on: the media files are added in order. A playlist file loads and plays. Folders
  // count with the media files directly inside them; other files are ignored. The names are
  // read on a worker, so this returns before anything has changed.
  void OpenDroppedFiles(const QStringList& paths);
  // As OpenDroppedFiles with the names already read: `media` match the file pattern, `others`
  // do not. False when nothing was opened (a playlist that cannot be read, a full playlist).
  bool OpenDropped(const QStringList& media, const QStringList& others);
  // An http or https stream: played as a file from the browser, or added while the playlist is
  // on. False when the playlist is full.
  bool OpenStream(const QString& url);
  // Puts read entries in place of the list; more than fit are told once.
  void ShowReadPlaylist(const PlaylistFileContent& content);

  // ---- commands of the desktop's remote (media keys, MPRIS) ----
  // Each has the effect of the control the user would use; no outside code calls a handler.
  void Play();                    // PLAY
  void Stop();                    // STOP
  void PlayStopped();             // the item that was stopped plays again
  void PlayListFromTheTop();      // a double click on the playlist's first entry
  void PlayNextNow();             // the end of the item: what follows starts at once
  void PlayPreviousNow();         // in order: the entry before the one playing starts at once
  bool StoppedByStop() const;     // STOP came last, or nothing has played yet
  bool NextEntryWaiting() const;  // the playlist has an entry after the one played last
  void TogglePause();             // the player's own play / pause button
  bool PlaylistMode() const;      // "Enable PlayList"
  void SetPlaylistMode(bool on);
  bool RepeatMode() const;  // "Repeat"
  void SetRepeatMode(bool on);
  bool ShuffleMode() const;  // the shuffle box
  void SetShuffleMode(bool on);

  // ---- command line ----
  // Opens what the command line names, at start-up or when a second start hands its arguments
  // over: one media file plays from the browser, one playlist loads, several names fill the
  // playlist and its first entry plays. Names of nothing are told one by one. False only when a
  // playlist that exists cannot be read (the load sequence then ends with the first-run message).
  bool OpenCommandLine(const QStringList& names, const QString& workingFolder);
  // The target that OpenCommandLine starts at once: that of the one media file the names give,
  // or "" when they give anything else.
  static QString CommandLineFileTarget(const QStringList& names, const QString& workingFolder);

  // ---- panels and picture viewer ----
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Command8_Click();
  void Check4_Click();
  void NowPlayingLabel_DblClick();  // Label2, Label3 and Label4
  void Command2_Click();
  void Command12_Click();
  void Command13_Click();

  // ---- the tick ----
  void Timer1_Timer();
  void TickPlaylistTotal();
  void TickNowPlayingName();
  void TickPlaybackProgression();
  bool TickColourRamp();  // true on a wrap tick
  void TickPlayAndRepeatColours();
  void TickNowPlayingLabels();
  void TickTitleBar();
  void TickColourCounter();
  bool TickAutomaticSkinChange();  // false: a skin failed to load, the tick ends there
  void TickABSwitchVisibility();
  void TickABLoop();
  // Names what the engine plays in NowPlayingName, Label3 and Label4.
  void ShowNowPlayingName();
  // Playback progression helpers.
  void SingleFileRepeat();
  void PlaylistProgression();
  void StartShuffledEntry();

 protected:
  FormWidget* Build() override;
  void ForgetControls() override;
  void Form_Load() override;

 private:
  void BuildControls(FormWidget* window);
  void ConnectEvents();
  bool LoadSequence();
  void FileStart(bool byDoubleClick);
  void PlayDroppedFile(const QString& path);
  bool PlayDroppedPlaylist(const QString& path);
  void PlayFromTheTop();
  // Plays the selected entry; a double click also restarts in-order playback from it.
  void PlaySelectedEntry(bool restartFromIt);
  OtherWindows& Windows() const;
  // The state of the run as the load finds it, in the order the load sets it.
  void SetInitialValues();

  Settings& settings_;
  PlaylistState& playlist_;
  SkinState& skins_;
  PlaybackState& playback_;
  TickState& tick_;
  Form1Services services_;
  MainWindowBackground background_{*this};
};
