#include "playback/MpvVideoOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPlatformSurfaceEvent>
#include <QProcess>
#include <QTimer>
#include <QWindow>
#include <QtEndian>
#include <cstdlib>
#include <mpv/render_gl.h>
#include <utility>

#include "platform/InstallLayout.h"

namespace {
// mpv's fast SIMD paths want rows and the buffer on 64-byte boundaries.
constexpr qsizetype kRowAlignment = 64;
// A display that has not named its renderer by then is drawn on in software. The probe is a
// small program that makes one context; on a loaded machine it answers within a few hundred ms.
constexpr int kProbeTimeoutMs = 2500;
constexpr char kProbeName[] = "quarveline-gl-probe";

QString& ProbeOverride() {
  static QString program;
  return program;
}

QString RendererProbe() {
  if (!ProbeOverride().isNull()) return ProbeOverride();
  const QDir folder(QCoreApplication::applicationDirPath());
  const QString name = QString::fromLatin1(kProbeName);
  for (const QString& candidate :
       {folder.filePath(name),
        QDir(folder.filePath(QString::fromUtf8(kHelperFolderFromExecutable))).filePath(name)})
    if (QFileInfo(candidate).isExecutable()) return QDir::cleanPath(candidate);
  return {};
}

QByteArray ForcedPath() { return qgetenv("QUARVELINE_VIDEO").trimmed().toLower(); }

bool WantsOpenGL() {
  if (ForcedPath() == "sw") return false;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  // Platforms that draw into memory have no display to hand OpenGL to, nor windows to draw in.
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") &&
         platform != QLatin1String("vnc") && platform != QLatin1String("linuxfb");
}

void* GetProcAddress(void*, const char* name) {
  QOpenGLContext* context = QOpenGLContext::currentContext();
  return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

// One format for the context and every window it draws into, so that each window fits it. A swap
// does not wait for the screen's refresh: it runs on the user-interface thread.
QSurfaceFormat DrawingFormat() {
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setSwapInterval(0);
  return format;
}
}  // namespace

// A window that only shows the video: clicks, drops and keys go to the widgets around it, as they
// do where the picture is painted.
class VideoWindow final : public QWindow {
 public:
  explicit VideoWindow(MpvVideoOutput* output) : output_(output) {
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(DrawingFormat());
    setFlags(flags() | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
  }

 protected:
  void exposeEvent(QExposeEvent*) override { redraw(); }
  void resizeEvent(QResizeEvent*) override { redraw(); }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::PlatformSurface && output_ &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
      output_->releaseWindow(this);
    return QWindow::event(event);
  }

 private:
  void redraw() {
    if (output_) output_->redrawWindowsSoon();
  }

  QPointer<MpvVideoOutput> output_;
};

bool IsSoftwareRenderer(const QByteArray& glRenderer) {
  const QByteArray name = glRenderer.toLower();
  return name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast") ||
         name.contains("software rasterizer");
}

void MpvVideoOutput::SetRendererProbe(const QString& program) { ProbeOverride() = program; }

MpvVideoOutput::MpvVideoOutput(mpv_handle* mpv, QObject* parent)
    : VideoFrameSource(parent), mpv_(mpv) {
  if (!mpv) return;
  if (!WantsOpenGL())
    choose(false);
  else if (ForcedPath() == "gl")
    choose(true);
  else
    askRenderer();
}

void MpvVideoOutput::askRenderer() {
  // Making a context here would load the driver into this process for good, and a driver that
  // draws on the processor brings a compiler of tens of megabytes along.
  const QString program = RendererProbe();
  if (program.isEmpty()) {
    choose(false);
    return;
  }
  probe_ = new QProcess(this);
  probe_->setStandardErrorFile(QProcess::nullDevice());
  connect(probe_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
    const QByteArray renderer = probe_->readAllStandardOutput().trimmed();
    probeEnded(status == QProcess::NormalExit && code == 0 && !renderer.isEmpty() &&
               !IsSoftwareRenderer(renderer));
  });
  connect(probe_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) probeEnded(false);
  });
  QTimer::singleShot(kProbeTimeoutMs, probe_, [this] { probeEnded(false); });
  // On the same display through the same platform as this process.
  probe_->start(program, {QStringLiteral("-platform"), QGuiApplication::platformName()});
}

void MpvVideoOutput::probeEnded(bool openGL) {
  QProcess* probe = std::exchange(probe_, nullptr);
  if (!probe) return;
  probe->disconnect(this);
  if (probe->state() != QProcess::NotRunning) {
    connect(probe, &QProcess::finished, probe, &QObject::deleteLater);
    probe->kill();
  } else {
    probe->deleteLater();
  }
  choose(openGL);
}

void MpvVideoOutput::choose(bool openGL) {
  if (!(openGL && createOpenGL(mpv_))) createSoftware(mpv_);
  if (render_) mpv_render_context_set_update_callback(render_, &MpvVideoOutput::OnUpdate, this);
  chosen_ = true;
  emit pathChosen();
}

MpvVideoOutput::~MpvVideoOutput() {
  if (probe_) {
    probe_->disconnect(this);
    probe_->kill();
    probe_->waitForFinished(1000);
  }
  if (!render_) return;
  // After this returns no update callback runs any more; queued calls die with this object.
  mpv_render_context_set_update_callback(render_, nullptr, nullptr);
  if (path_ == Path::OpenGL) context_->makeCurrent(surface_.get());
  mpv_render_context_free(render_);
  if (path_ == Path::OpenGL) context_->doneCurrent();
}

bool MpvVideoOutput::createOpenGL(mpv_handle* mpv) {
  surface_ = std::make_unique<QOffscreenSurface>();
  surface_->setFormat(DrawingFormat());
  surface_->create();
  context_ = std::make_unique<QOpenGLContext>();
  context_->setFormat(DrawingFormat());
  if (!surface_->isValid() || !context_->create() || !context_->makeCurrent(surface_.get())) {
    context_.reset();
    surface_.reset();
    return false;
  }
  mpv_opengl_init_params gl{&GetProcAddress, nullptr};
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
      {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  const bool created = mpv_render_context_create(&render_, mpv, params) >= 0;
  context_->doneCurrent();
  if (!created) {
    render_ = nullptr;
    context_.reset();
    surface_.reset();
    return false;
  }
  path_ = Path::OpenGL;
  return true;
}

bool MpvVideoOutput::createSoftware(mpv_handle* mpv) {
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  if (mpv_render_context_create(&render_, mpv, params) < 0) {
    render_ = nullptr;
    return false;
  }
  path_ = Path::Software;
  return true;
}

void MpvVideoOutput::OnUpdate(void* self) {
  // libmpv's thread: no libmpv call here, only one queued call however many frames come.
  auto* output = static_cast<MpvVideoOutput*>(self);
  if (!output->updateQueued_.exchange(true))
    QMetaObject::invokeMethod(output, &MpvVideoOutput::processUpdate, Qt::QueuedConnection);
}

void MpvVideoOutput::processUpdate() {
  updateQueued_ = false;
  if (!render_) return;
  if (path_ == Path::OpenGL) {
    // The context stays current on the window it draws into: binding it to another drawable and
    // back costs round trips to the display on every frame.
    const QList<QWindow*> shown = exposedWindows();
    QSurface* surface = shown.isEmpty() ? static_cast<QSurface*>(surface_.get()) : shown.first();
    if (!context_->makeCurrent(surface)) return;
  }
  const uint64_t flags = mpv_render_context_update(render_);
  if (flags & MPV_RENDER_UPDATE_FRAME) {
    if (path_ == Path::OpenGL)
      drawWindows(true);
    else
      render();
  }
}

void MpvVideoOutput::releaseWindow(QWindow* window) {
  if (context_ && QOpenGLContext::currentContext() == context_.get() &&
      context_->surface() == window)
    context_->doneCurrent();
}

QSize MpvVideoOutput::targetSize() const {
  QSize size;
  for (const QSize& view : views_) size = size.expandedTo(view);
  return size;
}

void MpvVideoOutput::setViewSize(const QObject* view, QSize pixels) {
  if (path_ == Path::OpenGL) return;  // its windows tell their own sizes
  const QSize before = targetSize();
  if (pixels.isEmpty())
    views_.remove(view);
  else
    views_.insert(view, pixels);
  const QSize after = targetSize();
  // A shown frame is drawn again at the new size; libmpv redraws its last frame when asked.
  if (after != before && !after.isEmpty() && !frame_.isNull() && render_) render();
}

bool MpvVideoOutput::hasVideoArea() const {
  return path_ == Path::OpenGL ? !exposedWindows().isEmpty() : !views_.isEmpty();
}

void MpvVideoOutput::setItemActive(bool active) {
  itemActive_ = active;
  if (active) return;
  if (path_ == Path::OpenGL) {
    redrawWindowsSoon();  // dark until the next item's first frame
    return;
  }
  if (frame_.isNull()) return;
  frame_ = QImage();
  emit frameChanged();
}

QWindow* MpvVideoOutput::createWindow() {
  if (path_ != Path::OpenGL) return nullptr;
  windows_.removeAll(nullptr);
  auto* window = new VideoWindow(this);
  windows_.append(window);
  return window;
}

QList<QWindow*> MpvVideoOutput::exposedWindows() const {
  QList<QWindow*> shown;
  for (const QPointer<QWindow>& window : windows_)
    if (window && window->handle() && window->isExposed() && !window->size().isEmpty())
      shown.append(window);
  return shown;
}

void MpvVideoOutput::redrawWindowsSoon() {
  if (redrawQueued_) return;
  redrawQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        redrawQueued_ = false;
        if (!render_ || path_ != Path::OpenGL) return;
        drawWindows(false);
      },
      Qt::QueuedConnection);
}

void MpvVideoOutput::drawWindows(bool newFrame) {
  const QList<QWindow*> shown = exposedWindows();
  if (newFrame && (shown.isEmpty() || !itemActive_)) {
    skipFrame();
    if (shown.isEmpty()) return;
  }
  for (QWindow* window : shown) {
    if (!context_->makeCurrent(window)) continue;
    if (itemActive_) {
      const QSize size = window->size() * window->devicePixelRatio();
      mpv_opengl_fbo target{static_cast<int>(context_->defaultFramebufferObject()), size.width(),
                            size.height(), 0};
      int flip = 1;  // a window's framebuffer has its first row at the bottom
      int block = 0;
      mpv_render_param params[] = {
          {MPV_RENDER_PARAM_OPENGL_FBO, &target},
          {MPV_RENDER_PARAM_FLIP_Y, &flip},
          {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
          {MPV_RENDER_PARAM_INVALID, nullptr},
      };
      mpv_render_context_render(render_, params);
    } else {
      QOpenGLFunctions* gl = context_->functions();
      gl->glClearColor(0, 0, 0, 1);
      gl->glClear(GL_COLOR_BUFFER_BIT);
    }
    context_->swapBuffers(window);
  }
  if (!itemActive_ || shown.isEmpty()) return;
  mpv_render_context_report_swap(render_);
  emit frameChanged();
}

void MpvVideoOutput::render() {
  const QSize size = targetSize();
  if (size.isEmpty() || !itemActive_) {
    skipFrame();
    return;
  }
  renderSoftware(size);
  emit frameChanged();
}

void MpvVideoOutput::skipFrame() {
  int skip = 1;
  int block = 0;
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
      {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  mpv_render_context_render(render_, params);
}

void MpvVideoOutput::renderSoftware(QSize size) {
  const qsizetype stride = (size.width() * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
  // Draw into the current frame's own buffer when nobody else holds the image; a view that kept
  // a copy keeps its pixels.
  uchar* pixels = nullptr;
  if (frame_.size() == size && frame_.bytesPerLine() == stride && frame_.isDetached() &&
      reinterpret_cast<quintptr>(frame_.constBits()) % kRowAlignment == 0) {
    pixels = const_cast<uchar*>(frame_.constBits());
  } else {
    pixels = static_cast<uchar*>(std::aligned_alloc(kRowAlignment, stride * size.height()));
    if (!pixels) return;
    frame_ = QImage(
        pixels, size.width(), size.height(), stride, QImage::Format_RGBX8888,
        [](void* data) { std::free(data); }, pixels);
  }
  int dimensions[2] = {size.width(), size.height()};
  size_t pitch = static_cast<size_t>(stride);
  int block = 0;
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_SW_SIZE, dimensions},
      {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("rgb0")},
      {MPV_RENDER_PARAM_SW_STRIDE, &pitch},
      {MPV_RENDER_PARAM_SW_POINTER, pixels},
      {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  mpv_render_context_render(render_, params);
  // libmpv leaves the padding byte as it likes (0 mostly), but Qt copies it as the alpha into a
  // window surface with one: a compositor then shows the desktop through the picture.
  for (int y = 0; y < size.height(); ++y) {
    auto* row = reinterpret_cast<quint32*>(pixels + y * stride);
    for (int x = 0; x < size.width(); ++x) row[x] |= qToLittleEndian(0xff000000u);
  }
}
