// Draws the program's artwork: the icon and the built-in background picture of the main window.
// Run once when the artwork changes; the PNGs it writes are kept in this folder.
//   g++ -std=c++20 -fPIC MakeArtwork.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/MakeArtwork
//   QT_QPA_PLATFORM=offscreen /tmp/MakeArtwork .
// The build also runs it as "MakeArtwork --icons FOLDER NAME" for the desktop's icon theme: it
// writes FOLDER/<n>x<n>/apps/NAME.png at each size, each drawn at that size.
#include <QDir>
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
// Drawn on a 256-unit grid and scaled, so that every size is rendered from the shapes, not
// shrunk from a bitmap.
bool DrawIcon(const QString& path, int pixels = 256) {
  constexpr int kSize = 256;
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double scale = static_cast<double>(pixels) / kSize;
  p.scale(scale, scale);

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
  return image.save(path);
}

// A calm, light field (the now-playing labels draw black text straight onto it) with soft waves.
bool DrawBackground(const QString& path) {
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
  return image.save(path);
}

bool DrawThemeIcons(const QString& folder, const QString& name) {
  for (int pixels : {16, 32, 48, 64, 128, 256}) {
    const QString size = QStringLiteral("%1x%1").arg(pixels);
    const QString apps = folder + QLatin1Char('/') + size + QStringLiteral("/apps");
    if (!QDir().mkpath(apps) ||
        !DrawIcon(apps + QLatin1Char('/') + name + QStringLiteral(".png"), pixels))
      return false;
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  bool written = false;
  if (args.value(0) == QLatin1String("--icons")) {
    if (args.size() != 3) {
      std::fputs("usage: MakeArtwork --icons FOLDER NAME\n", stderr);
      return 2;
    }
    written = DrawThemeIcons(args.at(1), args.at(2));
  } else {
    const QString folder = args.value(0, QStringLiteral("."));
    written = DrawIcon(folder + QStringLiteral("/icons/quarveline.png")) &&
              DrawBackground(folder + QStringLiteral("/images/background.png"));
  }
  if (!written) {
    std::fputs("could not write the artwork\n", stderr);
    return 1;
  }
  std::puts("written");
  return 0;
}
