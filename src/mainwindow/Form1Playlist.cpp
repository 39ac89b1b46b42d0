// The playlist commands of the main window.
#include <QCheckBox>
#include <QListWidgetItem>
#include <QPushButton>

#include "app/Module1.h"
#include "dialogs/ClsComDlg.h"
#include "mainwindow/Form1.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/KeyCodes.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Widgets.h"
#include "playback/MediaEngine.h"
#include "playlist/Playlist.h"
#include "playlist/PlaylistFile.h"

namespace {
// Keeps two sequences in step: the entries in playlist_ and the rows of List1, where row i shows
// the name of entry i. Commands change playlist_ first, then append, remove or refill rows to
// match. Switching the playlist or shuffle, and playing a chosen row, also reset the shuffle pass
// and rewrite the row texts. The tick starts later entries, guided by the PlaylistNext,
// PlaylistCurrent and PlaylistAdvanceArmed values left here.
const QString kPlaylistFull = QStringLiteral("Maximun files possible is 50");
}  // namespace

void Form1::AddSelectedFile() {
  const QString name = File1->FileName();
  switch (AddPlaylistEntry(playlist_, {name, SelectionTarget()})) {
    case AddOutcome::NothingSelected:
      break;
    case AddOutcome::Full:
      MsgBox(kPlaylistFull);
      break;
    case AddOutcome::Added:
      List1->addItem(name);
      break;
  }
}

void Form1::Command6_Click() { AddSelectedFile(); }

void Form1::Command9_Click() {
  const int before = playlist_.PlaylistCount;
  const AddAllOutcome outcome =
      AddAllPlaylistEntries(playlist_, File1->ListCount(), [this](int i) -> PlaylistFile {
        // FileName() and SelectionTarget() both read the current selection, so row i must be
        // selected before either is called. The selection is not put back afterwards.
        File1->SetListIndex(i);
        return {File1->FileName(), SelectionTarget()};
      });
  // With 10 entries before and 3 added, this appends the names of entries 10, 11 and 12.
  for (int i = 0; i < outcome.added; ++i) List1->addItem(PlaylistNameAt(playlist_, before + i));
  if (outcome.refusedAt >= 0) MsgBox(kPlaylistFull);
}

void Form1::Command7_Click() {
  ClearPlaylist(playlist_);
  List1->clear();
}

void Form1::RelabelList() {
  // Removes the shuffle marks the tick put in front of played entries.
  for (int i = 0; i < List1->count(); ++i) List1->item(i)->setText(PlaylistNameAt(playlist_, i));
}

void Form1::Check2_Click() {
  playlist_.ShufflePlaylist = static_cast<int16_t>(Value(Check3));
  playlist_.PlaylistAdvanceArmed = 1;
  ResetShufflePass(playlist_);
  RelabelList();
  const bool on = Value(Check2) == 1;
  if (!on) {
    Command1->setEnabled(true);
    List1->setEnabled(false);
    // The theme that keeps the playlist on screen shows it disabled instead.
    if (settings_.ThemeMode != 1)
      for (QWidget* c : PlaylistControls()) c->hide();
    return;
  }
  playback_.PlaybackStopped = 0;
  Engine().setEnabled(true);
  for (QWidget* c : PlaylistControls()) {
    c->show();
    // Showing the list does not undo its disabled state, which it has from the start and gets
    // again whenever the playlist is switched off.
    if (c == List1) List1->setEnabled(true);
  }
}

void Form1::Check3_Click() {
  playlist_.ShufflePlaylist = static_cast<int16_t>(Value(Check3));
  // The position is carried over between the two orders only while the playlist is on, and before
  // the shuffle pass is reset.
  if (Value(Check2) == 1) {
    if (Value(Check3) == 0)
      ContinueInOrderAfterShuffle(playlist_);
    else
      ContinueShuffleFromOrder(playlist_);
  }
  playlist_.PlaylistAdvanceArmed = 1;
  ResetShufflePass(playlist_);
  RelabelList();
}

void Form1::PlaySelectedEntry(bool restartFromIt) {
  const int k = List1->ListIndex();
  if (k < 0) return;
  ResetShufflePass(playlist_);
  RelabelList();
  if (restartFromIt) {
    // A double click on row 4 sets PlaylistCurrent to 4 and PlaylistNext to 5, so the list goes on
    // from there. Enter skips this and plays the row without moving the playlist's position.
    playlist_.PlaylistNext = static_cast<int16_t>(k + 1);
    playlist_.PlaylistCurrent = k;
  }
  if (k < kPlaylistCapacity) Engine().setURL(PlaylistPathAt(playlist_, k));
}

void Form1::List1_DblClick() { PlaySelectedEntry(true); }

void Form1::List1_KeyPress(int keyAscii) {
  if (keyAscii == kEnterKey) {
    PlaySelectedEntry(false);
    return;
  }
  if (keyAscii != kEscapeKey) return;
  const int k = List1->ListIndex();
  if (k < 0) return;
  const int select = DeletePlaylistEntry(playlist_, k);
  // takeItem hands ownership of the row to the caller, so it must be deleted here. Entry and row k
  // both go before the names are rewritten by index; otherwise the rows after k would show their
  // neighbours' names.
  delete List1->takeItem(k);
  ResetShufflePass(playlist_);
  for (int i = 0; i < List1->count(); ++i) {
    const QString name = PlaylistNameAt(playlist_, i);
    if (!name.isEmpty()) List1->item(i)->setText(name);
  }
  List1->SetListIndex(select);
}

namespace {
// The two filters differ by one blank before "(*.m3u)"; both are shown as written.
const QString kSavePlaylistFilter =
    QStringLiteral("Playlist Files (*.pla)|*.pla|Playlist Files(*.m3u)|*.m3u");
const QString kOpenPlaylistFilter =
    QStringLiteral("Playlist Files (*.pla)|*.pla|Playlist Files (*.m3u)|*.m3u");

// The result ends in exactly the slash it needs: "/a/b" becomes "/a/b/", while the root "/" is
// kept as it is.
QString PlaylistDialogFolder() {
  const QString folder = ProgramFolder();
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
}  // namespace

void Form1::ShowReadPlaylist(const PlaylistFileContent& content) {
  ReplacePlaylistEntries(playlist_, content.entries);
  List1->clear();
  // Counts what the playlist kept, not what the file offered, so no row lacks an entry.
  for (int i = 0; i < playlist_.PlaylistCount; ++i) List1->addItem(PlaylistNameAt(playlist_, i));
  if (content.entriesLeftOut > 0) MsgBox(kPlaylistFull);
}

void Form1::Command17_Click() {
  ClsComDlg dialog;
  dialog.SetFilter(kSavePlaylistFilter);
  dialog.SetDialogTitle(QStringLiteral(" Save Playlist "));
  dialog.SetInitDir(PlaylistDialogFolder());
  dialog.ShowSave(Widget());
  // A cancelled dialog gives no name and writes nothing; write errors end silently.
  WritePlaylistFile(dialog.FileName(), playlist_);
}

void Form1::Command18_Click() {
  ClsComDlg dialog;
  dialog.SetFilter(kOpenPlaylistFilter);
  dialog.SetDialogTitle(QStringLiteral(" Open Playlist "));
  dialog.SetInitDir(PlaylistDialogFolder());
  dialog.ShowOpen(Widget());
  const QString path = dialog.FileName();
  if (path.isEmpty()) return;
  // The file is read before the list is touched: a choice that cannot be read leaves the list
  // whole instead of emptied under an old count.
  const std::optional<PlaylistFileContent> content =
      ReadPlaylistFile(path, DialectForChosenFile(path));
  if (!content) return;
  ShowReadPlaylist(*content);
}

// PlayDroppedPlaylist calls this before it ticks Check2, so a file that cannot be read leaves
// list, tick box and playback as they were.
bool Form1::LoadPlaylistFile(const QString& path) {
  const std::optional<PlaylistFileContent> content =
      ReadPlaylistFile(path, DialectForChosenFile(path));
  if (!content) return false;
  ShowReadPlaylist(*content);
  return true;
}
