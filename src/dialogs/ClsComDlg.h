#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QFileDialog;
class QFont;
class QWidget;

// ---- what the class hands to the toolkit's dialogs ----

// One (description, pattern) pair of a file filter; a pattern may list several globs split by ";".
struct FileFilterPair {
  QString description;
  QString pattern;
  bool operator==(const FileFilterPair&) const = default;
};

struct FileDialogRequest {
  bool save = false;  // the save dialog, else the open dialog
  QWidget* owner = nullptr;
  QString title;
  QString initialFolder;
  QString initialName;            // offered in the name box
  QList<FileFilterPair> filters;  // the first one is selected
  int32_t flags = 0;
};

// Colours are packed as red + 256*green + 65536*blue.
using CustomColors = std::array<uint32_t, 16>;

struct ColorDialogRequest {
  QWidget* owner = nullptr;
  uint32_t initial = 0;
  int32_t flags = 0;
};

struct FontDialogRequest {
  QWidget* owner = nullptr;
  QString faceName;
  int sizeTenths = 100;  // tenths of a point
  uint32_t color = 0;
  int32_t flags = 0;
};

struct ChosenFont {
  QString faceName;
  int sizeTenths = 0;
  int weight = 400;  // 100..900, 400 regular, 700 bold
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  uint8_t charSet = 0;
  uint32_t color = 0;
};

// The dialogs themselves sit behind replaceable runners so that tests answer them without a
// screen. Each runner returns nullopt when the user cancelled. An empty runner restores the
// toolkit's dialog.
using FileDialogRunner = std::function<std::optional<QString>(const FileDialogRequest&)>;
using ColorDialogRunner =
    std::function<std::optional<uint32_t>(const ColorDialogRequest&, CustomColors& custom)>;
using FontDialogRunner = std::function<std::optional<ChosenFont>(const FontDialogRequest&)>;
void SetFileDialogRunner(FileDialogRunner runner);
void SetColorDialogRunner(ColorDialogRunner runner);
void SetFontDialogRunner(FontDialogRunner runner);

// How the toolkit's dialogs are set up from a request; the runners use these.
void ConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request);
QStringList NameFiltersFor(const QList<FileFilterPair>& filters);
QFont FontFor(const FontDialogRequest& request);
ChosenFont DescribeFont(const QFont& font, uint32_t color);

// ---- the class ----

// The program's class for the standard dialogs. A caller makes a fresh object, sets the
// properties, calls a Show operation with the owner window and reads the results.
class ClsComDlg {
 public:
  // File dialog flags, in the numbering callers of this class have always used. With neither,
  // the save dialog replaces a file without asking and the open dialog takes any typed name.
  static constexpr int32_t AskBeforeReplacing = 0x2;
  static constexpr int32_t FileMustExist = 0x1000;
  // The font dialog's flags when none are set: screen fonts, start from the given font, effects.
  static constexpr int32_t DefaultFontFlags = 321;

  void ShowOpen(QWidget* hWnd);
  void ShowSave(QWidget* hWnd);
  void ShowColor(QWidget* hWnd);
  void ShowFont(QWidget* hWnd);
  void ShowPrinter(QWidget* hWnd);

  // The chosen file's full path; "" after a cancelled dialog or before any.
  QString FileName() const { return fileName_; }
  QString InitDir() const { return initDir_; }
  void SetInitDir(const QString& vNewValue) { initDir_ = vNewValue; }
  // Written with "|" between the parts; kept and read back with NUL characters there.
  QString Filter() const { return filter_; }
  void SetFilter(const QString& vNewValue);
  // One value under two names: writing either changes both.
  int32_t ShowOpenFlags() const { return fileFlags_; }
  void SetShowOpenFlags(int32_t vNewValue) { fileFlags_ = vNewValue; }
  int32_t ShowSaveFlags() const { return fileFlags_; }
  void SetShowSaveFlags(int32_t vNewValue) { fileFlags_ = vNewValue; }
  int32_t ShowColorFlags() const { return colorFlags_; }
  void SetShowColorFlags(int32_t vNewValue) { colorFlags_ = vNewValue; }
  int32_t ShowPrintFlags() const { return printFlags_; }
  void SetShowPrintFlags(int32_t vNewValue) { printFlags_ = vNewValue; }
  int32_t ShowFontFlags() const { return fontFlags_; }
  void SetShowFontFlags(int32_t vNewValue) { fontFlags_ = vNewValue; }
  QString DialogTitle() const { return dialogTitle_; }
  void SetDialogTitle(const QString& vNewValue) { dialogTitle_ = vNewValue; }
  bool Cancel() const { return cancel_; }
  QString FontName() const { return fontName_; }
  void SetFontName(const QString& vNewValue) { fontName_ = vNewValue; }
  bool FontBold() const { return fontBold_; }
  bool FontItalic() const { return fontItalic_; }
  uint8_t FontCharSet() const { return fontCharSet_; }
  bool FontUnderline() const { return fontUnderline_; }
  bool FontStrike() const { return fontStrike_; }
  int32_t FontSize() const { return fontSize_; }
  uint32_t FontColor() const { return fontColor_; }
  uint32_t Color() const { return color_; }
  void SetColor(uint32_t vNewValue) { color_ = vNewValue; }

  // The pairs that Filter describes; a description without a pattern is dropped.
  QList<FileFilterPair> FilterPairs() const;

 private:
  void ShowFileDialog(bool save, QWidget* owner);

  QString fileName_;
  QString initDir_;
  QString filter_;
  QString dialogTitle_;
  int32_t fileFlags_ = 0;
  int32_t colorFlags_ = 0;
  int32_t printFlags_ = 0;
  int32_t fontFlags_ = 0;
  bool cancel_ = false;

  uint32_t color_ = 0;
  std::optional<CustomColors> customColors_;

  int fontSizeTenths_ = 0;
  QString fontName_;
  bool fontBold_ = false;
  bool fontItalic_ = false;
  bool fontUnderline_ = false;
  bool fontStrike_ = false;
  int32_t fontSize_ = 0;
  uint8_t fontCharSet_ = 0;
  uint32_t fontColor_ = 0;
};

// Tenths of a point to whole points, halves to the even number.
int32_t PointsFromTenths(int tenths);
