#pragma once
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <span>

#include "platform/FileNames.h"
#include "platform/Window.h"

class DriveList;
class FileList;
class FolderList;
class SkinnedWindow;
class Label;
class ListBox;
class PictureBox;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTimer;
class QWidget;
template <class Form>
struct ControlRow;
struct Settings;
struct SkinState;

// The "Change Skin" window: a browser for pictures with a preview, the skin list with its
// slideshow thumbnail, the skin options, and applying a picture to the main window.
class Form2 : public LoadableWindow {
 public:
  // The skin list is in the settings; both are the program's.
  Form2(Settings& settings, SkinState& skins) : settings_(settings), skins_(skins) {}

  // The main window the skins go to; nullptr when it is gone.
  void SetMainWindow(SkinnedWindow* window) { mainWindow_ = window; }
  // The main window is going away: forget it, and close this window, which cannot live without it.
  void ForgetMainWindow();
  // Tests drive the 5 ms tick themselves.
  void SetTimerRuns(bool runs) { timerRuns_ = runs; }

  // The window's outer width in twips, as last set (4755 narrow, 7620 with the right column).
  double Width() const { return width_; }

  // ---- controls (valid while loaded) ----
  DriveList* Drive1 = nullptr;
  FolderList* Dir1 = nullptr;
  FileList* File1 = nullptr;
  PictureBox* Image1 = nullptr;  // the preview
  QWidget* Shape1 = nullptr;
  QWidget* Shape2 = nullptr;
  QWidget* Shape3 = nullptr;
  QWidget* Shape4 = nullptr;
  QPushButton* Command1 = nullptr;  // "A&pply"
  Label* Label3 = nullptr;          // "Display Mode"
  QComboBox* Combo2 = nullptr;      // display mode
  QCheckBox* Check4 = nullptr;      // "A&nimate Preview"
  QPushButton* Command2 = nullptr;  // "A&dvanced"
  QCheckBox* Check2 = nullptr;      // "A&utomatically change skin"
  Label* Label1 = nullptr;          // "  After Every"
  QComboBox* Combo1 = nullptr;      // interval
  QPushButton* Command3 = nullptr;  // "Add to Skin &List"
  QPushButton* Command5 = nullptr;  // "Add All &Files"
  ListBox* List1 = nullptr;         // the skin list
  Label* Label2 = nullptr;          // picture count
  QPushButton* Command4 = nullptr;  // "Clear L&ist"
  PictureBox* Image2 = nullptr;     // slideshow thumbnail
  Label* Label4 = nullptr;          // the thumbnail's entry number
  QCheckBox* Check3 = nullptr;      // "&S" (shuffle)
  Label* Label5 = nullptr;
  Label* Label6 = nullptr;
  QTimer* Timer1 = nullptr;

  // ---- members of the window ----
  int t = 0;           // tick of the animation cycle, 0..141
  double picmove = 0;  // animation of the preview: 0 both ways, 1 width, 2 height, 4 none
  int ct = 0;          // items in the list when its colour was last computed

  // ---- the skin list ----
  void AddSkinEntry();
  // Pictures dropped on the skin list, in order; the first that does not fit is told once.
  void AddDroppedSkins(const QStringList& paths);
  void UpdateSkinListColor();
  void Command3_Click();
  void Command5_Click();
  void Command4_Click();
  void List1_KeyPress(int keyAscii);

  // ---- options ----
  void Combo1_Click();
  void Combo2_Click();
  void Check2_Click();
  void Check3_Click();
  void Check4_Click();
  void Command2_Click();

  // ---- browser ----
  void Drive1_Change();
  void Dir1_Change();
  void Dir1_Click();
  void Dir1_KeyPress(int keyAscii);
  void File1_DblClick();
  void File1_KeyPress(int keyAscii);

  // ---- preview, slideshow and the tick ----
  void File1_Click();
  void Timer1_Timer();
  void List1_Click();
  void Image2_DblClick();

  // ---- applying a skin ----
  void Command1_Click();  // the full apply
  void ShortApply();

 protected:
  FormWidget* Build() override;
  void ForgetControls() override;
  void Form_Load() override;

 private:
  // The controls, one row each, as the window was designed.
  static std::span<const ControlRow<Form2>> ControlTable();
  void BuildControls(FormWidget* window);
  void ConnectEvents();
  void SetWidth(double twips);
  // One slideshow step; false when the thumbnail's picture could not be loaded.
  bool SlideshowStep();
  void AnimationStep();
  // The full path of the file list's selection ("" when none is selected).
  QString SelectedFilePath() const;

  // The slideshow shows each entry again every few hundred milliseconds: its small decoded
  // picture is kept, so that a large file is not decoded on every step.
  struct Thumbnail {
    FileVersion version;
    QImage image;
  };
  bool LoadThumbnail(const QString& path);
  QHash<QString, Thumbnail> thumbnails_;

  Settings& settings_;
  SkinState& skins_;
  SkinnedWindow* mainWindow_ = nullptr;
  bool timerRuns_ = true;
  double width_ = 0;
};
