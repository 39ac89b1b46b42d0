#pragma once
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSize>
#include <atomic>
#include <memory>
#include <mpv/client.h>
#include <mpv/render.h>

#include "playback/VideoFrameSource.h"

class QOffscreenSurface;
class QOpenGLContext;
class QProcess;
class QWindow;

// libmpv's render context and the last video frame, rendered at the size of the views that show
// it. It belongs to the engine, not to a widget: libmpv can open video only while a render
// context exists, so it is made before anything is loaded and lives as long as the engine, while
// player widgets come and go. Frames arrive on the user-interface thread; while no view shows
// them they are taken without drawing, so libmpv never waits for a hidden player. On the OpenGL
// path the engine's one context draws each frame straight into the windows of the views and
// nothing is read back; the software path draws into a picture that the views paint.
// True for the renderer names of OpenGL drawn by the processor (Mesa's llvmpipe, softpipe and
// swrast): there the software path costs less and needs no compiler in memory.
bool IsSoftwareRenderer(const QByteArray& glRenderer);

class MpvVideoOutput : public VideoFrameSource {
  Q_OBJECT
 public:
  enum class Path { None, Software, OpenGL };

  // Picks the path: QUARVELINE_VIDEO=sw or gl forces one (gl falls back to software where no
  // OpenGL context can be made or the platform has no display); otherwise OpenGL where the
  // platform offers it and the probe names a renderer that a graphics processor draws, and
  // software where the probe is missing, fails or has not answered within 2.5 s.
  MpvVideoOutput(mpv_handle* mpv, QObject* parent = nullptr);
  ~MpvVideoOutput() override;  // frees the render context; the core must still exist

  // None until the path is chosen: where the program picks it itself, a process of its own asks
  // the display for its renderer first (chosen() and pathChosen() tell when it is).
  Path path() const { return path_; }
  bool chosen() const { return chosen_; }
  // The program that names the display's OpenGL renderer; by default the one installed with this
  // program, beside it or in its libexec folder.
  static void SetRendererProbe(const QString& program);

  void setViewSize(const QObject* view, QSize pixels) override;
  // No video, or no item, or the OpenGL path: a null image.
  QImage frame() const override { return frame_; }
  // On the OpenGL path a window that shows the video while it is exposed; null otherwise.
  QWindow* createWindow() override;
  // Between items the frame is dropped, and what libmpv still sends while it closes the video is
  // taken without drawing.
  void setItemActive(bool active);
  // Some view would show a picture now: one on screen, or an exposed window of the OpenGL path.
  bool hasVideoArea() const;

 private:
  static void OnUpdate(void* self);
  void askRenderer();
  void probeEnded(bool openGL);
  void choose(bool openGL);
  bool createOpenGL(mpv_handle* mpv);
  bool createSoftware(mpv_handle* mpv);
  void processUpdate();
  void render();
  void renderSoftware(QSize size);
  void skipFrame();
  QSize targetSize() const;
  QList<QWindow*> exposedWindows() const;
  void drawWindows(bool newFrame);
  void redrawWindowsSoon();
  void releaseWindow(QWindow* window);  // before its surface goes
  friend class VideoWindow;

  mpv_handle* mpv_ = nullptr;
  Path path_ = Path::None;
  bool chosen_ = false;
  QProcess* probe_ = nullptr;
  mpv_render_context* render_ = nullptr;
  std::atomic<bool> updateQueued_{false};
  QHash<const QObject*, QSize> views_;
  QImage frame_;
  bool itemActive_ = false;
  std::unique_ptr<QOffscreenSurface> surface_;
  std::unique_ptr<QOpenGLContext> context_;
  QList<QPointer<QWindow>> windows_;
  bool redrawQueued_ = false;
};
