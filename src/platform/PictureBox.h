#pragma once
#include <QImage>
#include <QPixmap>
#include <QWidget>

// A picture box placed in twips. With stretching on it draws its picture scaled to its own size;
// turning stretching off gives the box the picture's natural size (pixels x 15 twips). The twips
// values set are kept, so they read back exactly even where pixels round.
//
// A large picture file is decoded at the size it is shown, no larger than the screen, so that
// loading it stays quick; when the box later shows it larger, the finer picture is decoded in the
// background and replaces the coarse one. A very large file is decoded in the background from the
// start: its size, read from the file's header, holds at once, the picture shows when decoded.
// Decoded pictures are kept for the same file (path, size on disk, time stamp) and decoded size,
// so loading the same skin again costs nothing. A picture drawn at its own scale in a box larger
// than the window (a skin shown unscaled) is decoded only where it can be seen.
struct PictureNeed {
  QSize size;        // the whole picture at least this size, unless `part` is set
  QRect part;        // or, at the picture's own scale, at least this part of it
  QRect decodePart;  // the part to decode for it, larger so that the window may grow
};

class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);
  ~PictureBox() override;

  // Loads a picture file; false (and the previous picture stays) when it cannot be loaded: it is
  // missing, no picture, broken, or too large for the image allocation limit.
  bool LoadPicture(const QString& path);
  void SetPicture(const QImage& image);
  void ClearPicture();
  bool HasPicture() const { return !image_.isNull() || pending_; }
  // The decoded picture; a large file may be decoded smaller than its natural size or only in
  // part, and is null (or still the previous picture) while its background decode runs.
  const QImage& Picture() const { return image_; }
  bool Decoding() const { return pending_; }
  // The picture holds only part of the file, at its own scale (see Picture()).
  bool HoldsPart() const { return part_ != QRect(QPoint(0, 0), natural_); }
  // The picture's size in pixels as stored in its file.
  QSize NaturalSize() const { return natural_; }

  // The picture's natural size in HIMETRIC (twips x 1.76); 0 without a picture.
  double PictureWidthHimetric() const;
  double PictureHeightHimetric() const;

  bool Stretch() const { return stretch_; }
  void SetStretch(bool on);

  double Left() const { return left_; }
  double Top() const { return top_; }
  double Width() const { return width_; }
  double Height() const { return height_; }
  void SetLeft(double twips);
  void SetTop(double twips);
  void SetWidth(double twips);
  void SetHeight(double twips);
  void Move(double left, double top, double width, double height);

  // The largest size a file is decoded at when it is loaded (the screen's size unless set).
  static void SetDecodeBoundForTesting(QSize bound);
  // Files of more pixels than this are decoded in the background (0: the usual bound).
  static void SetBackgroundDecodeFromPixelsForTesting(qint64 pixels);
  // Forgets every decoded picture kept.
  static void ForgetDecodedPictures();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ApplyGeometry();
  void TakeNaturalSize();
  // The size in device pixels the picture is drawn at now.
  QSize DrawnSize() const;
  // The part of a box of `boxSize` at its place that lies inside its parent.
  QRect InView(QSize boxSize) const;
  PictureNeed NeedFor(QSize natural, QSize drawn, QRect inView) const;
  void DecodeFinerIfNeeded(QSize drawn, QRect exposed);
  // Decodes the file as `need` says in the background; the result replaces the picture unless
  // another picture came meanwhile.
  void DecodeInBackground(const PictureNeed& need);
  void TakeDecoded(const QImage& image, QRect part);
  // A new picture, holding `part` of one of `natural` size from `path` ("" when given whole).
  void Take(const QImage& image, QSize natural, QRect part, const QString& path);
  bool ShowsAll() const;

  QImage image_;
  QSize natural_;
  QRect part_;    // of the picture that image_ holds, in the picture's own pixels
  QString path_;  // the file a coarse picture came from; empty when it is the full picture
  quint64 generation_ = 0;
  bool decodingFiner_ = false;
  bool pending_ = false;  // the first picture of the file is still being decoded
  QPixmap scaled_;        // the picture scaled to the box, drawn on repaints
  qint64 scaledFrom_ = 0;
  bool stretch_ = true;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};
