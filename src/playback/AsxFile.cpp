#include "playback/AsxFile.h"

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
}  // namespace

bool IsMetafileName(const QString& path) {
  for (const char* suffix : {".asx", ".wmx", ".wvx"})
    if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) return true;
  return false;
}

std::optional<QStringList> ParseAsxReferences(const QByteArray& xml) {
  QXmlStreamReader reader(xml);
  QStringList references;
  bool sawRoot = false;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::DTD:
        return std::nullopt;  // the only way to entity bombs and external entities
      case QXmlStreamReader::StartElement:
        if (!sawRoot) {
          if (!Is(reader.name(), "asx")) return std::nullopt;
          sawRoot = true;
        } else if (Is(reader.name(), "ref")) {
          const QString href = Attribute(reader.attributes(), "href").trimmed();
          if (!href.isEmpty()) references.append(href);
        }
        break;
      case QXmlStreamReader::EntityReference:
        return std::nullopt;  // an entity no declaration defines
      default:
        break;
    }
  }
  if (reader.hasError() || !sawRoot) return std::nullopt;
  return references;
}

std::optional<QStringList> ReadAsxReferences(const QString& path) {
  const std::optional<QByteArray> bytes = ReadStoredFile(path, kLargestMetafile);
  if (!bytes) return std::nullopt;
  return ParseAsxReferences(*bytes);
}
