#pragma once
#include <QString>
#include <QtGlobal>

// What the desktop's media controls see of the player and may ask of it. The program answers
// through its own handlers; the desktop layer only translates.
class RemotePlayer {
 public:
  enum class Status { Stopped, Playing, Paused };
  enum class Loop { None, Track, Playlist };

  struct Item {
    quint64 serial = 0;  // 0: nothing is loaded
    QString title;
    QString url;
    double lengthSeconds = 0;  // 0 while unknown
  };

  virtual ~RemotePlayer() = default;

  virtual void Raise() = 0;
  virtual void Quit() = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void PlayPause() = 0;
  virtual void Stop() = 0;
  virtual void Next() = 0;
  virtual void Previous() = 0;
  virtual void SetPosition(double seconds) = 0;
  // False when the program plays nothing of that kind; then nothing has changed.
  virtual bool OpenUri(const QString& uri) = 0;

  virtual Status PlaybackStatus() const = 0;
  virtual Loop LoopStatus() const = 0;
  virtual void SetLoopStatus(Loop loop) = 0;
  virtual bool Shuffle() const = 0;
  virtual void SetShuffle(bool on) = 0;
  virtual Item CurrentItem() const = 0;
  virtual double Position() const = 0;  // seconds
  virtual double Volume() const = 0;    // 0 to 1
  virtual void SetVolume(double volume) = 0;
  virtual bool CanGoNext() const = 0;
  virtual bool CanGoPrevious() const = 0;
  virtual bool CanPlay() const = 0;
  virtual bool CanPause() const = 0;
  virtual bool CanSeek() const = 0;
  // Moving pictures are playing: the screen must not blank.
  virtual bool ShowsVideo() const = 0;
  // The video fills the screen; a player without full screen never does.
  virtual bool Fullscreen() const { return false; }
  virtual bool CanSetFullscreen() const { return false; }
  virtual void SetFullscreen(bool) {}
};
