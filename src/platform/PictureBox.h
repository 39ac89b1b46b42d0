#pragma once
#include <QImage>
#include <QWidget>

// A picture box placed in twips. With stretching on it draws its picture scaled to its own size;
// turning stretching off gives the box the picture's natural size (pixels x 15 twips). The twips
// values set are kept, so they read back exactly even where pixels round.
class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);

  // Loads a picture file; false (and the previous picture stays) when it cannot be loaded.
  bool LoadPicture(const QString& path);
  void SetPicture(const QImage& image);
  void ClearPicture();
  bool HasPicture() const { return !image_.isNull(); }
  const QImage& Picture() const { return image_; }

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

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ApplyGeometry();
  QImage image_;
  bool stretch_ = true;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};
