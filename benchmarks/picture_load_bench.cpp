// Loading a skin picture on the user-interface thread: a 12-megapixel JPEG into a picture box of
// the main window's size, decoded at the size shown, against a full decode of the same file.
// The goal is that a skin change stays well below the 100 ms tick.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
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

// A skin applied or re-activated: what LoadPicture holds the user-interface thread for, with a
// 24-megapixel JPEG (first time, and again for the same file as each activation does) and with a
// small picture. The background decode is waited for outside the timing.
QString g_photo24;
QString g_small;

void WriteSkins() {
  QImage image(6000, 4000, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, 6000, 4000);
  g.setColorAt(0, Qt::darkGreen);
  g.setColorAt(1, Qt::white);
  p.fillRect(image.rect(), g);
  for (int i = 0; i < 600; ++i)
    p.fillRect((i * 97) % 5900, (i * 61) % 3900, 100, 100, QColor::fromHsv(i % 360, 200, 220));
  p.end();
  g_photo24 = g_folder->filePath(QStringLiteral("photo24.jpg"));
  image.save(g_photo24, "JPEG", 90);
  g_small = g_folder->filePath(QStringLiteral("small.jpg"));
  image.scaled(600, 400).save(g_small, "JPEG", 90);
}

void SkinStall(benchmark::State& state, const QString& path, bool again) {
  QWidget parent;
  for (auto _ : state) {
    state.PauseTiming();
    if (!again) PictureBox::ForgetDecodedPictures();
    auto box = std::make_unique<PictureBox>(&parent);
    box->Move(0, 0, 8790, 6675);  // the main window's inner size
    state.ResumeTiming();
    benchmark::DoNotOptimize(box->LoadPicture(path));
    state.PauseTiming();
    while (box->Decoding()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    state.ResumeTiming();
  }
}
void BM_SkinStall_24MP_Apply(benchmark::State& state) { SkinStall(state, g_photo24, false); }
void BM_SkinStall_24MP_Reactivate(benchmark::State& state) { SkinStall(state, g_photo24, true); }
void BM_SkinStall_Small_Apply(benchmark::State& state) { SkinStall(state, g_small, false); }
BENCHMARK(BM_SkinStall_24MP_Apply)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SkinStall_24MP_Reactivate)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SkinStall_Small_Apply)->Unit(benchmark::kMillisecond)->Iterations(10);
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  WritePhoto();
  WriteSkins();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_folder.reset();
  return 0;
}
