#include "platform/PictureBox.h"

#include <QDateTime>
#include <QFile>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Controls.h"
#include "platform/FileNames.h"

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
  FileVersion version;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& path) {
  return {AbsolutePathIn(CurrentFolder(), path), VersionOfFile(path)};
}

// A reader of the file opened by its name's bytes: QImageReader(path) would convert the name
// lossily and take a name starting with ":" for a resource.
class PictureReader {
 public:
  explicit PictureReader(const QString& path) {
    const int fd = ::open(FileNameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && !file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) ::close(fd);
    reader_.setDevice(&file_);
  }
  QImageReader* operator->() { return &reader_; }

 private:
  QFile file_;
  QImageReader reader_;
};

struct KeptPicture {
  FileStamp file;
  QImage image;
  QRect part;  // of the picture, in its own pixels; all of it unless decoded at its own scale
};

// Most recent first; only the user-interface thread touches it.
std::deque<KeptPicture>& KeptPictures() {
  static std::deque<KeptPicture> kept;
  return kept;
}

// Whether `image`, holding `part` of a picture of `natural` size, serves `need`.
bool Serves(const QImage& image, QRect part, QSize natural, const PictureNeed& need) {
  if (image.isNull()) return false;
  if (!need.part.isNull()) return image.size() == part.size() && part.contains(need.part);
  if (part != QRect(QPoint(0, 0), natural)) return false;
  const QSize size = image.size();
  return size == natural ||
         (size.width() + 1 >= need.size.width() && size.height() + 1 >= need.size.height());
}

// A kept picture of the file that serves `need`.
std::optional<KeptPicture> FindKept(const FileStamp& file, QSize natural, const PictureNeed& need) {
  auto& kept = KeptPictures();
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (!(it->file == file) || !Serves(it->image, it->part, natural, need)) continue;
    KeptPicture hit = *it;
    kept.erase(it);
    kept.push_front(hit);
    return hit;
  }
  return std::nullopt;
}

void Keep(const FileStamp& file, const QImage& image, QRect part) {
  if (file.version.bytes < 0 || image.isNull()) return;
  auto& kept = KeptPictures();
  // A finer or larger decode of the same file replaces what it covers.
  const bool ownScale = image.size() == part.size();
  std::erase_if(kept, [&](const KeptPicture& k) {
    if (!(k.file == file)) return false;
    if (ownScale) return part.contains(k.part);
    return k.part == part && k.image.width() <= image.width() && k.image.height() <= image.height();
  });
  kept.push_front({file, image, part});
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

// The whole picture at `size`, or the part `need.decodePart` of it at its own scale.
QImage Decode(const QString& path, QSize natural, const PictureNeed& need) {
  PictureReader reader(path);
  if (!need.part.isNull())
    reader->setClipRect(need.decodePart);
  else if (need.size.isValid() && need.size != natural)
    reader->setScaledSize(need.size);
  return reader->read();
}

QRect PartDecoded(QSize natural, const PictureNeed& need) {
  return need.part.isNull() ? QRect(QPoint(0, 0), natural) : need.decodePart;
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
  // A pipe in a picture's place would block the reader's open, on the window's thread; a device
  // would be read without end.
  if (!IsFilePath(path)) return false;
  PictureReader reader(path);
  const QSize natural = reader->size();
  if (!natural.isValid() || natural.isEmpty()) {
    // A format that tells its size only by decoding.
    const QImage image = reader->read();
    if (image.isNull()) return false;
    Take(image, image.size(), QRect(QPoint(0, 0), image.size()), QString());
    return true;
  }
  if (TooLargeToAllocate(natural)) return false;

  const QSize shown = stretch_ ? size() * devicePixelRatioF() : natural * devicePixelRatioF();
  PictureNeed need = NeedFor(natural, shown, InView(stretch_ ? size() : natural));
  if (need.part.isNull()) {
    // Decode no finer than the screen, and no finer than the box shows it now; a later, larger
    // box gets the finer picture from the background.
    const QSize bound = DecodeBound();
    const double scale = std::min(
        {1.0, double(bound.width()) / natural.width(), double(bound.height()) / natural.height(),
         stretch_ && !shown.isEmpty() ? CoveringScale(natural, shown) : 1.0});
    need.size = Scaled(natural, scale);
  }
  const FileStamp file = StampOf(path);
  if (const auto kept = FindKept(file, natural, need)) {
    Take(kept->image, natural, kept->part, path);
    return true;
  }
  // A part is decoded in whole rows, down to its last one.
  const qint64 decodedPixels =
      qint64(natural.width()) *
      (need.part.isNull() ? natural.height() : need.decodePart.bottom() + 1);
  if (decodedPixels > BackgroundDecodePixels()) {
    if (!reader->canRead()) return false;
    // The previous picture stays drawn until this one is decoded.
    ++generation_;
    decodingFiner_ = false;
    pending_ = true;
    natural_ = natural;
    part_ = QRect(QPoint(0, 0), natural);
    path_ = path;
    scaled_ = QPixmap();
    if (!stretch_) TakeNaturalSize();
    DecodeInBackground(need);
    return true;
  }
  const QImage image = Decode(path, natural, need);
  if (image.isNull()) return false;
  const QRect part = PartDecoded(natural, need);
  Keep(file, image, part);
  Take(image, natural, part, path);
  return true;
}

void PictureBox::Take(const QImage& image, QSize natural, QRect part, const QString& path) {
  ++generation_;
  decodingFiner_ = false;
  pending_ = false;
  image_ = image;
  natural_ = natural;
  part_ = part;
  path_ = ShowsAll() ? QString() : path;
  scaled_ = QPixmap();
  if (!stretch_) TakeNaturalSize();
  update();
}

bool PictureBox::ShowsAll() const {
  return image_.size() == natural_ && part_ == QRect(QPoint(0, 0), natural_);
}

QRect PictureBox::InView(QSize boxSize) const {
  const QRect box(QPoint(0, 0), boxSize);
  const QWidget* parent = parentWidget();
  return parent ? box & QRect(-pos(), parent->size()) : box;
}

PictureNeed PictureBox::NeedFor(QSize natural, QSize drawn, QRect inView) const {
  PictureNeed need;
  need.size = Scaled(natural, CoveringScale(natural, drawn));
  // Drawn at its own scale the picture is only seen where the window is; a screen's worth from
  // there on is decoded, so that the window may grow without another decode.
  const QRect all(QPoint(0, 0), natural);
  if (drawn != natural || inView.isEmpty() || inView.contains(all)) return need;
  need.part = inView & all;
  need.decodePart = QRect(need.part.topLeft(), need.part.size().expandedTo(DecodeBound())) & all;
  return need;
}

void PictureBox::DecodeInBackground(const PictureNeed& need) {
  const quint64 generation = generation_;
  const QRect part = PartDecoded(natural_, need);
  auto* watcher = new QFutureWatcher<QImage>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, part] {
    const QImage decoded = watcher->result();
    watcher->deleteLater();
    if (generation != generation_) return;  // another picture came meanwhile
    decodingFiner_ = false;
    pending_ = false;
    if (decoded.isNull()) {
      path_.clear();  // the file went away or broke: keep what is shown and stop asking
      return;
    }
    TakeDecoded(decoded, part);
  });
  watcher->setFuture(QtConcurrent::run(
      [path = path_, natural = natural_, need] { return Decode(path, natural, need); }));
}

void PictureBox::TakeDecoded(const QImage& image, QRect part) {
  Keep(StampOf(path_), image, part);
  image_ = image;
  part_ = part;
  if (ShowsAll()) path_.clear();
  scaled_ = QPixmap();
  update();
}

void PictureBox::SetPicture(const QImage& image) {
  Take(image, image.size(), QRect(QPoint(0, 0), image.size()), QString());
}

void PictureBox::ClearPicture() {
  ++generation_;
  decodingFiner_ = false;
  pending_ = false;
  image_ = QImage();
  natural_ = QSize();
  part_ = QRect();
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

void PictureBox::DecodeFinerIfNeeded(QSize drawn, QRect exposed) {
  if (path_.isEmpty() || decodingFiner_ || pending_) return;
  const PictureNeed need = NeedFor(natural_, drawn, InView(stretch_ ? size() : natural_) | exposed);
  if (Serves(image_, part_, natural_, need)) return;
  if (const auto kept = FindKept(StampOf(path_), natural_, need)) {
    if (kept->image.cacheKey() != image_.cacheKey()) {
      TakeDecoded(kept->image, kept->part);
      return;
    }
  }
  decodingFiner_ = true;
  DecodeInBackground(need);
}

void PictureBox::paintEvent(QPaintEvent* event) {
  const QSize drawn = DrawnSize();
  if (!drawn.isEmpty()) DecodeFinerIfNeeded(drawn, event->rect());
  if (image_.isNull() || drawn.isEmpty()) return;
  QPainter painter(this);
  const QRect target = stretch_ ? rect() : QRect(QPoint(0, 0), natural_);
  if (part_ != QRect(QPoint(0, 0), natural_)) {
    // A part decoded at the picture's own scale, drawn where it belongs.
    const double sx = double(target.width()) / natural_.width();
    const double sy = double(target.height()) / natural_.height();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(
        QRectF(part_.x() * sx, part_.y() * sy, part_.width() * sx, part_.height() * sy), image_);
    return;
  }
  if (image_.size() == drawn) {
    painter.drawImage(target, image_);
    return;
  }
  if (qint64(drawn.width()) * drawn.height() > kMostCachedPixels || drawn == natural_) {
    // Drawn at its own scale a coarse picture is only there until the finer one is decoded.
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
