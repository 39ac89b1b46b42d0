#pragma once
#include <QString>
#include <functional>

#include "platform/RemotePlayer.h"
#include "playback/MediaEngine.h"

class Form1;

// The desktop's media controls, answered by the main window's own handlers: STOP is STOP, Next
// lets the playlist move on as at the end of an item, Play with nothing playing is PLAY.
// Nothing happens before the main window has loaded.
class PlayerRemote final : public RemotePlayer, private MediaEngineListener {
 public:
  // `changed` runs whenever the engine reports a change.
  PlayerRemote(Form1& form, std::function<void()> changed);
  ~PlayerRemote() override;
  PlayerRemote(const PlayerRemote&) = delete;
  PlayerRemote& operator=(const PlayerRemote&) = delete;

  void Raise() override;
  void Quit() override;
  void Play() override;
  void Pause() override;
  void PlayPause() override;
  void Stop() override;
  void Next() override;
  void Previous() override;
  void SetPosition(double seconds) override;
  bool OpenUri(const QString& uri) override;

  Status PlaybackStatus() const override;
  Loop LoopStatus() const override;
  void SetLoopStatus(Loop loop) override;
  bool Shuffle() const override;
  void SetShuffle(bool on) override;
  Item CurrentItem() const override;
  double Position() const override;
  double Volume() const override;
  void SetVolume(double volume) override;
  bool CanGoNext() const override;
  bool CanGoPrevious() const override;
  bool CanPlay() const override;
  bool CanPause() const override;
  bool CanSeek() const override;
  bool ShowsVideo() const override;
  bool Fullscreen() const override;
  bool CanSetFullscreen() const override;
  void SetFullscreen(bool on) override;

 private:
  void EngineChanged() override;
  void EngineGone() override;
  bool Ready() const;
  bool PlaylistMode() const;

  Form1& form_;
  MediaEngine* engine_;
  std::function<void()> changed_;
  // A new serial for every target set, so that a client can tell one item from the next.
  mutable QString itemUrl_;
  mutable quint64 itemSerial_ = 0;
  int lastState_ = MediaEngine::Undefined;
};
