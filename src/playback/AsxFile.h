#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Windows Media metafiles: ASX XML, also named .wmx and .wvx.

// True for a name ending in .asx, .wmx or .wvx (any case).
bool IsMetafileName(const QString& path);

// The href of every <ref> in document order, trimmed, as written; nullopt when the text is not a
// well-formed ASX document. Document type declarations are refused outright, so no entity is ever
// expanded; <entryref> (a metafile inside a metafile) is not followed.
std::optional<QStringList> ParseAsxReferences(const QByteArray& xml);

// The same for a file: nullopt also when it is not a regular file or is larger than any metafile
// (a wrongly named media file), without reading it.
std::optional<QStringList> ReadAsxReferences(const QString& path);
