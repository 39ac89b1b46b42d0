#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The bytes of a stored file, or nullopt when it cannot be opened, is no regular file after its
// links are followed (a device, a pipe, a folder), or holds more than maxBytes. The open never
// waits and the read stops one byte past maxBytes, so a special or runaway file cannot block the
// caller or fill its memory. The path is a file-system path, never a Qt resource.
std::optional<QByteArray> ReadStoredFile(const QString& path, qint64 maxBytes);

// The program's one line-end rule: lines end at CR LF, a lone CR or a lone LF; a line end at the
// very end does not start another line. Bytes are decoded as UTF-8 (Qt's local 8-bit encoding on
// Linux); each byte that is no valid UTF-8 becomes the lone surrogate U+DC00 + byte, which
// JoinTextLines writes back as that byte. One byte-order mark at the very start is no part of the
// first line.
QStringList SplitTextLines(const QByteArray& bytes);
// Each line in UTF-8, its stand-ins for undecodable bytes as those bytes, followed by CR LF; a
// byte-order mark goes before a first line that starts with one, so that SplitTextLines gives the
// lines back.
QByteArray JoinTextLines(const QStringList& lines);

// The text of bytes and its way back, as the two above use them: UTF-8, each byte that is no valid
// UTF-8 standing in the text as U+DC00 + byte.
QString DecodeKeepingBytes(const QByteArray& bytes);
QByteArray EncodeKeepingBytes(const QString& text);

// ReadStoredFile, then SplitTextLines.
std::optional<QStringList> ReadTextLines(const QString& path, qint64 maxBytes);

// Writes JoinTextLines of the lines. With atomic, the content goes to
// a temporary file in the same folder that is renamed over the old one only once it is complete.
// On failure `error`, when given, says why ("Permission denied", "No space left on device").
bool WriteTextLines(const QString& path, const QStringList& lines, bool atomic,
                    QString* error = nullptr);
