// Files and folders dropped on the main window, and streams the desktop asks it to open.
#include <QCheckBox>
#include <QFileInfo>
#include <memory>

#include "app/Module1.h"
#include "mainwindow/Form1.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/FileDrop.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Widgets.h"
#include "playback/MediaEngine.h"
#include "playback/TargetRule.h"
#include "playlist/Playlist.h"

namespace {
const QString kPlaylistFull = QStringLiteral("Maximun files possible is 50");

int RowOf(const FileList& list, const QString& name) {
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.List(i) == name) return i;
  return -1;
}
}  // namespace

void Form1::OpenDroppedFiles(const QStringList& paths) {
  if (!IsLoaded()) return;
  ReadDroppedFiles(paths, File1->Pattern(), Widget(), [this](const DroppedFiles& files) {
    OpenDropped(files.matching, files.others);
  });
}

bool Form1::OpenDropped(const QStringList& media, const QStringList& others) {
  if (!IsLoaded()) return false;
  for (const QString& path : others) {
    if (IsPlaylistFileName(path)) return PlayDroppedPlaylist(path);
  }
  if (media.isEmpty()) return false;
  if (Value(Check2) != 1) {
    PlayDroppedFile(media.front());
    return true;
  }
  // As "Add All Files": the first file that does not fit is told once, and the rest are left.
  bool added = false;
  for (const QString& path : media) {
    const QFileInfo info(path);
    const PlaylistFile entry{info.fileName(), TargetFor(info.path(), info.fileName())};
    const AddOutcome outcome = AddPlaylistEntry(playlist_, entry);
    if (outcome == AddOutcome::Full) {
      MsgBox(kPlaylistFull);
      break;
    }
    if (outcome == AddOutcome::Added) {
      List1->addItem(entry.name);
      added = true;
    }
  }
  return added;
}

void Form1::PlayDroppedFile(const QString& path) {
  const QFileInfo info(path);
  const QString folder = info.path();
  const QString name = info.fileName();
  // The browser follows the file: the file list shows its folder and selects it.
  Dir1->SetPath(folder);
  int row = File1->Path() == folder ? RowOf(*File1, name) : -1;
  // A file made after the folder was listed (handed to a running copy): the folder is read again,
  // so that the file is selected and Repeat repeats it, not the file selected before.
  if (row < 0 && File1->Path() == folder && !File1->Pending()) {
    File1->Refresh();
    row = RowOf(*File1, name);
  }
  if (row >= 0) {
    File1->SetListIndex(row);
    FileStart(true);
    return;
  }
  // A slow folder is still being read: play at once, select once it is listed.
  StartFile(true, TargetFor(folder, name), name);
  if (!File1->Pending()) return;
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(File1, &FileList::Listed, File1, [this, connection, folder, name] {
    QObject::disconnect(*connection);
    if (File1->Path() != folder) return;
    const int listed = RowOf(*File1, name);
    if (listed >= 0) File1->SetListIndex(listed);
  });
}

bool Form1::PlayDroppedPlaylist(const QString& path) {
  if (!LoadPlaylistFile(path)) return false;
  SetValue(Check2, 1);  // its handler shows the playlist and arms the advance
  List1->setEnabled(true);
  // The tick starts the first entry once the engine is idle; what played before gives way.
  playlist_.PlaylistNext = 0;
  playlist_.PlaylistCurrent = -1;
  playlist_.PlaylistAdvanceArmed = 1;
  playback_.PlaybackStopped = 0;
  ResetShufflePass(playlist_);
  RelabelList();
  Engine().setEnabled(true);
  if (Engine().playState() != MediaEngine::Undefined) Engine().stop();
  return true;
}

bool Form1::OpenStream(const QString& url) {
  if (!IsLoaded()) return false;
  if (Value(Check2) != 1) {
    StartFile(true, url, url);
    return true;
  }
  switch (AddPlaylistEntry(playlist_, {url, url})) {
    case AddOutcome::Full:
      MsgBox(kPlaylistFull);
      return false;
    case AddOutcome::Added:
      List1->addItem(url);
      return true;
    case AddOutcome::NothingSelected:
      break;
  }
  return false;
}
