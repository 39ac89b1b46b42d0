#pragma once

// What the player's own transport controls need beyond MediaEngine; an engine offers it through
// MediaEngine::transport(). Every call returns at once and answers from cached state.
class MediaTransport {
 public:
  virtual ~MediaTransport() = default;

  virtual bool paused() const = 0;
  virtual void setPaused(bool paused) = 0;
  // Length of the current item in seconds; 0 while unknown.
  virtual double duration() const = 0;
  // 0 to 100.
  virtual int volume() const = 0;
  virtual void setVolume(int volume) = 0;
  virtual bool muted() const = 0;
  virtual void setMuted(bool muted) = 0;
};
