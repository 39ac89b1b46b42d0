#pragma once
#include <QWidget>

class MediaEngine;

// The player control of the main window: the video area and the engine's transport controls.
class MediaPlayer1 : public QWidget {
  Q_OBJECT
 public:
  MediaPlayer1(MediaEngine* engine, QWidget* parent);
  MediaEngine* Engine() const { return engine_; }

 private:
  MediaEngine* engine_;
};
