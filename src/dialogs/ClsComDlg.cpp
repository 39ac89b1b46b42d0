/*
 * Shows the file, colour and font dialogs and keeps the user's choice in the object's fields. Each
 * Show method packs its fields into a request, passes it to the installed runner or, when there is
 * none, to the toolkit dialog built here, and stores the answer. An empty optional means the
 * dialog was cancelled, which sets cancel_. The runners are shared by the whole program, while
 * custom colours belong to one object.
 */
#include "dialogs/ClsComDlg.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFont>
#include <QFontDialog>

#include "platform/Controls.h"

namespace {
const QChar kNul(0);

uint32_t Packed(const QColor& color) { return static_cast<uint32_t>(PackedFromColor(color)); }
// The mask drops the top byte, so 0x01FFFFFF is read as 0xFFFFFF.
QColor Unpacked(uint32_t packed) { return ColorFromPacked(static_cast<long>(packed & 0xFFFFFF)); }

std::optional<QString> RunFileDialog(const FileDialogRequest& request) {
  QFileDialog dialog(request.owner);
  ConfigureFileDialog(dialog, request);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.first();
}

std::optional<uint32_t> RunColorDialog(const ColorDialogRequest& request, CustomColors& custom) {
  // The toolkit keeps one set of custom colours for the whole program; each object has its own.
  for (int i = 0; i < static_cast<int>(custom.size()) && i < QColorDialog::customCount(); ++i)
    QColorDialog::setCustomColor(i, Unpacked(custom[i]));
  QColorDialog dialog(Unpacked(request.initial), request.owner);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  // Copied back before the cancel check, so custom colours the user defined are kept even when the
  // dialog is cancelled.
  for (int i = 0; i < static_cast<int>(custom.size()) && i < QColorDialog::customCount(); ++i)
    custom[i] = Packed(QColorDialog::customColor(i));
  if (!confirmed) return std::nullopt;
  return Packed(dialog.selectedColor());
}

std::optional<ChosenFont> RunFontDialog(const FontDialogRequest& request) {
  QFontDialog dialog(FontFor(request), request.owner);
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return DescribeFont(dialog.selectedFont(), request.color);
}

// The runner is created empty on first use, and an empty one makes the Show methods fall back to
// the toolkit dialog. Returning a reference lets the setters below replace it in place.
FileDialogRunner& FileRunner() {
  static FileDialogRunner runner;
  return runner;
}
ColorDialogRunner& ColorRunner() {
  static ColorDialogRunner runner;
  return runner;
}
FontDialogRunner& FontRunner() {
  static FontDialogRunner runner;
  return runner;
}
}  // namespace

// Takes effect from the next dialog of any object; passing an empty runner brings the toolkit
// dialog back.
void SetFileDialogRunner(FileDialogRunner runner) { FileRunner() = std::move(runner); }
void SetColorDialogRunner(ColorDialogRunner runner) { ColorRunner() = std::move(runner); }
void SetFontDialogRunner(FontDialogRunner runner) { FontRunner() = std::move(runner); }

// Turns the pair "Audio" and "*.mp3; *.wav" into "Audio (*.mp3 *.wav)": the semicolons become
// spaces and blanks around each glob go.
QStringList NameFiltersFor(const QList<FileFilterPair>& filters) {
  // The toolkit reads the patterns from the parentheses at the end of each filter and, with
  // HideNameFilterDetails, shows only what stands before them: exactly the description.
  QStringList nameFilters;
  for (const FileFilterPair& pair : filters) {
    const QStringList globs = pair.pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList trimmed;
    for (const QString& glob : globs)
      if (!glob.trimmed().isEmpty()) trimmed.append(glob.trimmed());
    // A pattern of only blanks and semicolons leaves no glob, so its pair is dropped.
    if (trimmed.isEmpty()) continue;
    nameFilters.append(pair.description + QStringLiteral(" (") + trimmed.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
  }
  return nameFilters;
}

void ConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
  dialog.setWindowTitle(request.title);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A save dialog may name a file that does not exist yet, so the flag counts only when opening.
  const bool mustExist = !request.save && (request.flags & ClsComDlg::FileMustExist) != 0;
  dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // The toolkit's own dialog everywhere, so that titles, filters and the replace question behave
  // the same on every desktop.
  QFileDialog::Options options =
      QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails;
  if ((request.flags & ClsComDlg::AskBeforeReplacing) == 0)
    options |= QFileDialog::DontConfirmOverwrite;
  dialog.setOptions(options);
  dialog.setDefaultSuffix(QString());
  if (!request.initialFolder.isEmpty()) dialog.setDirectory(request.initialFolder);
  const QStringList nameFilters = NameFiltersFor(request.filters);
  if (!nameFilters.isEmpty()) {
    dialog.setNameFilters(nameFilters);
    dialog.selectNameFilter(nameFilters.first());
  }
  // Comes after setDirectory because a full path, such as an earlier result, also moves the dialog
  // to its own folder.
  if (!request.initialName.isEmpty()) dialog.selectFile(request.initialName);
}

// An empty face name or a size of 0 or less keeps the default font's value. Sizes are in tenths,
// so 105 gives 10.5 points.
QFont FontFor(const FontDialogRequest& request) {
  QFont font;
  if (!request.faceName.isEmpty()) font.setFamily(request.faceName);
  if (request.sizeTenths > 0) font.setPointSizeF(request.sizeTenths / 10.0);
  return font;
}

ChosenFont DescribeFont(const QFont& font, uint32_t color) {
  ChosenFont chosen;
  chosen.faceName = font.family();
  // A font sized in pixels reports a point size of -1; it becomes 0, which ShowFont takes as no
  // new size for fontSizeTenths_.
  chosen.sizeTenths = font.pointSizeF() > 0 ? qRound(font.pointSizeF() * 10) : 0;
  chosen.weight = font.weight();
  chosen.italic = font.italic();
  chosen.underline = font.underline();
  chosen.strikeOut = font.strikeOut();
  chosen.charSet = 0;    // the toolkit has no character sets: every font is Unicode
  chosen.color = color;  // the toolkit's font dialog picks no colour
  return chosen;
}

// Rounds tenths to whole points, halves to the even number: 105 gives 10, 115 gives 12 and 116
// gives 12. The sign is set aside first, so -115 gives -12.
int32_t PointsFromTenths(int tenths) {
  const int sign = tenths < 0 ? -1 : 1;
  const int magnitude = tenths < 0 ? -tenths : tenths;
  int points = magnitude / 10;
  const int rest = magnitude % 10;
  if (rest > 5 || (rest == 5 && points % 2 != 0)) ++points;
  return sign * points;
}

// Stores "Audio|*.mp3" with a NUL in place of the bar, so FilterPairs has a single separator to
// split on whichever one the caller used.
void ClsComDlg::SetFilter(const QString& vNewValue) {
  filter_ = vNewValue;
  filter_.replace(QLatin1Char('|'), kNul);
}

QList<FileFilterPair> ClsComDlg::FilterPairs() const {
  // The list ends at its first empty part, as a doubled separator ends it.
  const QStringList parts = filter_.split(kNul);
  QList<FileFilterPair> pairs;
  // Takes descriptions and patterns two at a time; a last description without a pattern is left
  // out, so "Audio|*.mp3|All" gives one pair.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() || parts[i + 1].isEmpty()) break;
    pairs.append({parts[i], parts[i + 1]});
  }
  return pairs;
}

void ClsComDlg::ShowFileDialog(bool save, QWidget* owner) {
  if (dialogTitle_.isEmpty()) dialogTitle_ = save ? QStringLiteral("???") : QStringLiteral("??");
  FileDialogRequest request;
  request.save = save;
  request.owner = owner;
  request.title = dialogTitle_;
  request.initialFolder = initDir_;
  // A reused open dialog offers its previous result; the save dialog always starts empty.
  request.initialName = save ? QString() : fileName_;
  request.filters = FilterPairs();
  request.flags = fileFlags_;
  const std::optional<QString> chosen =
      FileRunner() ? FileRunner()(request) : RunFileDialog(request);
  // An empty name from a runner counts as cancelled too. Cancelling clears the previous file name,
  // so fileName_ is empty exactly when cancel_ is set here.
  cancel_ = !chosen || chosen->isEmpty();
  fileName_ = cancel_ ? QString() : *chosen;
}

void ClsComDlg::ShowOpen(QWidget* hWnd) { ShowFileDialog(false, hWnd); }
void ClsComDlg::ShowSave(QWidget* hWnd) { ShowFileDialog(true, hWnd); }

void ClsComDlg::ShowColor(QWidget* hWnd) {
  // Filled only on the first call; later calls pass on the set the last dialog left.
  if (!customColors_) {
    customColors_.emplace();
    customColors_->fill(static_cast<uint32_t>(RGB(254, 254, 254)));
  }
  ColorDialogRequest request;
  request.owner = hWnd;
  request.initial = color_;
  request.flags = colorFlags_;
  const std::optional<uint32_t> chosen = ColorRunner() ? ColorRunner()(request, *customColors_)
                                                       : RunColorDialog(request, *customColors_);
  cancel_ = !chosen;
  // Unlike a file name, the previous colour survives a cancel.
  if (chosen) color_ = *chosen;
}

void ClsComDlg::ShowFont(QWidget* hWnd) {
  // 0 means no size has been set yet, and 100 tenths make 10 points. The default stays in the
  // field even if the dialog is cancelled.
  if (fontSizeTenths_ == 0) fontSizeTenths_ = 100;
  FontDialogRequest request;
  request.owner = hWnd;
  request.faceName = fontName_;
  request.sizeTenths = fontSizeTenths_;
  request.color = static_cast<uint32_t>(RGB(0, 255, 255));
  request.flags = fontFlags_ != 0 ? fontFlags_ : DefaultFontFlags;
  const std::optional<ChosenFont> chosen =
      FontRunner() ? FontRunner()(request) : RunFontDialog(request);
  // Returns before the font fields are touched, so a cancel keeps the previous choice.
  if (!chosen) {
    cancel_ = true;
    return;
  }
  cancel_ = false;
  if (chosen->sizeTenths > 0) fontSizeTenths_ = chosen->sizeTenths;
  // 400 is the normal weight, so anything heavier counts as bold, including a medium 500.
  fontBold_ = chosen->weight > 400;
  fontItalic_ = chosen->italic;
  fontUnderline_ = chosen->underline;
  fontStrike_ = chosen->strikeOut;
  fontColor_ = chosen->color;
  fontCharSet_ = chosen->charSet;
  fontSize_ = PointsFromTenths(chosen->sizeTenths);
  // The name ends at its first NUL, so padding after it, as from a fixed-size buffer, is not
  // stored.
  const qsizetype nul = chosen->faceName.indexOf(kNul);
  fontName_ = nul < 0 ? chosen->faceName : chosen->faceName.left(nul);
}

void ClsComDlg::ShowPrinter(QWidget*) {
  // The program prints nothing; the print setup is not offered, and Cancel is left as it was.
}
