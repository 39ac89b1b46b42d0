#pragma once
#include <QImage>
#include <QObject>
#include <QSize>

class QWindow;

// Where a player widget takes its video frames from. Frames are made at the size of the views
// that show them; a view that is not on screen takes itself out, so no frames are drawn for it.
// A source that draws with the graphics processor draws straight into windows of its own making
// instead, one per view, and keeps no picture in memory.
class VideoFrameSource : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~VideoFrameSource() override = default;

  // A view shows the video at `pixels` (device pixels); an empty size takes it out.
  virtual void setViewSize(const QObject* view, QSize pixels) = 0;
  void removeView(const QObject* view) { setViewSize(view, QSize()); }
  // The last frame; a null image when there is none, and always on a source that draws into
  // windows.
  virtual QImage frame() const = 0;
  // A window for one view to embed, which the source draws into while it is exposed; the caller
  // owns it. Null where the source hands out pictures instead.
  virtual QWindow* createWindow() { return nullptr; }

 signals:
  // The source has settled how it draws: a view made before asks createWindow() again.
  void pathChosen();
  // A new frame is in frame(), or has been drawn into the windows.
  void frameChanged();
};
