#include "playback/AsxFile.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include "platform/TextFile.h"

namespace {
// A metafile lists a handful of entries; even a long one is a few kilobytes.
constexpr qint64 kLargestMetafile = 1024 * 1024;

bool Is(QStringView name, const char* expected) {
  return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// ASX element and attribute names are case-insensitive.
QString Attribute(const QXmlStreamAttributes& attributes, const char* name) {
  for (const QXmlStreamAttribute& a : attributes)
    if (Is(a.name(), name)) return a.value().toString();
  return {};
}

// Windows-1252 where it differs from Latin-1; 0 where it defines nothing (kept as Latin-1).
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString FromWindows1252(QByteArrayView bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    const char16_t mapped = byte >= 0x80 && byte < 0xA0 ? kWindows1252[byte - 0x80] : 0;
    text += QChar(mapped ? mapped : char16_t{byte});
  }
  return text;
}

std::optional<QString> Strictly(QStringDecoder::Encoding encoding, QByteArrayView bytes) {
  QStringDecoder decoder(encoding);
  QString text = decoder(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

// The encoding named by an XML declaration at the start, lower case; "" when there is none.
QString DeclaredEncoding(const QByteArray& bytes) {
  static const QRegularExpression declaration(
      QStringLiteral("^\\s*<\\?xml[^>]*?\\sencoding\\s*=\\s*[\"']([A-Za-z0-9._\\-]+)[\"']"));
  const auto match = declaration.match(QString::fromLatin1(bytes.left(200)));
  return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// The document's text. Files written by hand or by old tools often say nothing of their
// encoding and are no UTF-8: those are Windows-1252, as their authors' systems wrote them.
std::optional<QString> DocumentText(const QByteArray& bytes, QString* whyNot) {
  const QByteArrayView all(bytes);
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    auto text = Strictly(QStringDecoder::Utf8, all.sliced(3));
    if (!text) *whyNot = QStringLiteral("not UTF-8 as its byte-order mark says");
    return text;
  }
  for (const auto& [mark, encoding] : {std::pair{"\xFF\xFE", QStringDecoder::Utf16LE},
                                       std::pair{"\xFE\xFF", QStringDecoder::Utf16BE}}) {
    if (!bytes.startsWith(mark)) continue;
    auto text = bytes.size() % 2 ? std::nullopt : Strictly(encoding, all.sliced(2));
    if (!text) *whyNot = QStringLiteral("not UTF-16 as its byte-order mark says");
    return text;
  }
  const QString declared = DeclaredEncoding(bytes);
  if (declared.isEmpty() || declared == QLatin1String("utf-8") ||
      declared == QLatin1String("utf8")) {
    if (auto text = Strictly(QStringDecoder::Utf8, all)) return text;
    return FromWindows1252(all);  // declared UTF-8 and written in the system's code page
  }
  for (const char* western :
       {"windows-1252", "cp1252", "iso-8859-1", "iso8859-1", "latin1", "us-ascii", "ascii"})
    if (declared == QLatin1String(western)) return FromWindows1252(all);
  QStringDecoder decoder(declared.toLatin1().constData());
  if (!decoder.isValid()) {
    *whyNot = QStringLiteral("unknown encoding \"%1\"").arg(declared);
    return std::nullopt;
  }
  QString text = decoder(all);
  if (decoder.hasError()) {
    *whyNot = QStringLiteral("not %1 as it says").arg(declared);
    return std::nullopt;
  }
  return text;
}

bool IsNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':'); }
bool IsNameChar(QChar c) {
  return IsNameStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// True when text[i] == '&' starts a character or entity reference ("&#10;", "&#x41;", "&amp;").
bool StartsReference(const QString& text, qsizetype i) {
  qsizetype j = i + 1;
  const qsizetype n = text.size();
  if (j < n && text[j] == QLatin1Char('#')) {
    ++j;
    const bool hex = j < n && (text[j] == QLatin1Char('x'));
    if (hex) ++j;
    const qsizetype digits = j;
    auto digit = [&](QChar c) {
      const char16_t u = c.unicode();
      return (u >= '0' && u <= '9') || (hex && ((u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')));
    };
    while (j < n && digit(text[j])) ++j;
    return j > digits && j < n && text[j] == QLatin1Char(';');
  }
  if (j >= n || !IsNameStart(text[j])) return false;
  while (j < n && IsNameChar(text[j])) ++j;
  return j < n && text[j] == QLatin1Char(';');
}

// The document as an XML reader takes it: an "&" that starts no reference is escaped, element
// names are in lower case (real files close <Entry> with </ENTRY>), and the XML declaration is
// gone (the text is decoded already). Comments, CDATA and processing instructions pass as they
// are. A document type declaration is refused: it is the only way to define entities.
std::optional<QString> Tidied(const QString& text, QString* whyNot) {
  QString out;
  out.reserve(text.size() + 64);
  const qsizetype n = text.size();
  qsizetype i = 0;
  static const QRegularExpression declaration(QStringLiteral("^\\s*<\\?xml\\s[^>]*\\?>"));
  if (const auto match = declaration.match(text); match.hasMatch()) i = match.capturedEnd();
  auto copyThrough = [&](const char* end) {
    const qsizetype at = text.indexOf(QLatin1String(end), i);
    const qsizetype stop = at < 0 ? n : at + qsizetype(qstrlen(end));
    out += QStringView(text).sliced(i, stop - i);
    i = stop;
  };
  auto copyCharacter = [&] {
    if (text[i] == QLatin1Char('&') && !StartsReference(text, i))
      out += QLatin1String("&amp;");
    else
      out += text[i];
    ++i;
  };
  while (i < n) {
    if (text[i] != QLatin1Char('<')) {
      copyCharacter();
      continue;
    }
    const QStringView rest = QStringView(text).sliced(i);
    if (rest.startsWith(QLatin1String("<!--"))) {
      copyThrough("-->");
    } else if (rest.startsWith(QLatin1String("<![CDATA["))) {
      copyThrough("]]>");
    } else if (rest.startsWith(QLatin1String("<?"))) {
      copyThrough("?>");
    } else if (rest.startsWith(QLatin1String("<!"))) {
      *whyNot = QStringLiteral("a document type declaration");
      return std::nullopt;
    } else if (rest.size() < 2 || !(IsNameStart(rest[1]) || rest[1] == QLatin1Char('/'))) {
      out += QLatin1String("&lt;");  // a "<" in a title, not a tag
      ++i;
    } else {
      // A start or end tag: its name in lower case, then its attributes up to the ">".
      out += QLatin1Char('<');
      ++i;
      if (i < n && text[i] == QLatin1Char('/')) out += text[i++];
      while (i < n && IsNameChar(text[i])) out += text[i++].toLower();
      QChar quote;
      while (i < n && (!quote.isNull() || text[i] != QLatin1Char('>'))) {
        if (quote.isNull() && text[i] == QLatin1Char('<')) break;  // malformed: the reader says so
        if (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\'')) {
          if (quote.isNull())
            quote = text[i];
          else if (quote == text[i])
            quote = QChar();
        }
        copyCharacter();
      }
    }
  }
  return out;
}

std::optional<AsxDocument> Refuse(QString* whyNot, const QString& reason) {
  if (whyNot) *whyNot = reason;
  return std::nullopt;
}
}  // namespace

bool IsMetafileName(const QString& path) {
  for (const char* suffix : {".asx", ".wmx", ".wvx"})
    if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) return true;
  return false;
}

std::optional<AsxDocument> ParseAsx(const QByteArray& bytes, QString* whyNot) {
  QString reason;
  const std::optional<QString> text = DocumentText(bytes, &reason);
  if (!text) return Refuse(whyNot, reason);
  if (text->trimmed().isEmpty()) return Refuse(whyNot, QStringLiteral("the file is empty"));
  const std::optional<QString> tidied = Tidied(*text, &reason);
  if (!tidied) return Refuse(whyNot, reason);

  QXmlStreamReader reader(*tidied);
  AsxDocument document;
  QString documentBase;
  std::optional<AsxItem> entry;  // the <entry> open now
  bool sawRoot = false;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::DTD:
        return Refuse(whyNot, QStringLiteral("a document type declaration"));
      case QXmlStreamReader::EntityReference:
        return Refuse(
            whyNot,
            QStringLiteral("a reference to the undefined entity \"%1\"").arg(reader.name()));
      case QXmlStreamReader::StartElement: {
        const QStringView name = reader.name();
        const QString href = Attribute(reader.attributes(), "href").trimmed();
        if (!sawRoot) {
          if (!Is(name, "asx"))
            return Refuse(whyNot, QStringLiteral("no ASX document: its root is <%1>").arg(name));
          sawRoot = true;
        } else if (Is(name, "entry")) {
          entry = AsxItem{};
        } else if (Is(name, "ref")) {
          if (href.isEmpty()) break;
          if (entry) {
            entry->refs.append(href);
          } else {
            AsxItem lone;
            lone.refs = QStringList{href};
            document.items.append(lone);
          }
        } else if (Is(name, "entryref")) {
          if (href.isEmpty()) break;
          AsxItem item;
          item.kind = AsxItem::Kind::EntryRef;
          item.href = href;
          document.items.append(item);
        } else if (Is(name, "base")) {
          (entry ? entry->base : documentBase) = href;
        }
        break;
      }
      case QXmlStreamReader::EndElement:
        if (Is(reader.name(), "entry") && entry) {
          document.items.append(*entry);
          entry.reset();
        }
        break;
      default:
        break;
    }
  }
  if (reader.hasError())
    return Refuse(whyNot, QStringLiteral("not well-formed at line %1: %2")
                              .arg(reader.lineNumber())
                              .arg(reader.errorString()));
  if (!sawRoot) return Refuse(whyNot, QStringLiteral("no ASX document: it is empty"));
  for (AsxItem& item : document.items)
    if (item.base.isEmpty()) item.base = documentBase;
  return document;
}

std::optional<AsxDocument> ReadAsx(const QString& path, QString* whyNot) {
  const std::optional<QByteArray> bytes = ReadStoredFile(path, kLargestMetafile);
  if (!bytes)
    return Refuse(whyNot, QStringLiteral("cannot be read, is no regular file or is over %1 bytes")
                              .arg(kLargestMetafile));
  return ParseAsx(*bytes, whyNot);
}
