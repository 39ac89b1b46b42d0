// Applying a skin from the Change Skin window and activating the main window again, with a
// 24-megapixel JPEG and with a small picture, in each display mode: the longest time the
// user-interface thread is held (the handler itself, then every event up to the picture shown:
// background decodes, placement, repaints), measured by a 1 ms heartbeat on that thread. The goal
// is at most 30 ms more for the large picture than for the small one.
//
//   skin_apply_bench [runs]        the stall table (median of the runs, 5 unless given)
//   skin_apply_bench --rss         resident memory after a skin in each mode, each in a process
//                                  of its own
//   skin_apply_bench --shot MODE PICTURE PNG [WIDTH HEIGHT]
//                                  applies PICTURE in MODE (0 None, 1 Stretch, 2 Centre), comes
//                                  back to the main window (resized when asked) and saves the
//                                  screen with ImageMagick's import, to compare builds by eye
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "app/Module1.h"
#include "mainwindow/Form1.h"
#include "platform/Application.h"
#include "platform/BrowserLists.h"
#include "platform/MessageBox.h"
#include "platform/PictureBox.h"
#include "playback/MpvEngine.h"
#include "program/Program.h"

namespace {
const char* const kModeNames[] = {"None", "Stretch", "Centre"};

void WritePicture(const QString& path, int width, int height, QColor from) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, width, height);
  g.setColorAt(0, from);
  g.setColorAt(1, Qt::white);
  p.fillRect(image.rect(), g);
  const int step = std::max(1, width / 60);
  for (int i = 0; i < 600; ++i)
    p.fillRect((i * 97 * step / 10) % width, (i * 61 * step / 10) % height, step, step,
               QColor::fromHsv(i % 360, 200, 220));
  p.end();
  image.save(path, "JPEG", 90);
}

// The longest gap between beats of a 1 ms timer: how long the thread did not get to it.
class Heartbeat {
 public:
  Heartbeat() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
  }
  void Start() {
    clock_.start();
    last_ = 0;
    longest_ = 0;
    timer_.start();
  }
  double StopMs() {
    timer_.stop();
    return static_cast<double>(longest_) / 1e6;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

void Turn(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

class Bench {
 public:
  explicit Bench(const QString& folder) : folder_(folder) {
    services_.engine = &engine_;
    program_ = std::make_unique<Program>(services_, /*runTimers=*/false);
    Form1& form = program_->MainWindow();
    form.Load();
    form.Show();
    Turn(300);
    Form2& skin = program_->ChangeSkinWindow();
    skin.Show();
    skin.Dir1->SetPath(folder_);
    QElapsedTimer wait;
    wait.start();
    while (skin.File1->Pending() && wait.elapsed() < 10000) Turn(5);
    Turn(200);
  }

  Form1& Main() { return program_->MainWindow(); }
  Form2& Skin() { return program_->ChangeSkinWindow(); }

  void SetMode(int mode) { Skin().Combo2->setCurrentIndex(mode); }
  void Select(const QString& name) {
    for (int i = 0; i < Skin().File1->ListCount(); ++i)
      if (Skin().File1->List(i) == name) Skin().File1->SetListIndex(i);
  }

  // Runs `action` from the event loop and lets everything it causes happen.
  double Stall(const std::function<void()>& action) {
    heartbeat_.Start();
    QTimer::singleShot(0, action);
    Turn(5);
    Settle();
    return heartbeat_.StopMs();
  }

  // Until both pictures are decoded and the main window's picture has not changed for 400 ms.
  void Settle() {
    QElapsedTimer all;
    all.start();
    QElapsedTimer still;
    still.start();
    qint64 key = Main().Image1->Picture().cacheKey();
    while (all.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      const qint64 now = Main().Image1->Picture().cacheKey();
      if (now != key || Main().Image1->Decoding() || Skin().Image1->Decoding()) {
        key = now;
        still.restart();
      }
      if (still.elapsed() > 400) return;
    }
  }

  // The state every run starts from: another picture applied in this mode, nothing kept.
  void Reset(int mode) {
    SetMode(mode);
    Select(QStringLiteral("neutral.jpg"));
    Skin().Command1->click();
    Settle();
    Main().Form_Activate();
    Settle();
    PictureBox::ForgetDecodedPictures();
  }

 private:
  QString folder_;
  MpvEngine engine_;
  Form1Services services_;
  std::unique_ptr<Program> program_;
  Heartbeat heartbeat_;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Row {
  double select = 0, apply = 0, reactivate = 0;
};

Row Measure(Bench& bench, int mode, const QString& name, int runs) {
  std::vector<double> select, apply, reactivate;
  for (int i = 0; i < runs; ++i) {
    bench.Reset(mode);
    select.push_back(bench.Stall([&] { bench.Select(name); }));
    apply.push_back(bench.Stall([&] { bench.Skin().Command1->click(); }));
    reactivate.push_back(bench.Stall([&] { bench.Main().Form_Activate(); }));
  }
  return {Median(select), Median(apply), Median(reactivate)};
}

long RssKilobytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

// One skin in one mode: applied, then the main window activated again as when the user comes
// back to it; prints the RSS at each point.
int RssChild(Bench& bench, const QString& name, int mode) {
  bench.SetMode(mode);
  bench.Select(QStringLiteral("neutral.jpg"));
  bench.Skin().Command1->click();
  bench.Settle();
  const long before = RssKilobytes();
  bench.Select(name);
  bench.Skin().Command1->click();
  bench.Settle();
  const long applied = RssKilobytes();
  bench.Main().Form_Activate();
  bench.Settle();
  const long reactivated = RssKilobytes();
  const QImage& shown = bench.Main().Image1->Picture();
  std::printf("%ld %ld %ld %dx%d\n", before, applied, reactivated, shown.width(), shown.height());
  return 0;
}

int Screenshot(Bench& bench, const QStringList& args) {
  const int mode = args[2].toInt();
  bench.SetMode(mode);
  bench.Select(QStringLiteral("neutral.jpg"));
  bench.Skin().Command1->click();
  bench.Settle();
  bench.Select(args[3]);
  bench.Skin().Command1->click();
  bench.Settle();
  QWidget* main = bench.Main().Widget();
  if (args.size() > 6) main->resize(args[5].toInt(), args[6].toInt());
  bench.Settle();
  main->activateWindow();
  main->raise();
  bench.Settle();
  bench.Main().Form_Activate();
  bench.Settle();
  main->raise();
  Turn(500);
  return QProcess::execute(QStringLiteral("import"),
                           {QStringLiteral("-window"), QStringLiteral("root"), args[4]});
}

int RssTable(const QString& self) {
  std::printf(
      "RSS (MB) of a fresh program: before, after applying, after activating again; "
      "and the decoded picture kept for the main window\n");
  for (const int mode : {0, 1, 2}) {
    for (const char* name : {"small.jpg", "photo24.jpg"}) {
      QProcess child;
      child.start(
          self, {QStringLiteral("--rss-child"), QString::fromLatin1(name), QString::number(mode)});
      child.waitForFinished(120000);
      const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
      if (f.size() != 4) {
        std::printf("%-8s %-12s failed\n", kModeNames[mode], name);
        continue;
      }
      std::printf("%-8s %-12s %6.1f %6.1f %6.1f   %s\n", kModeNames[mode], name,
                  f[0].toDouble() / 1024, f[1].toDouble() / 1024, f[2].toDouble() / 1024,
                  f[3].constData());
    }
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetUpApplication(app);
  SetMessageBoxHandler([](const QString&, const QString&) {});
  const QStringList args = app.arguments();

  // The pictures are made once and handed to the child processes; SKIN_BENCH_FOLDER keeps them
  // for runs of several builds.
  QString folder = qEnvironmentVariable("SKIN_BENCH_FOLDER");
  std::unique_ptr<QTemporaryDir> made;
  if (folder.isEmpty()) {
    made = std::make_unique<QTemporaryDir>();
    folder = made->path();
    qputenv("SKIN_BENCH_FOLDER", folder.toLocal8Bit());
  }
  if (!QFile::exists(QDir(folder).filePath(QStringLiteral("photo24.jpg")))) {
    WritePicture(QDir(folder).filePath(QStringLiteral("photo24.jpg")), 6000, 4000, Qt::darkGreen);
    WritePicture(QDir(folder).filePath(QStringLiteral("small.jpg")), 600, 400, Qt::darkGreen);
    WritePicture(QDir(folder).filePath(QStringLiteral("neutral.jpg")), 300, 200, Qt::darkBlue);
  }
  QTemporaryDir home;
  qputenv("QUARVELINE_HOME", home.path().toLocal8Bit());
  QFile(QDir(home.path()).filePath(QStringLiteral("save.vqx"))).open(QIODevice::WriteOnly);

  if (args.size() > 1 && args[1] == QStringLiteral("--rss")) return RssTable(args[0]);
  Bench bench(folder);
  if (args.size() > 4 && args[1] == QStringLiteral("--shot")) return Screenshot(bench, args);
  if (args.size() > 3 && args[1] == QStringLiteral("--rss-child"))
    return RssChild(bench, args[2], args[3].toInt());

  const int runs = args.size() > 1 ? std::max(1, args[1].toInt()) : 5;
  std::printf("Longest hold of the user-interface thread (ms, median of %d runs)\n", runs);
  std::printf("%-8s %-10s %8s %8s %8s\n", "mode", "step", "small", "24 MP", "extra");
  for (const int mode : {0, 1, 2}) {
    const Row small = Measure(bench, mode, QStringLiteral("small.jpg"), runs);
    const Row large = Measure(bench, mode, QStringLiteral("photo24.jpg"), runs);
    auto line = [&](const char* step, double s, double l) {
      std::printf("%-8s %-10s %8.1f %8.1f %8.1f%s\n", kModeNames[mode], step, s, l, l - s,
                  l - s > 30 ? "  over 30 ms" : "");
    };
    line("select", small.select, large.select);
    line("apply", small.apply, large.apply);
    line("activate", small.reactivate, large.reactivate);
  }
  return 0;
}
