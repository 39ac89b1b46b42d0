#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The program's one text-file reader: lines end at CR LF, a lone CR or a lone LF; a line end at
// the very end of the file does not start another line. Bytes are decoded in the locale's
// encoding. Returns nullopt when the file cannot be opened.
std::optional<QStringList> ReadTextLines(const QString& path);

// Writes each line followed by CR LF, in the locale's encoding. With atomic, the content goes to
// a temporary file in the same folder that is renamed over the old one only once it is complete.
bool WriteTextLines(const QString& path, const QStringList& lines, bool atomic);
