/*
 * Turns drag events on a widget into lists of local paths, and sorts such a list into matching and
 * other files on a worker thread. The two steps are separate: the event filter calls back at once
 * and needs a yes or no, while the reading answers later through a future watcher. The disk is
 * first looked at in the second step, so a drag that hovers over the window costs only the parsing
 * of its URLs.
 */
#include "platform/FileDrop.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/BrowserLists.h"
#include "platform/FileNames.h"
#include "platform/FileUrl.h"
#include "platform/ProgramFolder.h"

namespace {
QStringList LocalPaths(const QMimeData* data) {
  QStringList paths;
  if (!data || !data->hasUrls()) return paths;
  // From the encoded URL: toLocalFile would turn a name's bytes that are no UTF-8 into U+FFFD.
  for (const QUrl& url : data->urls())
    if (const auto path = FileUrlPath(QString::fromLatin1(url.toEncoded()));
        path && !path->isEmpty())
      paths.append(*path);
  return paths;
}

class DropFilter final : public QObject {
 public:
  DropFilter(QObject* parent, std::function<bool(const QStringList&)> drop)
      : QObject(parent), drop_(std::move(drop)) {}

 protected:
  // Returning true keeps the event from the widget's own handlers. A drag without local paths
  // returns false and stays with the widget, but a drop ends here even when it is ignored.
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (LocalPaths(drag->mimeData()).isEmpty()) return false;
        // Copy, whatever the source proposes: after a move the source could delete its files.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = LocalPaths(drop->mimeData());
        if (paths.isEmpty() || !drop_(paths)) {
          drop->ignore();
          return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
      }
      default:
        return false;
    }
  }

 private:
  std::function<bool(const QStringList&)> drop_;
};

// Runs on the worker, so it takes plain values and touches no widget. With "*.mp3", a dropped
// folder holding b.mp3, .c.mp3 and notes.txt adds b.mp3 alone: names that fail inside a folder do
// not go to `others`. Subfolders are not entered, and paths that are neither file nor folder are
// left out.
DroppedFiles Read(const QStringList& paths, const QString& patterns) {
  DroppedFiles files;
  for (const QString& path : paths) {
    const QString absolute = AbsolutePathIn(CurrentFolder(), path);
    const PathKind kind = KindOfPath(absolute);
    if (kind == PathKind::Folder) {
      QStringList names = FolderNames(absolute, ListedKind::Files);
      SortAsListed(names);
      for (const QString& name : names) {
        const QString file = AbsolutePathIn(absolute, name);
        if (!name.startsWith(QLatin1Char('.')) && MatchesPatternList(patterns, name) &&
            IsReadablePath(file))
          files.matching.append(file);
      }
    } else if (kind == PathKind::File) {
      (MatchesPatternList(patterns, NameAfterLastSeparator(absolute)) ? files.matching
                                                                      : files.others)
          .append(absolute);
    }
  }
  return files;
}
}  // namespace

void AcceptFileDrops(QWidget* target, std::function<bool(const QStringList& paths)> drop) {
  // A scrolled list receives its drags on its viewport.
  QWidget* receiver = target;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) receiver = area->viewport();
  target->setAcceptDrops(true);
  receiver->setAcceptDrops(true);
  // The receiver is the filter's parent, so the filter and the callback live as long as the widget
  // they watch.
  receiver->installEventFilter(new DropFilter(receiver, std::move(drop)));
}

void ReadDroppedFiles(const QStringList& paths, const QString& patterns, QObject* context,
                      std::function<void(const DroppedFiles&)> done) {
  // As a child of `context` the watcher dies with it, and its connection too, so `done` is not
  // called afterwards. The read itself still runs to its end.
  auto* watcher = new QFutureWatcher<DroppedFiles>(context);
  QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                   [watcher, done = std::move(done)] {
                     done(watcher->result());
                     watcher->deleteLater();
                   });
  // The future is set after the connection is made, so that even a read that ends at once is
  // reported.
  watcher->setFuture(QtConcurrent::run(Read, paths, patterns));
}
