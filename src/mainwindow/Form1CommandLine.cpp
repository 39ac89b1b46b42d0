// What the command line names, at start-up and when a second start hands its arguments over.
#include <QCheckBox>
#include <QFileInfo>

#include "app/CommandLine.h"
#include "app/Module1.h"
#include "mainwindow/Form1.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "platform/Widgets.h"
#include "playback/MediaEngine.h"
#include "playback/TargetRule.h"
#include "playlist/Playlist.h"
#include "playlist/PlaylistFile.h"

namespace {
const QString kFirstRunMessage = QStringLiteral("Application is starting for the first time.");

// An .m3u file keeps its directives out of the list; a .pla file named at start-up lists every
// line that is not empty.
PlaylistDialect CommandLinePlaylistDialect(const QString& path) {
  return IsM3uName(path) ? PlaylistDialect::M3u : PlaylistDialect::CommandLine;
}

// What is there of the names; the missing ones are told one by one when `tell` is set.
QList<NamedFile> PresentFiles(const QStringList& names, const QString& workingFolder, bool tell) {
  QList<NamedFile> present;
  for (const NamedFile& file : FindNamedFiles(names, workingFolder)) {
    if (file.kind != NamedFile::Kind::Missing)
      present.append(file);
    else if (tell)
      MsgBox(NotFoundMessage(file.given));
  }
  return present;
}

void Append(PlaylistFileContent& into, const PlaylistFile& entry) {
  if (into.entries.size() < kPlaylistCapacity)
    into.entries.append(entry);
  else
    ++into.entriesLeftOut;
}
}  // namespace

QString Form1::CommandLineFileTarget(const QStringList& names, const QString& workingFolder) {
  const QList<NamedFile> present = PresentFiles(names, workingFolder, false);
  if (present.size() != 1 || present.front().kind != NamedFile::Kind::Media) return {};
  // As PlayDroppedFile's browser starts it.
  const QFileInfo info(present.front().path);
  return TargetFor(info.path(), info.fileName());
}

bool Form1::OpenCommandLine(const QStringList& names, const QString& workingFolder) {
  const QList<NamedFile> present = PresentFiles(names, workingFolder, true);
  if (present.isEmpty()) return true;

  if (present.size() == 1) {
    const NamedFile& only = present.front();
    switch (only.kind) {
      case NamedFile::Kind::Folder:
        Dir1->SetPath(only.path);
        return true;
      case NamedFile::Kind::Media:
        PlayDroppedFile(only.path);  // as a file dropped on the window: from the browser
        return true;
      case NamedFile::Kind::Playlist:
        SetValue(Check2, 1);
        List1->setEnabled(true);
        List1->clear();
        if (!LoadCommandLinePlaylist(only.path)) {
          MsgBox(kFirstRunMessage);
          return false;
        }
        PlayFromTheTop();
        return true;
      case NamedFile::Kind::Missing:
        break;
    }
    return true;
  }

  // Several names: every media file and every playlist's entries, in the order named.
  PlaylistFileContent content;
  for (const NamedFile& file : present) {
    if (file.kind == NamedFile::Kind::Media) {
      const QFileInfo info(file.path);
      Append(content, {info.fileName(), TargetFor(info.path(), info.fileName())});
    } else if (file.kind == NamedFile::Kind::Playlist) {
      const std::optional<PlaylistFileContent> read =
          ReadPlaylistFile(file.path, CommandLinePlaylistDialect(file.path));
      if (!read) continue;  // as a playlist that cannot be loaded: silently
      for (const PlaylistFile& entry : read->entries) Append(content, entry);
      content.entriesLeftOut += read->entriesLeftOut;
    }
  }
  SetValue(Check2, 1);
  List1->setEnabled(true);
  ShowReadPlaylist(content);
  PlayFromTheTop();
  return true;
}

bool Form1::LoadCommandLinePlaylist(const QString& path) {
  const std::optional<PlaylistFileContent> content =
      ReadPlaylistFile(path, CommandLinePlaylistDialect(path));
  if (!content) return false;
  ShowReadPlaylist(*content);
  return true;
}

void Form1::PlayFromTheTop() {
  // A second start hands over a new list while another may play: the tick starts entry 0 of it
  // once the engine is idle, as it does for the list named at start-up.
  playlist_.PlaylistNext = 0;
  playlist_.PlaylistCurrent = 0;
  playlist_.PlaylistAdvanceArmed = 1;
  playback_.PlaybackStopped = 0;
  ResetShufflePass(playlist_);
  RelabelList();
  Engine().setEnabled(true);
  if (Engine().playState() != MediaEngine::Undefined) Engine().stop();
}
