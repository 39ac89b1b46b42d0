/*
 * Converts between absolute paths and file URLs byte by byte, so that names which are not valid
 * UTF-8 survive the trip both ways. FileUrlPath checks the form of the URL and leaves the decoding
 * to PercentDecoded; FileUrlFor does the reverse.
 */
#include "platform/FileUrl.h"

#include "platform/FileNames.h"

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsUnreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}
}  // namespace

std::optional<QString> FileUrlPath(const QString& url) {
  static const QLatin1String prefix("file://");
  if (!url.startsWith(prefix, Qt::CaseInsensitive)) return std::nullopt;
  const qsizetype slash = url.indexOf(QLatin1Char('/'), prefix.size());
  if (slash < 0) return std::nullopt;
  const QString host = url.mid(prefix.size(), slash - prefix.size());
  if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
    return std::nullopt;  // another host would need a protocol of its own
  // Checked before decoding: a "?" or "#" that belongs to the name arrives as "%3F" or "%23" and
  // passes.
  if (url.indexOf(QLatin1Char('?'), slash) >= 0 || url.indexOf(QLatin1Char('#'), slash) >= 0)
    return std::nullopt;
  return PercentDecoded(url.mid(slash));
}

std::optional<QString> PercentDecoded(const QString& text) {
  const QByteArray encoded = FileNameBytes(text);
  QByteArray path;
  path.reserve(encoded.size());
  for (qsizetype i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    const bool escape = c == '%' && i + 2 < encoded.size();
    const int high = escape ? HexValue(encoded[i + 1]) : -1;
    const int low = escape ? HexValue(encoded[i + 2]) : -1;
    // Only the "%" is taken over, and the characters after it are looked at again, so "%%41" gives
    // "%A".
    if (high < 0 || low < 0) {
      path += c;
      continue;
    }
    path += static_cast<char>(high * 16 + low);
    // Together with the loop's own step this passes all three characters of the escape.
    i += 2;
  }
  // Decoding a NUL would cut the path short where the engine reads it; it is refused instead.
  if (path.contains('\0')) return std::nullopt;
  return FileNameText(path);
}

QString FileUrlFor(const QString& absolutePath) {
  static const char digits[] = "0123456789ABCDEF";
  QString url = QStringLiteral("file://");
  for (const char c : FileNameBytes(absolutePath)) {
    if (IsUnreserved(c)) {
      url += QLatin1Char(c);
      continue;
    }
    // Where char is signed, the byte 0xE9 would be negative and index outside `digits`; as
    // unsigned it gives "%E9".
    const auto byte = static_cast<unsigned char>(c);
    url += QLatin1Char('%');
    url += QLatin1Char(digits[byte >> 4]);
    url += QLatin1Char(digits[byte & 0xF]);
  }
  return url;
}

bool HasControlCharacter(const QString& text) {
  for (const QChar c : text)
    if (c.category() == QChar::Other_Control) return true;
  return false;
}
