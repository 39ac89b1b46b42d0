#pragma once
#include <QWidget>

#include "playback/MediaEngine.h"

class MediaTransport;
class QLabel;
class QSlider;
class QTimer;
class QToolButton;

// The player control of the main window: the video area and the engine's own transport controls
// (play/pause, stop, a seek bar with position and duration, volume, mute), usable while the
// engine is enabled. With an engine that offers a transport the controls pause, show the
// duration and set the volume; otherwise they act on MediaEngine alone.
class MediaPlayer1 : public QWidget, private MediaEngineListener {
  Q_OBJECT
 public:
  MediaPlayer1(MediaEngine* engine, QWidget* parent);
  ~MediaPlayer1() override;
  MediaEngine* Engine() const { return engine_; }

  // Reads the engine again; it also runs on the engine's signals and on a cheap poll while shown.
  void Refresh();

  QWidget* VideoArea() const { return video_; }
  QToolButton* PlayPauseButton() const { return playPause_; }
  QToolButton* StopButton() const { return stop_; }
  QSlider* SeekBar() const { return seek_; }
  QLabel* TimeText() const { return time_; }
  QToolButton* MuteButton() const { return mute_; }
  QSlider* VolumeBar() const { return volume_; }

  // "m:ss", or "h:mm:ss" from an hour on.
  static QString FormatTime(double seconds);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The parts of this control that controls of the window above it cover, in its coordinates.
  QList<QRect> CoveringControls() const;
  void KeepTransportClear();
  void EngineChanged() override;
  void EngineGone() override;
  void PlayPause_Click();
  void Seek_Action(int action);
  void Seek_Released();
  void Volume_Changed(int value);
  void Mute_Toggled(bool checked);

  MediaEngine* engine_;
  MediaTransport* transport_ = nullptr;
  QWidget* video_ = nullptr;
  QWidget* bar_ = nullptr;
  QWidget* footer_ = nullptr;
  QToolButton* playPause_ = nullptr;
  QToolButton* stop_ = nullptr;
  QSlider* seek_ = nullptr;
  QLabel* time_ = nullptr;
  QToolButton* mute_ = nullptr;
  QSlider* volume_ = nullptr;
  QTimer* poll_ = nullptr;
  bool seeking_ = false;     // the user holds the seek bar
  bool showsPause_ = false;  // which icons are up
  bool showsMuted_ = false;
};
