#pragma once
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "playback/MediaEngine.h"

class MediaTransport;
class PacedName;
class QLabel;
class QShortcut;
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

  // Full screen: the video alone fills the screen, over the rest of the window; leaving gives the
  // window back its place, size and state and the player its place. A double click on the video,
  // Alt+Enter and Esc (to leave) ask for it too. Only a player that is shown goes full screen.
  bool IsFullScreen() const { return windowed_.has_value(); }
  bool CanFullScreen() const;
  void SetFullScreen(bool on);

 signals:
  // In or out of full screen, or whether it can be had.
  void FullScreenChanged();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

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
  std::unique_ptr<PacedName> timeName_;
  QShortcut* leaveFullScreen_ = nullptr;
  // What full screen changed, to be given back.
  struct Windowed {
    QRect place;
    QPointer<QWidget> above;  // the control directly above the player
    Qt::WindowStates windowState;
    QRect windowPlace;
    QPointer<QWidget> focus;
  };
  std::optional<Windowed> windowed_;
  // Just out of full screen: the window's place, kept for a moment against the window system's
  // own restore, which comes later and may count the frame in.
  QRect keepPlace_;
  QElapsedTimer keptSince_;
  bool seeking_ = false;     // the user holds the seek bar
  bool showsPause_ = false;  // which icons are up
  bool showsMuted_ = false;
};
