#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mpv/client.h>
#include <mpv/stream_cb.h>
#include <optional>
#include <vector>

#include "playback/EngineTarget.h"
#include "playback/MediaEngine.h"
#include "playback/MediaTransport.h"
#include "playback/MetafileTarget.h"

class MpvVideoOutput;

// The media engine on libmpv. Every call returns at once: commands go out asynchronously, and
// everything it reports comes from properties that libmpv's events keep up to date on the
// user-interface thread.
class MpvEngine : public QObject, public MediaEngine, public MediaTransport {
  Q_OBJECT
 public:
  explicit MpvEngine(QObject* parent = nullptr);
  // Made without libmpv: Start makes it and the render context later, so that the program's first
  // window need not wait for them. Until then the engine refuses every item.
  struct StartLater {};
  explicit MpvEngine(StartLater, QObject* parent = nullptr);
  // Makes libmpv and the render context, once.
  void Start();
  ~MpvEngine() override;

  // MediaEngine
  void setURL(const QString& target) override;
  QString URL() const override { return url_; }
  void preOpen(const QString& target) override;
  void dropPreOpened() override;
  void setEnabled(bool enabled) override;
  bool enabled() const override { return enabled_; }
  PlayState playState() const override { return static_cast<PlayState>(state_); }
  void stop() override;
  double currentPosition() const override;
  void setCurrentPosition(double seconds) override;

  MediaTransport* transport() override { return this; }
  bool reportsChanges() const override { return true; }
  VideoFrameSource* videoFrames() override;
  bool hasVideo() const override { return itemLoaded_ && !hidden_ && videoTrack_ && !albumArt_; }

  // MediaTransport
  bool paused() const override { return pause_; }
  void setPaused(bool paused) override;
  double duration() const override { return itemLoaded_ && !hidden_ ? duration_ : 0; }
  int volume() const override;
  void setVolume(int volume) override;
  bool muted() const override { return mute_; }
  void setMuted(bool muted) override;

  // A protocol of the program's own, served through libmpv's stream callbacks: local files that
  // `claims` accepts are opened as "scheme://<absolute path>". Targets naming the scheme
  // themselves stay refused, so only the program decides what goes through it. `claims` runs on
  // the user-interface thread and must be cheap; `open` runs on libmpv's threads.
  struct OwnProtocol {
    QString scheme;
    std::function<bool(const QString& absolutePath)> claims;
    mpv_stream_cb_open_ro_fn open = nullptr;
    void* userData = nullptr;
  };
  bool addOwnProtocol(OwnProtocol protocol);

  // False when libmpv could not be started; every target then ends in Stopped.
  bool isReady() const { return mpv_ != nullptr; }
  QString startError() const override { return startError_; }
  // A position set by the program that libmpv has not yet played from.
  bool seekPending() const { return holdPosition_; }
  // How many items libmpv was asked to open, and its "path" property as last reported.
  int loadRequests() const { return loadRequests_; }
  // How often libmpv has woken the user-interface thread (each wakeup drains every event).
  int wakeups() const { return wakeups_; }
  // libmpv decodes a video track for the item: moving pictures or a song's cover picture.
  bool decodesVideo() const { return itemLoaded_ && videoTrack_; }
  QString mpvPath() const { return path_; }
  // Where the video goes; null when libmpv could not be started.
  MpvVideoOutput* videoOutput() const { return video_.get(); }

 signals:
  void stateChanged(int state);
  // Position, duration, pause, volume, mute or enabled changed.
  void transportChanged();

 private:
  enum class Request : quint64 { Load = 1, Seek = 2, Other = 3, Position = 4 };

  // What libmpv is to open for a target, or a refused load. A metafile's is its first entry's
  // first ref; `entries` then gets them all.
  EngineLoad LoadFor(const QString& target, std::vector<MetafileEntry>* entries = nullptr) const;
  EngineLoad ThroughOwnProtocol(EngineLoad load) const;
  // A metafile's entry ended, or one of its refs did not open: the next ref or entry plays as
  // part of the same item. False when none is left.
  bool playOnInSequence(bool opened, int error);
  // The load becomes the item: events of the one before are ignored from here on.
  void beginItem(const EngineLoad& load);
  // Sends the item's load, or holds it until the video output has chosen its path.
  void requestLoad(const EngineLoad& load);
  void playPreOpened(const QString& target);
  // Forgets a pre-opened item without a word; it never played.
  void forgetHidden();
  void drainEvents();
  void handleEvent(const mpv_event& event);
  void handleProperty(quint64 id, const mpv_event_property& property);
  void handleReply(quint64 userData, int error, const mpv_node& result);
  bool isCurrentEntry(qint64 entry) const;
  void itemLoaded();
  void itemEnded();
  void updatePlayingState();
  // The position is asked for while the item plays, not observed: libmpv would report every audio
  // frame and wake the user-interface thread at that rate.
  void updatePositionPolling();
  void requestPosition();
  void setState(int state);
  void refuseCurrent();
  // The item's target as the log shows it.
  QString shownTarget() const;
  void logMessage(const mpv_event_log_message& message);
  void sendSeek(double seconds);
  void sendLoad(const QByteArray& url, const QByteArray& options, quint64 serial);
  void sendHeldLoad();
  void dropHeldLoad();
  int command(std::initializer_list<QByteArray> arguments, quint64 userData);
  void setProperty(const char* name, mpv_format format, void* value);
  static quint64 Tag(Request kind, quint64 serial);

  mpv_handle* mpv_ = nullptr;
  QString startError_;
  std::unique_ptr<MpvVideoOutput> video_;
  std::atomic<bool> drainQueued_{false};
  int wakeups_ = 0;
  QTimer positionPoll_;
  bool positionAsked_ = false;
  bool draining_ = false;
  std::vector<OwnProtocol> ownProtocols_;

  QString url_;
  bool enabled_ = false;
  int state_ = Undefined;

  // The item last asked for. Events of items it replaced carry other playlist entry ids, or come
  // before the reply to its load; both are ignored.
  quint64 loadSerial_ = 0;
  int pendingLoads_ = 0;
  qint64 currentEntry_ = -1;  // its libmpv playlist entry, -1 while unknown
  qint64 startedEntry_ = -1;  // the entry libmpv last started
  qint64 loadedEntry_ = -1;   // the entry libmpv last finished opening
  bool itemActive_ = false;   // asked for and neither stopped nor ended
  bool itemLoaded_ = false;
  bool itemIsStream_ = false;
  QString localPath_;  // of a local item, as handed to libmpv
  bool started_ = false;
  bool adoptNextStart_ = false;  // the next entry libmpv starts becomes the item (playlist files)
  int loadRequests_ = 0;
  // An item asked for before the video output has chosen its path: libmpv opens video only on
  // the render context it finds at the start, so the item waits for the right one.
  struct HeldLoad {
    QByteArray url;
    QByteArray options;
    quint64 serial = 0;
  };
  std::optional<HeldLoad> heldLoad_;
  // The item is one opened ahead by preOpen and not yet asked for: libmpv holds it paused, and
  // the engine reports as if nothing were open. itemActive_ false then means it failed.
  bool hidden_ = false;
  EngineLoad hiddenLoad_;

  // The metafile playing: its entries and which of them and of their refs plays.
  struct Sequence {
    std::vector<MetafileEntry> entries;
    size_t entry = 0;
    size_t alternative = 0;
  };
  std::optional<Sequence> sequence_;

  // A position set by the program reads back until libmpv has sought there.
  quint64 seekSerial_ = 0;
  bool holdPosition_ = false;
  bool seekAcknowledged_ = false;
  double heldPosition_ = 0;
  std::optional<double> seekOnLoad_;

  bool pause_ = false;  // set by the engine alone, never read back

  // Observed properties.
  double timePos_ = 0;
  double duration_ = 0;
  bool pausedForCache_ = false;
  double volume_ = 100;
  bool mute_ = false;
  QString path_;
  bool videoTrack_ = false;
  bool albumArt_ = false;
};
