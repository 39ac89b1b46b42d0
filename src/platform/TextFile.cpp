#include "platform/TextFile.h"

#include <QFile>
#include <QSaveFile>

std::optional<QStringList> ReadTextLines(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QString text = QString::fromLocal8Bit(file.readAll());
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines.append(text.mid(start, i - start));
      if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
      start = i + 1;
    }
  }
  if (start < n) lines.append(text.mid(start));
  return lines;
}

bool WriteTextLines(const QString& path, const QStringList& lines, bool atomic) {
  QByteArray bytes;
  for (const QString& line : lines) {
    bytes += line.toLocal8Bit();
    bytes += "\r\n";
  }
  if (atomic) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // Qt 6.4's commit() misses a failing final flush (full disk) and renames a cut-off file
    // over the old one, so flush here where the failure can still cancel.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
      file.cancelWriting();
      return false;
    }
    return file.commit();
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const bool ok = file.write(bytes) == bytes.size();
  return file.flush() && ok;
}
