#include "platform/PictureBox.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

#include "platform/Controls.h"

namespace {
constexpr double kHimetricPerTwip = 1.76;
// Above this many pixels the picture is scaled while drawing instead of kept scaled to the box.
constexpr qint64 kMostCachedPixels = 16 * 1024 * 1024;

QSize g_decodeBoundForTesting;

QSize DecodeBound() {
  if (g_decodeBoundForTesting.isValid()) return g_decodeBoundForTesting;
  QSize bound(0, 0);
  for (const QScreen* screen : QGuiApplication::screens())
    bound = bound.expandedTo(screen->geometry().size() * screen->devicePixelRatio());
  return bound.isEmpty() ? QSize(1920, 1200) : bound;
}

// Judged on the 32-bit image the picture is drawn from, whatever the file's own depth.
bool TooLargeToAllocate(QSize size) {
  const int limitMegabytes = QImageReader::allocationLimit();
  if (limitMegabytes <= 0) return false;
  const qint64 bytes = qint64(size.width()) * size.height() * 4;
  return bytes > qint64(limitMegabytes) * 1024 * 1024;
}

// The largest scale (at most 1) at which the picture still covers `shown` in both directions.
double CoveringScale(QSize natural, QSize shown) {
  if (natural.isEmpty()) return 1;
  const double scale = std::max(double(shown.width()) / natural.width(),
                                double(shown.height()) / natural.height());
  return std::min(scale, 1.0);
}

QSize Scaled(QSize natural, double scale) {
  if (scale >= 1) return natural;
  return QSize(std::max(1, int(std::ceil(natural.width() * scale))),
               std::max(1, int(std::ceil(natural.height() * scale))));
}

QImage Decode(const QString& path, QSize natural, QSize size) {
  QImageReader reader(path);
  if (size.isValid() && size != natural) reader.setScaledSize(size);
  return reader.read();
}
}  // namespace

// The program's artwork (icon, built-in background) is compiled into the core library; a static
// library's resources register only when asked, and every window that shows them draws through
// this file.
static int RegisterArtwork() {
  Q_INIT_RESOURCE(resources);
  return 0;
}
[[maybe_unused]] static const int kArtworkRegistered = RegisterArtwork();

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

PictureBox::~PictureBox() = default;

void PictureBox::SetDecodeBoundForTesting(QSize bound) { g_decodeBoundForTesting = bound; }

bool PictureBox::LoadPicture(const QString& path) {
  if (path.isEmpty()) return false;
  QImageReader reader(path);
  const QSize natural = reader.size();
  QImage image;
  QSize decodedAt = natural;
  if (natural.isValid() && !natural.isEmpty()) {
    if (TooLargeToAllocate(natural)) return false;
    // Decode no finer than the screen, and no finer than the box shows it now; a later, larger
    // box gets the finer picture from the background.
    const QSize bound = DecodeBound();
    double scale = std::min(
        {1.0, double(bound.width()) / natural.width(), double(bound.height()) / natural.height()});
    const QSize shown = DrawnSize();
    if (stretch_ && !shown.isEmpty()) scale = std::min(scale, CoveringScale(natural, shown));
    decodedAt = Scaled(natural, scale);
    image = Decode(path, natural, decodedAt);
  } else {
    image = reader.read();  // a format that tells its size only by decoding
  }
  if (image.isNull()) return false;

  ++generation_;
  decodingFiner_ = false;
  image_ = image;
  natural_ = natural.isValid() && !natural.isEmpty() ? natural : image.size();
  path_ = image_.size() == natural_ ? QString() : path;
  scaled_ = QPixmap();
  if (!stretch_) TakeNaturalSize();
  update();
  return true;
}

void PictureBox::SetPicture(const QImage& image) {
  ++generation_;
  decodingFiner_ = false;
  image_ = image;
  natural_ = image.size();
  path_.clear();
  scaled_ = QPixmap();
  if (!stretch_) TakeNaturalSize();
  update();
}

void PictureBox::ClearPicture() {
  ++generation_;
  decodingFiner_ = false;
  image_ = QImage();
  natural_ = QSize();
  path_.clear();
  scaled_ = QPixmap();
  update();
}

double PictureBox::PictureWidthHimetric() const {
  return image_.isNull() ? 0 : natural_.width() * kTwipsPerPixel * kHimetricPerTwip;
}

double PictureBox::PictureHeightHimetric() const {
  return image_.isNull() ? 0 : natural_.height() * kTwipsPerPixel * kHimetricPerTwip;
}

void PictureBox::SetStretch(bool on) {
  stretch_ = on;
  if (!on) TakeNaturalSize();
  update();
}

void PictureBox::TakeNaturalSize() {
  if (image_.isNull()) return;  // without a picture the box keeps its size
  width_ = natural_.width() * kTwipsPerPixel;
  height_ = natural_.height() * kTwipsPerPixel;
  ApplyGeometry();
}

void PictureBox::SetLeft(double twips) { left_ = twips; ApplyGeometry(); }
void PictureBox::SetTop(double twips) { top_ = twips; ApplyGeometry(); }
void PictureBox::SetWidth(double twips) { width_ = twips; ApplyGeometry(); }
void PictureBox::SetHeight(double twips) { height_ = twips; ApplyGeometry(); }

void PictureBox::Move(double left, double top, double width, double height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  ApplyGeometry();
}

void PictureBox::ApplyGeometry() { PlaceInTwips(this, left_, top_, width_, height_); }

QSize PictureBox::DrawnSize() const {
  const QSize logical = stretch_ ? size() : natural_;
  return logical * devicePixelRatioF();
}

void PictureBox::DecodeFinerIfNeeded(QSize drawn) {
  if (path_.isEmpty() || decodingFiner_) return;
  const QSize wanted = Scaled(natural_, CoveringScale(natural_, drawn));
  if (wanted.width() <= image_.width() + 1 && wanted.height() <= image_.height() + 1) return;
  decodingFiner_ = true;
  const quint64 generation = generation_;
  auto* watcher = new QFutureWatcher<QImage>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
    const QImage finer = watcher->result();
    watcher->deleteLater();
    if (generation != generation_) return;  // another picture came meanwhile
    decodingFiner_ = false;
    if (finer.isNull()) {
      path_.clear();  // the file went away: keep the coarse picture and stop asking
      return;
    }
    image_ = finer;
    if (image_.size() == natural_) path_.clear();
    scaled_ = QPixmap();
    update();
  });
  watcher->setFuture(QtConcurrent::run(
      [path = path_, natural = natural_, wanted] { return Decode(path, natural, wanted); }));
}

void PictureBox::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  const QRect target = stretch_ ? rect() : QRect(QPoint(0, 0), natural_);
  const QSize drawn = DrawnSize();
  if (drawn.isEmpty()) return;
  DecodeFinerIfNeeded(drawn);
  if (image_.size() == drawn) {
    painter.drawImage(target, image_);
    return;
  }
  if (qint64(drawn.width()) * drawn.height() > kMostCachedPixels) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image_);
    return;
  }
  // Repaints (the labels above redraw every tick) reuse the picture scaled once to the box.
  if (scaled_.size() != drawn || scaledFrom_ != image_.cacheKey()) {
    scaled_ = QPixmap::fromImage(
        image_.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    scaled_.setDevicePixelRatio(devicePixelRatioF());
    scaledFrom_ = image_.cacheKey();
  }
  painter.drawPixmap(target.topLeft(), scaled_);
}
