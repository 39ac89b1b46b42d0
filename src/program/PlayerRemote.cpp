#include "program/PlayerRemote.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QUrl>
#include <cmath>

#include "mainwindow/Form1.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"
#include "platform/FileNames.h"
#include "platform/FileUrl.h"
#include "platform/Logging.h"
#include "platform/ProgramFolder.h"
#include "platform/Widgets.h"
#include "playback/EngineTarget.h"
#include "playback/MediaPlayer1.h"
#include "playback/MediaTransport.h"
#include "playlist/Playlist.h"

PlayerRemote::PlayerRemote(Form1& form, std::function<void()> changed)
    : form_(form), engine_(&form.Engine()), changed_(std::move(changed)) {
  engine_->AddListener(this);
}

PlayerRemote::~PlayerRemote() {
  if (engine_) engine_->RemoveListener(this);
}

void PlayerRemote::EngineChanged() {
  // Every item the engine opens counts as a new one, also the same file again under Repeat, so
  // that its start is not taken for a jump back.
  const int state = engine_->playState();
  if (state == MediaEngine::Transitioning && lastState_ != MediaEngine::Transitioning)
    itemUrl_.clear();
  lastState_ = state;
  if (changed_) changed_();
}

void PlayerRemote::EngineGone() { engine_ = nullptr; }

// Before the splash is done the main window has not loaded: its load sequence must not run early.
bool PlayerRemote::Ready() const { return engine_ && form_.IsLoaded(); }

bool PlayerRemote::PlaylistMode() const { return Ready() && form_.PlaylistMode(); }

void PlayerRemote::Raise() {
  if (Ready()) form_.Show();
}

void PlayerRemote::Quit() {
  // As the user closing the main window: the settings are written as on every exit.
  if (Ready()) form_.Widget()->close();
}

void PlayerRemote::Play() {
  if (!Ready()) return;
  switch (engine_->playState()) {
    case MediaEngine::Paused:
      form_.TogglePause();
      return;
    case MediaEngine::Playing:
    case MediaEngine::Buffering:
    case MediaEngine::Transitioning:
      return;
    default:
      break;
  }
  if (!PlaylistMode()) {
    // After STOP a desktop's play button means the item that was stopped, not the browser's
    // selection; before anything has played it is PLAY.
    const QString stopped = engine_->URL();
    if (form_.StoppedByStop() && !stopped.isEmpty())
      form_.PlayStopped();
    else
      form_.Play();
    return;
  }
  // Between two entries the tick starts the next one itself; after the last, the list starts over.
  if (form_.NextEntryWaiting()) return;
  form_.PlayListFromTheTop();
}

void PlayerRemote::Pause() {
  if (!Ready() || !engine_->transport()) return;
  const int state = engine_->playState();
  if (state == MediaEngine::Playing || state == MediaEngine::Buffering) form_.TogglePause();
}

void PlayerRemote::PlayPause() {
  if (PlaybackStatus() == Status::Playing)
    Pause();
  else
    Play();
}

void PlayerRemote::Stop() {
  if (Ready()) form_.Stop();
}

void PlayerRemote::Next() {
  // The item ends here and what follows starts at once, as the tick starts it at the end of an
  // item (in order or shuffled): each press moves one entry on, however quickly they come.
  if (!CanGoNext()) return;
  form_.PlayNextNow();
}

void PlayerRemote::Previous() {
  if (!CanGoPrevious()) return;
  if (form_.ShuffleMode()) {
    // A shuffle pass has no way back: the entry starts again.
    engine_->setCurrentPosition(0);
    return;
  }
  form_.PlayPreviousNow();
}

void PlayerRemote::SetPosition(double seconds) {
  if (CanSeek()) engine_->setCurrentPosition(seconds);
}

bool PlayerRemote::OpenUri(const QString& uri) {
  if (!Ready()) return false;
  // The gate every target passes: a stream, or a local file URL of this host whose name is no
  // device, pipe or link that leads nowhere.
  const EngineLoad load = EngineLoadFor(uri, CurrentFolder(), QString());
  const QString scheme = TargetScheme(uri);
  if (load.kind == EngineLoad::Kind::Stream) {
    if (form_.OpenStream(uri)) return true;
    qCWarning(lcDesktop) << "OpenUri" << uri << "not opened: the playlist is full";
    return false;
  }
  auto refuse = [&uri](const char* reason) {
    qCWarning(lcDesktop) << "OpenUri" << uri << "refused:" << reason;
    return false;
  };
  if (scheme != QLatin1String("file")) return refuse("not a file, http or https URL");
  if (load.kind != EngineLoad::Kind::LocalFile)
    return refuse("no file of this machine (another host, a device, a pipe, a broken link)");
  if (!IsFilePath(load.url) || !IsReadablePath(load.url)) return refuse("not a readable file");
  const QString name = NameAfterLastSeparator(load.url);
  const bool playlist = IsPlaylistFileName(name);
  if (!playlist && !IsMediaFileName(name)) return refuse("not a kind of file the player plays");
  if (!form_.OpenDropped(playlist ? QStringList() : QStringList{load.url},
                         playlist ? QStringList{load.url} : QStringList()))
    return refuse(playlist ? "the playlist cannot be read" : "the playlist is full");
  return true;
}

RemotePlayer::Status PlayerRemote::PlaybackStatus() const {
  if (!Ready()) return Status::Stopped;
  switch (engine_->playState()) {
    case MediaEngine::Playing:
    case MediaEngine::Buffering:
    case MediaEngine::Transitioning:
      return Status::Playing;
    case MediaEngine::Paused:
      return Status::Paused;
    default:
      return Status::Stopped;
  }
}

RemotePlayer::Loop PlayerRemote::LoopStatus() const {
  if (!Ready() || !form_.RepeatMode()) return Loop::None;
  return PlaylistMode() ? Loop::Playlist : Loop::Track;
}

void PlayerRemote::SetLoopStatus(Loop loop) {
  if (Ready()) form_.SetRepeatMode(loop != Loop::None);
}

bool PlayerRemote::Shuffle() const { return Ready() && form_.ShuffleMode(); }

void PlayerRemote::SetShuffle(bool on) {
  if (Ready()) form_.SetShuffleMode(on);
}

RemotePlayer::Item PlayerRemote::CurrentItem() const {
  Item item;
  if (!Ready() || engine_->URL().isEmpty()) return item;
  const QString target = engine_->URL();
  if (target != itemUrl_) {
    itemUrl_ = target;
    ++itemSerial_;
  }
  item.serial = itemSerial_;
  item.title = NameAfterLastSeparator(target);
  item.url = target.contains(QLatin1String("://"))
                 ? target
                 : FileUrlFor(AbsolutePathIn(CurrentFolder(), target));
  if (const MediaTransport* transport = engine_->transport())
    item.lengthSeconds = transport->duration();
  return item;
}

double PlayerRemote::Position() const { return Ready() ? engine_->currentPosition() : 0; }

double PlayerRemote::Volume() const {
  if (!Ready() || !engine_->transport()) return 1.0;
  return engine_->transport()->volume() / 100.0;
}

void PlayerRemote::SetVolume(double volume) {
  // Through the player's own volume bar, so that it shows the new value.
  if (Ready() && engine_->transport())
    form_.MediaPlayer1->VolumeBar()->setValue(static_cast<int>(std::lround(volume * 100)));
}

bool PlayerRemote::CanGoNext() const { return PlaylistMode(); }
bool PlayerRemote::CanGoPrevious() const { return PlaylistMode(); }
bool PlayerRemote::CanPlay() const { return Ready(); }
bool PlayerRemote::CanPause() const {
  return Ready() && engine_->transport() && !engine_->URL().isEmpty();
}

bool PlayerRemote::CanSeek() const {
  return Ready() && engine_->transport() && engine_->transport()->duration() > 0;
}

bool PlayerRemote::ShowsVideo() const {
  return Ready() && engine_->playState() == MediaEngine::Playing && engine_->hasVideo();
}

bool PlayerRemote::Fullscreen() const { return Ready() && form_.MediaPlayer1->IsFullScreen(); }

bool PlayerRemote::CanSetFullscreen() const {
  return Ready() && (form_.MediaPlayer1->CanFullScreen() || form_.MediaPlayer1->IsFullScreen());
}

void PlayerRemote::SetFullscreen(bool on) {
  if (Ready()) form_.MediaPlayer1->SetFullScreen(on);
}
