#pragma once
#include <QStringList>
#include <functional>

class QObject;
class QWidget;

// Lets `target` take files and folders dragged from a file manager. `drop` gets the local paths
// in the order dragged and says whether it takes them; other URLs are not offered to it.
void AcceptFileDrops(QWidget* target, std::function<bool(const QStringList& paths)> drop);

// What a drop names, read on a worker so that a large or slow folder never holds up the window.
struct DroppedFiles {
  // Dropped files that match the pattern list, and the matching files directly inside dropped
  // folders (in the file list's order), all in drop order; absolute paths.
  QStringList matching;
  // Dropped files that do not match the pattern list.
  QStringList others;
};
// `done` runs on `context`'s thread with the result; never once `context` is gone.
void ReadDroppedFiles(const QStringList& paths, const QString& patterns, QObject* context,
                      std::function<void(const DroppedFiles&)> done);
