#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Windows Media metafiles: ASX XML, also named .wmx and .wvx.

// True for a name ending in .asx, .wmx or .wvx (any case).
bool IsMetafileName(const QString& path);

// One thing a metafile plays, in document order.
struct AsxItem {
  enum class Kind {
    Entry,     // <entry>: its refs are alternatives, tried in order until one opens
    EntryRef,  // <entryref href>: another metafile whose entries play in its place
  };
  Kind kind = Kind::Entry;
  QStringList refs;  // an entry's <ref href>s, trimmed, as written (escapes decoded)
  QString href;      // an entryref's href
  QString base;      // the <base href> in effect: the entry's own, else the document's
  bool operator==(const AsxItem&) const = default;
};

struct AsxDocument {
  QList<AsxItem> items;
};

// The items of an ASX document. The reader takes files as real players write them: element
// names in any case (also where a start and end tag differ), an "&" that starts no reference,
// Windows-1252 without a declaration, UTF-16 with a byte-order mark. It still refuses document
// type declarations (so no entity is ever defined or expanded), references to undefined entities
// and anything that is no ASX document; nullopt then, with the reason in `whyNot`. A <ref>
// outside any entry is an entry of its own.
std::optional<AsxDocument> ParseAsx(const QByteArray& bytes, QString* whyNot = nullptr);

// The same for a file: nullopt also when it is not a regular file or is larger than any metafile
// (a wrongly named media file), without reading it.
std::optional<AsxDocument> ReadAsx(const QString& path, QString* whyNot = nullptr);
