#pragma once
#include <QString>
#include <vector>

class MediaTransport;
class VideoFrameSource;

// Told when what a media engine reports has changed.
class MediaEngineListener {
 public:
  virtual ~MediaEngineListener() = default;
  // The state, the position, the duration, pause, volume, mute or enabled changed.
  virtual void EngineChanged() = 0;
  // The engine is going away; the listener must not use it any more.
  virtual void EngineGone() = 0;
};

// The media engine as the program uses it. Every call returns at once; what it reports comes
// from state kept up to date by the engine's events, never from a blocking query.
class MediaEngine {
 public:
  // playState numbering of the old control.
  enum PlayState {
    Undefined = 0,
    Stopped = 1,
    Paused = 2,
    Playing = 3,
    Buffering = 6,
    MediaEnded = 8,
    Transitioning = 9,
    Ready = 10,
  };

  MediaEngine() = default;
  MediaEngine(const MediaEngine&) = delete;
  MediaEngine& operator=(const MediaEngine&) = delete;
  virtual ~MediaEngine();

  // Opens the target and starts playing it at once; setting it again replaces the item.
  // The state reads Transitioning from inside this call until the item plays or fails.
  virtual void setURL(const QString& target) = 0;
  virtual QString URL() const = 0;
  // Opens the target ahead, paused and silent, while nothing else is open; nothing of it is
  // reported (state, URL, position and duration read as before). A later setURL of the same
  // target plays it from there; any other setURL, a stop or dropPreOpened forgets it unheard.
  // An engine that cannot open ahead ignores it, and setURL then opens the target as usual.
  virtual void preOpen(const QString& /*target*/) {}
  virtual void dropPreOpened() {}
  // The engine's own transport controls are usable while enabled.
  virtual void setEnabled(bool enabled) = 0;
  virtual bool enabled() const = 0;
  virtual PlayState playState() const = 0;
  // controls.stop: reports Stopped at once.
  virtual void stop() = 0;
  // controls.currentPosition, seconds; reading right after setting gives the value set.
  virtual double currentPosition() const = 0;
  virtual void setCurrentPosition(double seconds) = 0;

  // Pause, duration, volume and mute for the player's own controls; null when the engine has
  // none, and the controls then act on the calls above alone.
  virtual MediaTransport* transport() { return nullptr; }
  // Where the video is drawn; null when the engine shows none.
  virtual VideoFrameSource* videoFrames() { return nullptr; }
  // The current item has moving pictures; a song's cover picture does not count.
  virtual bool hasVideo() const { return false; }

  // Why the engine could not start ("" when it did, or has not been asked to): it then plays
  // nothing, and the program says so once.
  virtual QString startError() const { return {}; }

  // An engine that reports its changes tells its listeners; one that does not is read on a poll.
  virtual bool reportsChanges() const { return false; }
  void AddListener(MediaEngineListener* listener);
  void RemoveListener(MediaEngineListener* listener);

 protected:
  void NotifyChanged();

 private:
  std::vector<MediaEngineListener*> listeners_;
};
