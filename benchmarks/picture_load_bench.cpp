// Loading a skin picture on the user-interface thread: a 12-megapixel JPEG into a picture box of
// the main window's size, decoded at the size shown, against a full decode of the same file.
// The goal is that a skin change stays well below the 100 ms tick.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "platform/PictureBox.h"

namespace {
std::unique_ptr<QTemporaryDir> g_folder;
QString g_jpeg;

void WritePhoto() {
  g_folder = std::make_unique<QTemporaryDir>();
  QImage image(4000, 3000, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, 4000, 3000);
  g.setColorAt(0, Qt::darkBlue);
  g.setColorAt(1, Qt::yellow);
  p.fillRect(image.rect(), g);
  for (int i = 0; i < 400; ++i)
    p.fillRect((i * 97) % 3900, (i * 61) % 2900, 100, 100, QColor::fromHsv(i % 360, 200, 220));
  p.end();
  g_jpeg = g_folder->filePath(QStringLiteral("photo.jpg"));
  image.save(g_jpeg, "JPEG", 90);
}

void BM_LoadIntoMainWindowBox(benchmark::State& state) {
  QWidget parent;
  for (auto _ : state) {
    PictureBox box(&parent);
    box.Move(0, 0, 8900, 6645);  // the Stretch size of the main window at its minimum
    benchmark::DoNotOptimize(box.LoadPicture(g_jpeg));
  }
}
BENCHMARK(BM_LoadIntoMainWindowBox)->Unit(benchmark::kMillisecond);

void BM_FullDecode(benchmark::State& state) {
  for (auto _ : state) {
    QImageReader reader(g_jpeg);
    QImage image = reader.read();
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_FullDecode)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  WritePhoto();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_folder.reset();
  return 0;
}
