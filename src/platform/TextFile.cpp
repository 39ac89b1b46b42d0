#include "platform/TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileNames.h"

namespace {
constexpr QChar kByteOrderMark(0xFEFF);
}  // namespace

std::optional<QByteArray> ReadStoredFile(const QString& path, qint64 maxBytes) {
  if (path.isEmpty() || maxBytes < 0) return std::nullopt;
  // O_NONBLOCK: opening a pipe with no writer (or a device) would otherwise wait forever.
  const int fd =
      ::open(FileNameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  QByteArray bytes;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (ok) {
    // The size may change while reading, so the limit is checked on what is read, not on st_size.
    const qint64 wanted = std::min<qint64>(maxBytes, info.st_size) + 1;
    bytes.resize(static_cast<qsizetype>(std::min<qint64>(wanted, 1 << 16)));
    qsizetype got = 0;
    for (;;) {
      if (got == bytes.size()) {
        if (got > maxBytes) break;
        bytes.resize(
            static_cast<qsizetype>(std::min<qint64>(maxBytes + 1, 2 * static_cast<qint64>(got))));
      }
      const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      got += n;
    }
    bytes.truncate(got);
    if (got > maxBytes) ok = false;
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return bytes;
}

namespace {
// Bytes that are no valid UTF-8 (a Windows-1252 "é" written by the old program) stand in the text
// as the lone surrogates U+DC80..U+DCFF, one per byte, and the writer turns each back into its
// byte: a line that nobody changed is written back exactly as it was read.
constexpr char16_t kEscapedByte = 0xDC00;

bool IsEscapedByte(QChar c) {
  return c.unicode() >= kEscapedByte + 0x80 && c.unicode() <= kEscapedByte + 0xFF;
}

// The length of the valid UTF-8 sequence at `at` (1 to 4), or 0 when there is none.
qsizetype ValidSequenceAt(const unsigned char* p, qsizetype at, qsizetype n, char32_t* codePoint) {
  const unsigned char b = p[at];
  qsizetype length = 0;
  char32_t c = 0;
  char32_t smallest = 0;
  if (b < 0x80) {
    *codePoint = b;
    return 1;
  }
  if ((b & 0xE0) == 0xC0) {
    length = 2, c = b & 0x1Fu, smallest = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    length = 3, c = b & 0x0Fu, smallest = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    length = 4, c = b & 0x07u, smallest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > n) return 0;
  for (qsizetype k = 1; k < length; ++k) {
    if ((p[at + k] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (p[at + k] & 0x3Fu);
  }
  // Overlong forms, encoded surrogates and values past Unicode are no valid UTF-8 either.
  if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  *codePoint = c;
  return length;
}

}  // namespace

QString DecodeKeepingBytes(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n;) {
    char32_t c = 0;
    const qsizetype length = ValidSequenceAt(p, i, n, &c);
    if (length == 0) {
      text += QChar(static_cast<char16_t>(kEscapedByte + p[i]));
      ++i;
      continue;
    }
    if (QChar::requiresSurrogates(c)) {
      text += QChar(QChar::highSurrogate(c));
      text += QChar(QChar::lowSurrogate(c));
    } else {
      text += QChar(static_cast<char16_t>(c));
    }
    i += length;
  }
  return text;
}

QByteArray EncodeKeepingBytes(const QString& text) {
  QByteArray bytes;
  qsizetype run = 0;  // start of the characters not yet encoded
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool pairedLow = i > 0 && text.at(i - 1).isHighSurrogate();
    if (!IsEscapedByte(text.at(i)) || pairedLow) continue;
    bytes += QStringView(text).mid(run, i - run).toUtf8();
    bytes += static_cast<char>(text.at(i).unicode() - kEscapedByte);
    run = i + 1;
  }
  bytes += QStringView(text).mid(run).toUtf8();
  return bytes;
}

QStringList SplitTextLines(const QByteArray& bytes) {
  // Exactly one byte-order mark is dropped, here, so that JoinTextLines can keep a second.
  QString text = DecodeKeepingBytes(bytes);
  if (text.startsWith(kByteOrderMark)) text.remove(0, 1);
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

QByteArray JoinTextLines(const QStringList& lines) {
  QByteArray bytes;
  // A first line that starts with a byte-order mark keeps it behind the one the reader drops.
  if (!lines.isEmpty() && lines.front().startsWith(kByteOrderMark))
    bytes += QString(kByteOrderMark).toUtf8();
  for (const QString& line : lines) {
    bytes += EncodeKeepingBytes(line);
    bytes += "\r\n";
  }
  return bytes;
}

std::optional<QStringList> ReadTextLines(const QString& path, qint64 maxBytes) {
  const std::optional<QByteArray> bytes = ReadStoredFile(path, maxBytes);
  if (!bytes) return std::nullopt;
  return SplitTextLines(*bytes);
}

bool WriteTextLines(const QString& path, const QStringList& lines, bool atomic, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QByteArray bytes = JoinTextLines(lines);
  if (atomic) {
    // The replacement goes where a link leads only when a regular file is there: replacing the
    // device behind a link such as save.vqx -> /dev/zero would, for the superuser, remove it.
    const QByteArray native = FileNameBytes(path);
    struct stat entry {
    }, behind{};
    if (::lstat(native.constData(), &entry) == 0 && S_ISLNK(entry.st_mode) &&
        ::stat(native.constData(), &behind) == 0 && !S_ISREG(behind.st_mode) &&
        ::unlink(native.constData()) != 0)
      return fail(QString::fromLocal8Bit(std::strerror(errno)));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    // Qt 6.4's commit() misses a failing final flush (full disk) and renames a cut-off file
    // over the old one, so flush here where the failure can still cancel.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
      const QString why = file.errorString();
      file.cancelWriting();
      return fail(why);
    }
    return file.commit() || fail(file.errorString());
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(file.errorString());
  const bool ok = file.write(bytes) == bytes.size();
  return (file.flush() && ok) || fail(file.errorString());
}
