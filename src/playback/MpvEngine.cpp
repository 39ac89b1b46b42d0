#include "playback/MpvEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/FileNames.h"
#include "platform/Logging.h"
#include "platform/OpticalDrive.h"
#include "platform/ProcessSetUp.h"
#include "playback/AsxFile.h"
#include "playback/EngineTarget.h"
#include "playback/MetafileTarget.h"
#include "playback/MidiStream.h"
#include "playback/MpvVideoOutput.h"

namespace {
// The properties libmpv reports as they change, each named once: its events carry the reply id.
// Not "pause": libmpv pauses only when the engine tells it to (no input, no scripts, keep-open
// off), so the engine's own value is the truth; its echo comes late, coalesced and maybe from an
// earlier set, and would undo a later one for a moment. Not "time-pos": it changes with every
// audio frame, and the engine asks for it at the tick's rate instead.
enum class Observed : quint64 {
  Duration = 1,
  PausedForCache,
  Volume,
  Mute,
  Path,
  VideoTrack,
  AlbumArt
};
struct ObservedProperty {
  Observed id;
  const char* name;
  mpv_format format;
};
constexpr ObservedProperty kObserved[] = {
    {Observed::Duration, "duration", MPV_FORMAT_DOUBLE},
    {Observed::PausedForCache, "paused-for-cache", MPV_FORMAT_FLAG},
    {Observed::Volume, "volume", MPV_FORMAT_DOUBLE},
    {Observed::Mute, "mute", MPV_FORMAT_FLAG},
    {Observed::Path, "path", MPV_FORMAT_STRING},
    // Unavailable while no video track is selected.
    {Observed::VideoTrack, "current-tracks/video/id", MPV_FORMAT_INT64},
    {Observed::AlbumArt, "current-tracks/video/albumart", MPV_FORMAT_FLAG},
};

// The user's mpv configuration, scripts and downloaders stay out, so that the program behaves
// the same everywhere and no target can make libmpv run a program; libmpv opens no window and
// reads no keys of its own.
constexpr const char* kOptions[][2] = {
    {"config", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"input-media-keys", "no"},
    {"osc", "no"},
    {"terminal", "no"},
    {"msg-level", "all=no"},
    {"osd-level", "0"},
    {"resume-playback", "no"},
    {"access-references", "no"},
    {"load-unsafe-playlists", "no"},
    {"audio-fallback-to-null", "yes"},
    {"audio-client-name", "quarveline"},
    {"vo", "libmpv"},
    // The video is taken on the user-interface thread, which must never wait for a frame's time.
    {"video-timing-offset", "0"},
    {"idle", "yes"},
    {"keep-open", "no"},
};

constexpr int kSerialBits = 56;

const mpv_node* MapValue(const mpv_node& map, const char* key) {
  if (map.format != MPV_FORMAT_NODE_MAP || !map.u.list) return nullptr;
  for (int i = 0; i < map.u.list->num; ++i)
    if (qstrcmp(map.u.list->keys[i], key) == 0) return &map.u.list->values[i];
  return nullptr;
}
}  // namespace

quint64 MpvEngine::Tag(Request kind, quint64 serial) {
  return (static_cast<quint64>(kind) << kSerialBits) | (serial & ((quint64{1} << kSerialBits) - 1));
}

MpvEngine::MpvEngine(QObject* parent) : MpvEngine(StartLater{}, parent) { Start(); }

MpvEngine::MpvEngine(StartLater, QObject* parent) : QObject(parent) {
  // As often as the main window's tick, and coarse so that both wake the thread together.
  constexpr int kPositionPollMs = 100;
  positionPoll_.setInterval(kPositionPollMs);
  positionPoll_.setTimerType(Qt::CoarseTimer);
  connect(&positionPoll_, &QTimer::timeout, this, &MpvEngine::requestPosition);
  // Players hear of changes through the engine interface.
  connect(this, &MpvEngine::stateChanged, this, [this] { NotifyChanged(); });
  connect(this, &MpvEngine::transportChanged, this, [this] { NotifyChanged(); });
}

void MpvEngine::Start() {
  if (started_) return;
  started_ = true;
  UseCNumericLocale();  // libmpv refuses to start in another numeric locale
  mpv_ = mpv_create();
  if (!mpv_) {
    startError_ = QStringLiteral("libmpv could not be created.");
    qCWarning(lcEngine).noquote() << "The media engine could not start:" << startError_;
    return;
  }
  for (const auto& option : kOptions) {
    const int error = mpv_set_option_string(mpv_, option[0], option[1]);
    if (error < 0 && qstrcmp(option[0], "vo") == 0)
      startError_ = QStringLiteral("libmpv has no video output for programs (%1).")
                        .arg(QString::fromUtf8(mpv_error_string(error)));
    else if (error < 0)
      qCWarning(lcEngine) << "libmpv does not take the option" << option[0] << "=" << option[1]
                          << ":" << mpv_error_string(error);
  }
  if (startError_.isEmpty()) {
    if (const int error = mpv_initialize(mpv_); error < 0)
      startError_ = QStringLiteral("libmpv did not initialise (%1).")
                        .arg(QString::fromUtf8(mpv_error_string(error)));
  }
  if (!startError_.isEmpty()) {
    qCWarning(lcEngine).noquote() << "The media engine could not start:" << startError_;
    mpv_terminate_destroy(mpv_);
    mpv_ = nullptr;
    return;
  }
  // libmpv's own warnings and errors (why a file does not open or decode) go to the log; its
  // details too when the category's debug output is on.
  mpv_request_log_messages(mpv_, lcEngine().isDebugEnabled() ? "v" : "warn");
  for (const ObservedProperty& observed : kObserved)
    mpv_observe_property(mpv_, static_cast<quint64>(observed.id), observed.name, observed.format);
  // Video can only open while a render context exists, so it comes before any load.
  video_ = std::make_unique<MpvVideoOutput>(mpv_);
  connect(video_.get(), &MpvVideoOutput::pathChosen, this, &MpvEngine::sendHeldLoad);
  mpv_set_wakeup_callback(
      mpv_,
      [](void* self) {
        // libmpv's thread: queue one drain, however often it wakes us.
        auto* engine = static_cast<MpvEngine*>(self);
        if (!engine->drainQueued_.exchange(true))
          QMetaObject::invokeMethod(engine, &MpvEngine::drainEvents, Qt::QueuedConnection);
      },
      this);
  addOwnProtocol(MidiProtocol());
}

MpvEngine::~MpvEngine() {
  if (!mpv_) return;
  // The wakeup callback runs under libmpv's lock: once cleared, none is running or will run.
  mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
  video_.reset();  // the render context must go before the core
  mpv_terminate_destroy(mpv_);
}

// ---- commands ----

int MpvEngine::command(std::initializer_list<QByteArray> arguments, quint64 userData) {
  if (!mpv_) return MPV_ERROR_UNINITIALIZED;
  std::vector<const char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const QByteArray& argument : arguments) argv.push_back(argument.constData());
  argv.push_back(nullptr);
  return mpv_command_async(mpv_, userData, argv.data());
}

void MpvEngine::setProperty(const char* name, mpv_format format, void* value) {
  if (mpv_) mpv_set_property_async(mpv_, Tag(Request::Other, 0), name, format, value);
}

EngineLoad MpvEngine::LoadFor(const QString& target, std::vector<MetafileEntry>* entries) const {
  const QString drive =
      TargetScheme(target) == QLatin1String("wmpcd") ? FirstOpticalDrive() : QString();
  EngineLoad load = EngineLoadFor(target, CurrentFolder(), drive);
  if (load.kind == EngineLoad::Kind::LocalFile && IsMetafileName(load.url)) {
    // libmpv reads no ASX: the program picks the entries, each ref through the same gate.
    std::vector<MetafileEntry> found = MetafileEntriesFor(load.url);
    for (MetafileEntry& entry : found)
      for (EngineLoad& alternative : entry.alternatives)
        alternative = ThroughOwnProtocol(alternative);
    if (found.empty())
      load = {
          EngineLoad::Kind::Refused, {}, {}, QStringLiteral("the metafile has nothing to play")};
    else
      load = found.front().alternatives.front();
    if (entries) *entries = std::move(found);
  } else {
    load = ThroughOwnProtocol(load);
  }
  if (!mpv_ && load.kind != EngineLoad::Kind::Refused)
    load = {EngineLoad::Kind::Refused, {}, {}, QStringLiteral("the media engine did not start")};
  return load;
}

EngineLoad MpvEngine::ThroughOwnProtocol(EngineLoad load) const {
  if (load.kind != EngineLoad::Kind::LocalFile) return load;
  for (const OwnProtocol& own : ownProtocols_)
    if (own.claims && own.claims(load.url)) {
      load.url = own.scheme + QStringLiteral("://") + load.url;
      break;
    }
  return load;
}

void MpvEngine::beginItem(const EngineLoad& load) {
  ++loadSerial_;
  itemActive_ = true;
  itemLoaded_ = false;
  itemIsStream_ = load.kind == EngineLoad::Kind::Stream;
  localPath_ = load.kind == EngineLoad::Kind::LocalFile ? load.url : QString();
  adoptNextStart_ = false;
  currentEntry_ = -1;
}

void MpvEngine::requestLoad(const EngineLoad& load) {
  // Events of earlier items are ignored while this one is on its way, also while it waits.
  ++pendingLoads_;
  if (video_ && !video_->chosen())
    heldLoad_ = HeldLoad{FileNameBytes(load.url), load.options.toUtf8(), loadSerial_};
  else
    sendLoad(FileNameBytes(load.url), load.options.toUtf8(), loadSerial_);
}

void MpvEngine::preOpen(const QString& target) {
  // A metafile plays as a run of entries, which only setURL starts.
  if (!mpv_ || hidden_ || itemActive_ || IsMetafileName(target)) return;
  // Only local files: a stream or a disc may take long to open and then play what it is by then.
  const EngineLoad load = LoadFor(target);
  if (load.kind != EngineLoad::Kind::LocalFile) return;
  // Paused before it opens, so that not a sample of it is heard. The engine's own pause flag
  // stays as it is: nothing is reported.
  int yes = 1;
  setProperty("pause", MPV_FORMAT_FLAG, &yes);
  hidden_ = true;
  hiddenLoad_ = load;
  beginItem(load);
  requestLoad(load);
}

void MpvEngine::dropPreOpened() {
  if (hidden_) forgetHidden();
}

void MpvEngine::forgetHidden() {
  hidden_ = false;
  dropHeldLoad();
  if (itemActive_) command({"stop"}, Tag(Request::Other, 0));
  int flag = pause_ ? 1 : 0;
  setProperty("pause", MPV_FORMAT_FLAG, &flag);
  itemActive_ = false;
  itemLoaded_ = false;
  timePos_ = 0;
  updatePositionPolling();
  if (video_) video_->setItemActive(false);
}

void MpvEngine::setURL(const QString& target) {
  std::vector<MetafileEntry> entries;
  const EngineLoad load = LoadFor(target, &entries);
  if (hidden_) {
    // Still held for the video path, or sent: either way it is the item from here on.
    if (itemActive_ && entries.empty() && load == hiddenLoad_) {
      playPreOpened(target);
      return;
    }
    // Stopped first: the new item's unpause must not let the old one play for a moment.
    forgetHidden();
  }
  dropHeldLoad();
  url_ = target;
  holdPosition_ = false;
  seekOnLoad_.reset();
  timePos_ = 0;
  duration_ = 0;
  sequence_.reset();
  if (!entries.empty()) sequence_ = Sequence{std::move(entries)};
  beginItem(load);
  updatePositionPolling();
  setState(Transitioning);
  if (video_) video_->setItemActive(false);  // until the new item starts

  if (load.kind == EngineLoad::Kind::Refused) {
    qCWarning(lcEngine).noquote() << "Not played:" << shownTarget() << "-" << load.refusal;
    command({"stop"}, Tag(Request::Other, 0));  // setting a target replaces the item playing
    refuseCurrent();
    return;
  }
  // A new item plays at once even when the last one was paused.
  int no = 0;
  pause_ = false;
  setProperty("pause", MPV_FORMAT_FLAG, &no);
  requestLoad(load);
  emit transportChanged();
}

void MpvEngine::playPreOpened(const QString& target) {
  hidden_ = false;
  url_ = target;
  holdPosition_ = false;
  seekOnLoad_.reset();
  // What libmpv reported of it while it was hidden is its own: position and duration stay.
  setState(Transitioning);
  int no = 0;
  pause_ = false;
  setProperty("pause", MPV_FORMAT_FLAG, &no);
  if (itemLoaded_) {
    // Open already: it reads Playing from the next round of events on, as a new item would.
    const quint64 serial = loadSerial_;
    QMetaObject::invokeMethod(
        this,
        [this, serial] {
          if (serial == loadSerial_ && !hidden_) updatePlayingState();
        },
        Qt::QueuedConnection);
  }
  emit transportChanged();
}

void MpvEngine::sendLoad(const QByteArray& url, const QByteArray& options, quint64 serial) {
  // A song's cover picture would be decoded as video for nobody to see.
  QByteArray itemOptions = options;
  if (!video_ || !video_->hasVideoArea())
    itemOptions += QByteArray(itemOptions.isEmpty() ? "" : ",") + "audio-display=no";
  if (const int error =
          command({"loadfile", url, "replace", itemOptions}, Tag(Request::Load, serial));
      error < 0) {
    if (serial == loadSerial_ && !hidden_)
      qCWarning(lcEngine).noquote()
          << "Not played:" << shownTarget() << "- libmpv:" << mpv_error_string(error);
    pendingLoads_ = std::max(0, pendingLoads_ - 1);
    if (serial == loadSerial_) refuseCurrent();
    return;
  }
  ++loadRequests_;
}

void MpvEngine::sendHeldLoad() {
  if (!heldLoad_) return;
  const HeldLoad load = *std::exchange(heldLoad_, std::nullopt);
  sendLoad(load.url, load.options, load.serial);
}

void MpvEngine::dropHeldLoad() {
  if (!heldLoad_) return;
  heldLoad_.reset();
  pendingLoads_ = std::max(0, pendingLoads_ - 1);
}

void MpvEngine::refuseCurrent() {
  // Transitioning stays readable for the rest of the caller's handler; Stopped follows.
  itemActive_ = false;
  const quint64 serial = loadSerial_;
  QMetaObject::invokeMethod(
      this,
      [this, serial] {
        if (serial == loadSerial_ && state_ == Transitioning) setState(Stopped);
      },
      Qt::QueuedConnection);
  emit transportChanged();
}

void MpvEngine::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  emit transportChanged();
}

void MpvEngine::stop() {
  sequence_.reset();
  if (hidden_) forgetHidden();
  dropHeldLoad();
  command({"stop"}, Tag(Request::Other, 0));
  itemEnded();
}

double MpvEngine::currentPosition() const {
  if (holdPosition_) return heldPosition_;
  return itemLoaded_ && !hidden_ ? timePos_ : 0;
}

void MpvEngine::setCurrentPosition(double seconds) {
  if (!std::isfinite(seconds)) return;
  seconds = std::max(0.0, seconds);
  ++seekSerial_;
  heldPosition_ = seconds;
  holdPosition_ = true;
  seekAcknowledged_ = false;
  // A pre-opened item is not the item yet: it starts where it was opened.
  if (itemLoaded_ && !hidden_)
    sendSeek(seconds);
  else if (itemActive_ && !hidden_)
    seekOnLoad_ = seconds;  // libmpv cannot seek before the item is open
  emit transportChanged();
}

void MpvEngine::sendSeek(double seconds) {
  if (command({"seek", QByteArray::number(seconds, 'f', 6), "absolute+exact"},
              Tag(Request::Seek, seekSerial_)) < 0)
    holdPosition_ = false;
}

void MpvEngine::setPaused(bool paused) {
  pause_ = paused;
  int flag = paused ? 1 : 0;
  // A pre-opened item stays paused until it is asked for, which sets pause anew.
  if (!hidden_) setProperty("pause", MPV_FORMAT_FLAG, &flag);
  updatePlayingState();
  emit transportChanged();
}

int MpvEngine::volume() const {
  return static_cast<int>(std::lround(std::clamp(volume_, 0.0, 100.0)));
}

void MpvEngine::setVolume(int volume) {
  volume_ = std::clamp(volume, 0, 100);
  double value = volume_;
  setProperty("volume", MPV_FORMAT_DOUBLE, &value);
  emit transportChanged();
}

void MpvEngine::setMuted(bool muted) {
  mute_ = muted;
  int flag = muted ? 1 : 0;
  setProperty("mute", MPV_FORMAT_FLAG, &flag);
  emit transportChanged();
}

bool MpvEngine::addOwnProtocol(OwnProtocol protocol) {
  static const QRegularExpression name(QStringLiteral("^[a-z][a-z0-9]*$"));
  static const QStringList reserved = {QStringLiteral("http"), QStringLiteral("https"),
                                       QStringLiteral("file"), QStringLiteral("wmpcd"),
                                       QStringLiteral("cdda")};
  if (!mpv_ || !protocol.open || !protocol.claims || !name.match(protocol.scheme).hasMatch() ||
      reserved.contains(protocol.scheme))
    return false;
  for (const OwnProtocol& own : ownProtocols_)
    if (own.scheme == protocol.scheme) return false;
  if (mpv_stream_cb_add_ro(mpv_, protocol.scheme.toUtf8().constData(), protocol.userData,
                           protocol.open) < 0)
    return false;
  ownProtocols_.push_back(std::move(protocol));
  return true;
}

// ---- events ----

void MpvEngine::drainEvents() {
  drainQueued_ = false;
  ++wakeups_;
  // A handler that spins the event loop must not fetch the next event under the one being handled;
  // the drain already running goes on until none is left.
  if (!mpv_ || draining_) return;
  draining_ = true;
  // Every pending event, so that the state read by the next tick is as new as libmpv's.
  for (;;) {
    const mpv_event* event = mpv_wait_event(mpv_, 0);
    if (event->event_id == MPV_EVENT_NONE) break;
    handleEvent(*event);
  }
  draining_ = false;
}

bool MpvEngine::isCurrentEntry(qint64 entry) const {
  return itemActive_ && pendingLoads_ == 0 && currentEntry_ >= 0 && entry == currentEntry_;
}

void MpvEngine::handleEvent(const mpv_event& event) {
  switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
      handleProperty(event.reply_userdata, *static_cast<const mpv_event_property*>(event.data));
      break;
    case MPV_EVENT_COMMAND_REPLY:
      handleReply(event.reply_userdata, event.error,
                  static_cast<const mpv_event_command*>(event.data)->result);
      break;
    case MPV_EVENT_SET_PROPERTY_REPLY:
      break;
    case MPV_EVENT_GET_PROPERTY_REPLY: {
      positionAsked_ = false;
      const auto* reply = static_cast<const mpv_event_property*>(event.data);
      const quint64 serial = event.reply_userdata & ((quint64{1} << kSerialBits) - 1);
      if (serial != loadSerial_ || !itemLoaded_ || event.error < 0 ||
          reply->format != MPV_FORMAT_DOUBLE || !reply->data)
        break;
      const double position = std::max(0.0, *static_cast<double*>(reply->data));
      if (position == timePos_) break;
      timePos_ = position;
      if (!hidden_) emit transportChanged();
      break;
    }
    case MPV_EVENT_LOG_MESSAGE:
      logMessage(*static_cast<const mpv_event_log_message*>(event.data));
      break;
    case MPV_EVENT_START_FILE: {
      startedEntry_ = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
      if (adoptNextStart_ && itemActive_ && pendingLoads_ == 0) {
        // After a playlist file its first entry stands for the item; libmpv is not to go on to
        // the next ones by itself.
        adoptNextStart_ = false;
        currentEntry_ = startedEntry_;
        command({"playlist-clear"}, Tag(Request::Other, 0));
      }
      if (isCurrentEntry(startedEntry_)) {
        timePos_ = 0;
        duration_ = 0;
        if (video_) video_->setItemActive(true);
      }
      break;
    }
    case MPV_EVENT_FILE_LOADED:
      loadedEntry_ = startedEntry_;
      if (isCurrentEntry(loadedEntry_)) itemLoaded();
      break;
    case MPV_EVENT_END_FILE: {
      const auto* end = static_cast<const mpv_event_end_file*>(event.data);
      if (!isCurrentEntry(end->playlist_entry_id)) break;  // an item replaced since
      if (end->reason == MPV_END_FILE_REASON_REDIRECT && hidden_) {
        // A list in disguise: not opened ahead, the load sequence opens it as usual.
        command({"stop"}, Tag(Request::Other, 0));
        itemEnded();
        break;
      }
      if (end->reason == MPV_END_FILE_REASON_REDIRECT) {
        // libmpv lists a folder like a playlist; a folder is no item, as it was not before.
        if (!localPath_.isEmpty() && IsFolderPath(localPath_)) {
          command({"stop"}, Tag(Request::Other, 0));
          itemEnded();
          break;
        }
        itemLoaded_ = false;
        adoptNextStart_ = true;
        break;
      }
      if (sequence_ &&
          playOnInSequence(itemLoaded_, end->reason == MPV_END_FILE_REASON_ERROR ? end->error : 0))
        break;
      if (end->reason == MPV_END_FILE_REASON_ERROR && !hidden_)
        qCWarning(lcEngine).noquote()
            << "Not played:" << shownTarget() << "- libmpv:" << mpv_error_string(end->error);
      itemEnded();
      break;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
      // The seek asked for has been done: time-pos from here on reflects it.
      if (holdPosition_ && seekAcknowledged_ && itemLoaded_) {
        holdPosition_ = false;
        timePos_ = heldPosition_;
      }
      break;
    case MPV_EVENT_SHUTDOWN:
      // Only the program ends the core; should it go anyway, nothing plays any more.
      itemActive_ = false;
      itemLoaded_ = false;
      setState(Stopped);
      break;
    default:
      break;
  }
}

void MpvEngine::handleReply(quint64 userData, int error, const mpv_node& result) {
  const auto kind = static_cast<Request>(userData >> kSerialBits);
  const quint64 serial = userData & ((quint64{1} << kSerialBits) - 1);
  if (kind == Request::Load) {
    pendingLoads_ = std::max(0, pendingLoads_ - 1);
    if (serial != loadSerial_ || !itemActive_) return;
    if (error < 0) {
      if (sequence_ && playOnInSequence(false, error)) return;
      if (!hidden_)
        qCWarning(lcEngine).noquote()
            << "Not played:" << shownTarget() << "- libmpv:" << mpv_error_string(error);
      itemEnded();  // not taken by libmpv: fails like a target that cannot be opened
      return;
    }
    const mpv_node* entry = MapValue(result, "playlist_entry_id");
    if (!entry || entry->format != MPV_FORMAT_INT64) {
      adoptNextStart_ = true;  // a libmpv that does not say: the next item it starts is this one
      return;
    }
    currentEntry_ = entry->u.int64;
    // Events seen before the reply may already have been the item's own.
    if (pendingLoads_ == 0 && startedEntry_ == currentEntry_ && video_) video_->setItemActive(true);
    if (pendingLoads_ == 0 && loadedEntry_ == currentEntry_) itemLoaded();
  } else if (kind == Request::Seek) {
    if (serial != seekSerial_ || !holdPosition_) return;
    if (error < 0)
      holdPosition_ = false;
    else
      seekAcknowledged_ = true;
  }
}

void MpvEngine::handleProperty(quint64 id, const mpv_event_property& property) {
  const bool has = property.format != MPV_FORMAT_NONE && property.data;
  auto flag = [&] {
    return has && property.format == MPV_FORMAT_FLAG && *static_cast<int*>(property.data) != 0;
  };
  auto number = [&](double fallback) {
    return has && property.format == MPV_FORMAT_DOUBLE ? *static_cast<double*>(property.data)
                                                       : fallback;
  };
  switch (static_cast<Observed>(id)) {
    case Observed::Duration:
      duration_ = std::max(0.0, number(0));
      break;
    case Observed::PausedForCache:
      pausedForCache_ = flag();
      updatePlayingState();
      break;
    case Observed::Volume:
      volume_ = number(volume_);
      break;
    case Observed::Mute:
      mute_ = flag();
      break;
    case Observed::Path:
      path_ = has && property.format == MPV_FORMAT_STRING
                  ? FileNameText(*static_cast<char**>(property.data))
                  : QString();
      break;
    case Observed::VideoTrack:
      videoTrack_ = has;
      break;
    case Observed::AlbumArt:
      albumArt_ = flag();
      break;
    default:
      return;  // not one of ours
  }
  emit transportChanged();
}

// ---- state ----

void MpvEngine::itemLoaded() {
  itemLoaded_ = true;
  if (seekOnLoad_) {
    sendSeek(*seekOnLoad_);
    seekOnLoad_.reset();
  }
  updatePlayingState();
  emit transportChanged();
}

bool MpvEngine::playOnInSequence(bool opened, int error) {
  Sequence& sequence = *sequence_;
  const auto& alternatives = sequence.entries[sequence.entry].alternatives;
  if (!opened && error < 0) {
    qCWarning(lcMetafile).noquote()
        << QStringLiteral("%1: entry %2 of %3: \"%4\" could not be opened: %5")
               .arg(shownTarget())
               .arg(sequence.entry + 1)
               .arg(sequence.entries.size())
               .arg(PrintableFileName(alternatives[sequence.alternative].url),
                    QString::fromUtf8(mpv_error_string(error)));
    ++sequence.alternative;
  } else {
    sequence.alternative = alternatives.size();  // it played: its other refs are not wanted
  }
  if (sequence.alternative >= alternatives.size()) {
    if (++sequence.entry >= sequence.entries.size()) return false;
    sequence.alternative = 0;
  }
  const EngineLoad& next = sequence.entries[sequence.entry].alternatives[sequence.alternative];
  // The same item from the program's side: its state stays, position and duration are the
  // entry's own.
  holdPosition_ = false;
  seekOnLoad_.reset();
  timePos_ = 0;
  duration_ = 0;
  beginItem(next);
  updatePositionPolling();
  if (video_) video_->setItemActive(false);
  requestLoad(next);
  emit transportChanged();
  return true;
}

void MpvEngine::itemEnded() {
  sequence_.reset();
  itemActive_ = false;
  itemLoaded_ = false;
  holdPosition_ = false;
  seekOnLoad_.reset();
  timePos_ = 0;
  updatePositionPolling();
  // A pre-opened item that failed was never reported: its end is not either.
  if (!hidden_) setState(Stopped);
  if (video_) video_->setItemActive(false);
  if (!hidden_) emit transportChanged();
}

void MpvEngine::requestPosition() {
  if (!mpv_ || positionAsked_) return;  // one question at a time, however slow the answer
  if (mpv_get_property_async(mpv_, Tag(Request::Position, loadSerial_), "time-pos",
                             MPV_FORMAT_DOUBLE) >= 0)
    positionAsked_ = true;
}

void MpvEngine::updatePositionPolling() {
  const bool playing = itemLoaded_ && !hidden_ && itemActive_ && !pause_;
  if (playing && !positionPoll_.isActive()) {
    requestPosition();
    positionPoll_.start();
  } else if (!playing && positionPoll_.isActive()) {
    positionPoll_.stop();
    if (itemLoaded_) requestPosition();  // where it paused
  }
}

void MpvEngine::updatePlayingState() {
  updatePositionPolling();
  if (!itemLoaded_ || hidden_) return;
  if (pause_)
    setState(Paused);
  else if (itemIsStream_ && pausedForCache_)
    setState(Buffering);  // only a stream really waits for data
  else
    setState(Playing);
}

void MpvEngine::setState(int state) {
  if (state_ == state) return;
  state_ = state;
  emit stateChanged(state);
}

QString MpvEngine::shownTarget() const {
  return QLatin1Char('"') + PrintableFileName(url_) + QLatin1Char('"');
}

void MpvEngine::logMessage(const mpv_event_log_message& message) {
  const QString text = QString::fromUtf8(message.text).trimmed();
  if (text.isEmpty()) return;
  if (message.log_level <= MPV_LOG_LEVEL_WARN)
    qCWarning(lcEngine).noquote() << "libmpv" << message.prefix << message.level << text;
  else
    qCDebug(lcEngine).noquote() << "libmpv" << message.prefix << message.level << text;
}

VideoFrameSource* MpvEngine::videoFrames() { return video_.get(); }
