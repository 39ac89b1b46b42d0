// Draws the program's artwork: the icon and the built-in background picture of the main window.
// Run once when the artwork changes; the PNGs it writes are kept in this folder.
//   g++ -std=c++20 -fPIC MakeArtwork.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/MakeArtwork
//   QT_QPA_PLATFORM=offscreen /tmp/MakeArtwork .
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>

namespace {
// A ring with a tail at its lower right, the program's initial, around a play triangle.
void DrawIcon(const QString& path) {
  constexpr int kSize = 256;
  QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient plate(0, 0, kSize, kSize);
  plate.setColorAt(0, QColor(20, 120, 60));
  plate.setColorAt(1, QColor(0, 48, 20));
  p.setPen(Qt::NoPen);
  p.setBrush(plate);
  p.drawRoundedRect(QRectF(8, 8, kSize - 16, kSize - 16), 44, 44);

  QRadialGradient glow(QPointF(96, 84), 150);
  glow.setColorAt(0, QColor(255, 255, 255, 70));
  glow.setColorAt(1, QColor(255, 255, 255, 0));
  p.setBrush(glow);
  p.drawRoundedRect(QRectF(8, 8, kSize - 16, kSize - 16), 44, 44);

  const QPointF centre(122, 122);
  QPen ring(QColor(150, 150, 250), 22, Qt::SolidLine, Qt::RoundCap);
  p.setPen(ring);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre, 72, 72);
  p.setPen(QPen(QColor(150, 150, 250), 20, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(150, 150), QPointF(204, 204));

  QPainterPath play;
  play.moveTo(100, 82);
  play.lineTo(164, 122);
  play.lineTo(100, 162);
  play.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 128, 0));
  p.drawPath(play);
  p.end();
  image.save(path);
}

// A calm, light field (the now-playing labels draw black text straight onto it) with soft waves.
void DrawBackground(const QString& path) {
  constexpr int kWidth = 960;
  constexpr int kHeight = 720;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, kWidth, kHeight);
  sky.setColorAt(0, QColor(236, 240, 255));
  sky.setColorAt(0.55, QColor(200, 208, 250));
  sky.setColorAt(1, QColor(168, 182, 238));
  p.fillRect(image.rect(), sky);

  for (int band = 0; band < 5; ++band) {
    QPainterPath wave;
    const double base = 360 + band * 70;
    const double amplitude = 34 - band * 4;
    const double phase = band * 0.9;
    wave.moveTo(0, kHeight);
    for (int x = 0; x <= kWidth; x += 8)
      wave.lineTo(x, base + amplitude * std::sin(x / 150.0 + phase));
    wave.lineTo(kWidth, kHeight);
    wave.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawPath(wave);
    p.setPen(QPen(QColor(255, 255, 255, 140), 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath crest;
    crest.moveTo(0, base + amplitude * std::sin(phase));
    for (int x = 8; x <= kWidth; x += 8)
      crest.lineTo(x, base + amplitude * std::sin(x / 150.0 + phase));
    p.drawPath(crest);
  }

  QRadialGradient halo(QPointF(kWidth * 0.78, kHeight * 0.22), 320);
  halo.setColorAt(0, QColor(255, 255, 255, 110));
  halo.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(halo);
  p.drawRect(image.rect());
  p.end();
  image.save(path);
}
}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  DrawIcon(folder + QStringLiteral("/icons/quarveline.png"));
  DrawBackground(folder + QStringLiteral("/images/background.png"));
  std::puts("written");
  return 0;
}
