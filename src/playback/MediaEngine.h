#pragma once
#include <QString>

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

  virtual ~MediaEngine() = default;

  // Opens the target and starts playing it at once; setting it again replaces the item.
  // The state reads Transitioning from inside this call until the item plays or fails.
  virtual void setURL(const QString& target) = 0;
  virtual QString URL() const = 0;
  // The engine's own transport controls are usable while enabled.
  virtual void setEnabled(bool enabled) = 0;
  virtual bool enabled() const = 0;
  virtual int playState() const = 0;
  // controls.stop: reports Stopped at once.
  virtual void stop() = 0;
  // controls.currentPosition, seconds; reading right after setting gives the value set.
  virtual double currentPosition() const = 0;
  virtual void setCurrentPosition(double seconds) = 0;
};
