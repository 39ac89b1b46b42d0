// Lists a folder of 100,000 media files (and 20,000 others) through the browser lists and prints
// how long it takes and how long the user-interface thread stood still meanwhile.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListView>
#include <QListWidget>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/BrowserLists.h"

namespace {
constexpr int kFiles = 120000;
constexpr int kRuns = 7;
const QString kMediaPattern = QStringLiteral(
    "*.avi;*.mp3;*.dat;*.mpg;*.wav;*.mpeg;*.midi;*.mid;*.wm;*.wmp;*.wmx;*.mp1;*.mp2;*.cda;*.wmv");

// Five names in six are media files, in mixed case; the rest are pictures, texts and playlists.
int MakeBigFolder(const QString& path) {
  static const char* const kSuffixes[] = {".mp3", ".WAV", ".avi", ".Mp3", ".mid",
                                          ".jpg", ".txt", ".pla", ".nfo"};
  QDir().mkpath(path);
  int media = 0;
  for (int i = 0; i < kFiles; ++i) {
    const int kind = i % 6 < 5 ? i % 6 : 5 + (i / 6) % 4;
    if (kind < 5) ++media;
    const QString name = QStringLiteral("%1 track %2%3")
                             .arg(i % 3 == 0 ? QStringLiteral("Album") : QStringLiteral("single"))
                             .arg((i * 7919) % kFiles, 6, 10, QLatin1Char('0'))
                             .arg(QLatin1String(kSuffixes[kind]));
    QFile file(QDir(path).filePath(name));
    if (!file.open(QIODevice::WriteOnly)) {
      std::fprintf(stderr, "cannot create %s\n", qPrintable(file.fileName()));
      return -1;
    }
  }
  for (int i = 0; i < 20; ++i) QDir(path).mkdir(QStringLiteral("sub%1").arg(i));
  return media;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Waits, serving events, until the file list has its items (a listing may finish late).
void WaitForItems(FileList& files) {
  QElapsedTimer timeout;
  timeout.start();
  while (files.Pending() && timeout.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Runs `step` kRuns times from the event loop while a 5 ms timer measures the gaps between its
// ticks; returns the durations of the steps and sets the longest gap seen.
std::vector<double> RunUnderTicker(const std::function<double()>& step, double& longestGapMs,
                                   int runs = kRuns) {
  std::vector<double> durations;
  QElapsedTimer clock;
  clock.start();
  qint64 lastTick = clock.nsecsElapsed();
  longestGapMs = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(5);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longestGapMs = std::max(longestGapMs, (now - lastTick) / 1e6);
    lastTick = now;
  });
  QEventLoop loop;
  QTimer driver;
  driver.setInterval(40);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    durations.push_back(step());
    if (static_cast<int>(durations.size()) < runs) return;
    driver.stop();
    loop.quit();
  });
  ticker.start();
  driver.start();
  loop.exec();
  // One last tick to see the gap after the final step.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 20) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return durations;
}

// A negative stall was not measured.
void PrintRuns(const char* what, const std::vector<double>& runs, double longestGapMs) {
  std::printf("%-46s median %7.1f ms   runs:", what, Median(runs));
  for (double r : runs) std::printf(" %.1f", r);
  if (longestGapMs >= 0) std::printf("   longest UI-thread stall %.1f ms", longestGapMs);
  std::printf("\n");
}
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  QTemporaryDir temp;
  const QString big = QDir(temp.path()).filePath(QStringLiteral("big"));
  const QString small = QDir(temp.path()).filePath(QStringLiteral("small"));
  const int media = MakeBigFolder(big);
  if (media < 0) return 1;
  QDir().mkpath(small);
  QFile(QDir(small).filePath(QStringLiteral("one.mp3"))).open(QIODevice::WriteOnly);
  std::printf("folder of %d files (%d media files, 20 sub-folders), file-system cache warm\n",
              kFiles, media);

  // Filling alone: what the list costs once the names are known.
  {
    QStringList names;
    for (int i = 0; i < media; ++i)
      names.append(QStringLiteral("single track %1.mp3").arg(i, 5, 10, QLatin1Char('0')));
    std::vector<double> runs;
    for (int r = 0; r < kRuns; ++r) {
      QListWidget list;
      list.setUniformItemSizes(true);
      list.resize(160, 100);
      list.show();
      QElapsedTimer t;
      t.start();
      list.addItems(names);
      QCoreApplication::processEvents();  // includes the layout and first paint
      runs.push_back(t.nsecsElapsed() / 1e6);
    }
    PrintRuns("fill a list widget (an item per name)", runs, -1);
    runs.clear();
    for (int r = 0; r < kRuns; ++r) {
      QStringListModel model;
      QListView list;
      list.setModel(&model);
      list.setUniformItemSizes(true);
      list.resize(160, 100);
      list.show();
      QElapsedTimer t;
      t.start();
      model.setStringList(names);
      QCoreApplication::processEvents();
      runs.push_back(t.nsecsElapsed() / 1e6);
    }
    PrintRuns("fill a view over a string list", runs, -1);
  }

  FileList files;
  files.SetPattern(kMediaPattern);
  files.resize(160, 100);
  files.show();
  int pendingSeen = 0;
  // Milliseconds from `change` until the file list holds the big folder's items.
  auto timeUntilListed = [&](const std::function<void()>& away,
                             const std::function<void()>& change) {
    away();
    // Leaving and coming back are two user actions: the ticker runs between them.
    WaitForItems(files);
    QElapsedTimer between;
    between.start();
    while (between.elapsed() < 15) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QElapsedTimer t;
    t.start();
    change();
    if (files.Pending()) ++pendingSeen;
    WaitForItems(files);
    const double ms = t.nsecsElapsed() / 1e6;
    if (files.ListCount() != media)
      std::fprintf(stderr, "listed %d of %d\n", files.ListCount(), media);
    return ms;
  };
  {
    double stall = 0;
    const auto runs = RunUnderTicker(
        [&] { return timeUntilListed([&] { files.SetPath(small); }, [&] { files.SetPath(big); }); },
        stall);
    PrintRuns("FileList::SetPath until the items are there", runs, stall);
  }

  // The browser's road: the folder list opens the folder, its Change points the file list at it
  // and selects the first file.
  FolderList folders;
  folders.resize(160, 140);
  folders.show();
  QObject::connect(&folders, &FolderList::Change, [&] {
    files.SetPath(folders.Path());
    if (files.ListCount() >= 1) files.SetListIndex(0);
  });
  {
    double stall = 0;
    const auto runs = RunUnderTicker(
        [&] {
          return timeUntilListed([&] { folders.SetPath(temp.path()); },
                                 [&] { folders.SetPath(big); });
        },
        stall);
    PrintRuns("change folder through FolderList/FileList", runs, stall);
  }
  std::printf("listings that went on in the background: %d of %d\n", pendingSeen, 2 * kRuns);

  // A network folder that answers only after a second: the window must go on.
  constexpr int kSlowRuns = 3;
  SetFolderReadHook([&big](const QString& folder) {
    if (folder == big) QThread::msleep(1000);
  });
  {
    double stall = 0;
    int late = 0;
    const auto runs = RunUnderTicker(
        [&] {
          QElapsedTimer t;
          t.start();
          files.SetPath(big);
          if (files.Pending()) ++late;
          WaitForItems(files);
          return t.nsecsElapsed() / 1e6;
        },
        stall, kSlowRuns);
    PrintRuns("slow folder (read held 1 s): until items there", runs, stall);
    std::printf("listings of the slow folder that finished in the background: %d of %d\n", late,
                kSlowRuns);
  }
  SetFolderReadHook({});
  return 0;
}
