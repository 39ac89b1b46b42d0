#pragma once
#include <QImage>
#include <QObject>
#include <QSize>

// Where a player widget takes its video frames from. Frames are made at the size of the views
// that show them; a view that is not on screen takes itself out, so no frames are drawn for it.
class VideoFrameSource : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~VideoFrameSource() override = default;

  // A view shows the video at `pixels` (device pixels); an empty size takes it out.
  virtual void setViewSize(const QObject* view, QSize pixels) = 0;
  void removeView(const QObject* view) { setViewSize(view, QSize()); }
  // The last frame; a null image when there is none.
  virtual QImage frame() const = 0;

 signals:
  void frameChanged();
};
