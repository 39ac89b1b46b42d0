#include "platform/PictureBox.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <deque>
#include <sys/stat.h>

#include "platform/Controls.h"

namespace {
constexpr double kHimetricPerTwip = 1.76;
// Above this many pixels the picture is scaled while drawing instead of kept scaled to the box.
constexpr qint64 kMostCachedPixels = 16 * 1024 * 1024;

// Files above this many pixels (a 12-megapixel photograph takes some 50 ms) decode off the
// user-interface thread.
constexpr qint64 kBackgroundDecodePixels = 4 * 1024 * 1024;
// Decoded pictures kept: the skin shown, the one before it, and the Change Skin window's two.
constexpr int kMostKeptPictures = 4;

QSize g_decodeBoundForTesting;
qint64 g_backgroundDecodePixelsForTesting = 0;

qint64 BackgroundDecodePixels() {
  return g_backgroundDecodePixelsForTesting > 0 ? g_backgroundDecodePixelsForTesting
                                                : kBackgroundDecodePixels;
}

// One file as it is on disk now: a changed file is another picture.
struct FileStamp {
  QString path;
  qint64 bytes = -1;
  QDateTime modified;
  bool operator==(const FileStamp&) const = default;
};

// A pipe in a picture's place would block the reader's open, on the window's thread; a device
// would be read without end.
bool IsRegularFile(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

FileStamp StampOf(const QString& path) {
  const QFileInfo info(path);
  return {info.absoluteFilePath(), info.size(), info.lastModified()};
}

struct KeptPicture {
  FileStamp file;
  QImage image;
};

// Most recent first; only the user-interface thread touches it.
std::deque<KeptPicture>& KeptPictures() {
  static std::deque<KeptPicture> kept;
  return kept;
}

// A kept picture of the file at least `wanted` in both directions (or the full picture).
QImage FindKept(const FileStamp& file, QSize wanted, QSize natural) {
  auto& kept = KeptPictures();
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (!(it->file == file)) continue;
    const QSize size = it->image.size();
    if (size == natural ||
        (size.width() + 1 >= wanted.width() && size.height() + 1 >= wanted.height())) {
      KeptPicture hit = *it;
      kept.erase(it);
      kept.push_front(hit);
      return hit.image;
    }
  }
  return {};
}

void Keep(const FileStamp& file, const QImage& image) {
  if (file.bytes < 0 || image.isNull()) return;
  auto& kept = KeptPictures();
  // A finer decode of the same file replaces the coarser one.
  std::erase_if(kept, [&](const KeptPicture& k) { return k.file == file; });
  kept.push_front({file, image});
  while (kept.size() > kMostKeptPictures) kept.pop_back();
}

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
  const double scale =
      std::max(double(shown.width()) / natural.width(), double(shown.height()) / natural.height());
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

void PictureBox::SetBackgroundDecodeFromPixelsForTesting(qint64 pixels) {
  g_backgroundDecodePixelsForTesting = pixels;
}

void PictureBox::ForgetDecodedPictures() { KeptPictures().clear(); }

bool PictureBox::LoadPicture(const QString& path) {
  if (path.isEmpty() || !IsRegularFile(path)) return false;
  QImageReader reader(path);
  const QSize natural = reader.size();
  QImage image;
  QSize decodedAt = natural;
  const FileStamp file = StampOf(path);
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
    image = FindKept(file, decodedAt, natural);
    if (image.isNull() && qint64(natural.width()) * natural.height() > BackgroundDecodePixels()) {
      if (!reader.canRead()) return false;
      // The previous picture stays drawn until this one is decoded.
      ++generation_;
      decodingFiner_ = false;
      pending_ = true;
      natural_ = natural;
      path_ = path;
      scaled_ = QPixmap();
      if (!stretch_) TakeNaturalSize();
      DecodeInBackground(decodedAt);
      return true;
    }
    if (image.isNull()) {
      image = Decode(path, natural, decodedAt);
      Keep(file, image);
    }
  } else {
    image = reader.read();  // a format that tells its size only by decoding
  }
  if (image.isNull()) return false;

  ++generation_;
  decodingFiner_ = false;
  pending_ = false;
  image_ = image;
  natural_ = natural.isValid() && !natural.isEmpty() ? natural : image.size();
  path_ = image_.size() == natural_ ? QString() : path;
  scaled_ = QPixmap();
  if (!stretch_) TakeNaturalSize();
  update();
  return true;
}

void PictureBox::DecodeInBackground(QSize size) {
  const quint64 generation = generation_;
  auto* watcher = new QFutureWatcher<QImage>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
    const QImage decoded = watcher->result();
    watcher->deleteLater();
    if (generation != generation_) return;  // another picture came meanwhile
    decodingFiner_ = false;
    pending_ = false;
    if (decoded.isNull()) {
      path_.clear();  // the file went away or broke: keep what is shown and stop asking
      return;
    }
    TakeDecoded(decoded);
  });
  watcher->setFuture(QtConcurrent::run(
      [path = path_, natural = natural_, size] { return Decode(path, natural, size); }));
}

void PictureBox::TakeDecoded(const QImage& image) {
  Keep(StampOf(path_), image);
  image_ = image;
  if (image_.size() == natural_) path_.clear();
  scaled_ = QPixmap();
  update();
}

void PictureBox::SetPicture(const QImage& image) {
  ++generation_;
  decodingFiner_ = false;
  pending_ = false;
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
  pending_ = false;
  image_ = QImage();
  natural_ = QSize();
  path_.clear();
  scaled_ = QPixmap();
  update();
}

double PictureBox::PictureWidthHimetric() const {
  return !HasPicture() ? 0 : natural_.width() * kTwipsPerPixel * kHimetricPerTwip;
}

double PictureBox::PictureHeightHimetric() const {
  return !HasPicture() ? 0 : natural_.height() * kTwipsPerPixel * kHimetricPerTwip;
}

void PictureBox::SetStretch(bool on) {
  stretch_ = on;
  if (!on) TakeNaturalSize();
  update();
}

void PictureBox::TakeNaturalSize() {
  if (!HasPicture()) return;  // without a picture the box keeps its size
  width_ = natural_.width() * kTwipsPerPixel;
  height_ = natural_.height() * kTwipsPerPixel;
  ApplyGeometry();
}

void PictureBox::SetLeft(double twips) {
  left_ = twips;
  ApplyGeometry();
}
void PictureBox::SetTop(double twips) {
  top_ = twips;
  ApplyGeometry();
}
void PictureBox::SetWidth(double twips) {
  width_ = twips;
  ApplyGeometry();
}
void PictureBox::SetHeight(double twips) {
  height_ = twips;
  ApplyGeometry();
}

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
  if (path_.isEmpty() || decodingFiner_ || pending_) return;
  const QSize wanted = Scaled(natural_, CoveringScale(natural_, drawn));
  if (wanted.width() <= image_.width() + 1 && wanted.height() <= image_.height() + 1) return;
  const QImage kept = FindKept(StampOf(path_), wanted, natural_);
  if (!kept.isNull() && kept.size() != image_.size()) {
    TakeDecoded(kept);
    return;
  }
  decodingFiner_ = true;
  DecodeInBackground(wanted);
}

void PictureBox::paintEvent(QPaintEvent*) {
  const QSize drawn = DrawnSize();
  if (!drawn.isEmpty()) DecodeFinerIfNeeded(drawn);
  if (image_.isNull() || drawn.isEmpty()) return;
  QPainter painter(this);
  const QRect target = stretch_ ? rect() : QRect(QPoint(0, 0), natural_);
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
    scaled_ =
        QPixmap::fromImage(image_.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    scaled_.setDevicePixelRatio(devicePixelRatioF());
    scaledFrom_ = image_.cacheKey();
  }
  painter.drawPixmap(target.topLeft(), scaled_);
}
