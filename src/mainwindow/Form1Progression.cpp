// Playback progression: repeating the selected file and stepping through the playlist.
#include <QCheckBox>
#include <QListWidgetItem>
#include <QPushButton>

#include "app/Module1.h"
#include "mainwindow/Form1.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "platform/Widgets.h"
#include "playback/MediaEngine.h"
#include "playback/TargetRule.h"
#include "playlist/Playlist.h"

namespace {
// The engine has nothing playing: the item ended, could not be opened, or none was opened yet.
bool StoppedOrIdle(int state) {
  return state == MediaEngine::Stopped || state == MediaEngine::Undefined;
}

// Branch A also takes a stream that waits for data as ended.
bool StoppedIdleOrBuffering(int state) {
  return StoppedOrIdle(state) || state == MediaEngine::Buffering;
}

// A folder that already ends in the separator is a file-system root.
bool IsRootFolder(const QString& folder) { return folder.endsWith(QLatin1Char('/')); }
}  // namespace

void Form1::TickPlaybackProgression() {
  if (playback_.PlaybackStopped != 0) return;
  SingleFileRepeat();
  PlaylistProgression();
}

void Form1::SingleFileRepeat() {
  if (Value(Check1) != 1 || Value(Check2) != 0) return;
  if (!StoppedOrIdle(Engine().playState())) return;
  Engine().setURL(SelectionTarget());
  const QString name = File1->FileName();
  // Ticks go on while a box is open; the restarts then go on without a second box.
  if (!IsRootFolder(File1->Path()) && IsCdTrackName(name) && !MessageBoxIsOpen())
    MsgBox(CdTrackTarget(name));
}

void Form1::PlaylistProgression() {
  if (Value(Check2) != 1) return;
  if (!Visible(Check4)) Command5->show();
  Command1->setEnabled(false);

  const bool repeat = Value(Check1) == 1;
  const bool shuffle = Value(Check3) == 1;
  int count = PlaylistEntryCount(playlist_);
  int used = ShuffleUsedCount(playlist_);
  int direction = DrawShuffleDirection();

  auto startNextInOrder = [&] {
    Engine().setURL(PlaylistPathAt(playlist_, playlist_.PlaylistNext));
    List1->SetListIndex(playlist_.PlaylistNext);
    ShowNowPlayingName();
    ++playlist_.PlaylistNext;
  };

  // Branch A: the end of an item while the playlist is armed or repeating.
  if ((playlist_.PlaylistAdvanceArmed == 1 || repeat) &&
      StoppedIdleOrBuffering(Engine().playState())) {
    if (!PlaylistPathAt(playlist_, playlist_.PlaylistNext).isEmpty()) {
      if (shuffle) {
        const bool found = ShufflePick(playlist_, count, used, direction);
        if (!found && repeat) {
          ResetShufflePass(playlist_);
          RelabelList();
        }
        if (found) StartShuffledEntry();
      } else {
        startNextInOrder();
      }
    } else if (repeat && (playlist_.PlaylistNext >= count || playlist_.PlaylistNext < 0)) {
      // The list has ended (a negative place, only ever from damage, counts as ended too).
      playlist_.PlaylistNext = 0;
    }
  }

  // Branch B: Repeat off; reads the engine again, after whatever branch A started.
  if (!repeat && playlist_.PlaylistNext < count && StoppedOrIdle(Engine().playState()) &&
      !PlaylistPathAt(playlist_, playlist_.PlaylistNext).isEmpty()) {
    if (shuffle) {
      count = PlaylistEntryCount(playlist_);
      used = ShuffleUsedCount(playlist_);
      direction = DrawShuffleDirection();
      if (ShufflePick(playlist_, count, used, direction)) StartShuffledEntry();
    } else {
      startNextInOrder();
    }
  }
}

void Form1::StartShuffledEntry() {
  const int i = static_cast<int>(playlist_.PlaylistCurrent);
  if (i < 0 || i >= kPlaylistCapacity) return;  // a pick is always inside the list
  if (QListWidgetItem* item = List1->item(i))
    item->setText(kShuffleMark + PlaylistNameAt(playlist_, i));
  List1->SetListIndex(i);
  Engine().setURL(PlaylistPathAt(playlist_, i));
  ShowNowPlayingName();
}
