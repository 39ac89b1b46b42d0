#pragma once
#include <QString>
#include <optional>

// The local path a "file://" URL names (scheme in any case): the host empty or "localhost", no
// query or fragment, each "%XX" decoded as a byte (a "%" without two hex digits stays itself), the
// bytes read as a file name (FileNameText). nullopt when the URL is not
// of that form or decodes to a NUL.
std::optional<QString> FileUrlPath(const QString& url);

// The text with each "%XX" decoded as a byte (a "%" without two hex digits stays itself), the
// bytes read as file names are (FileNameText); nullopt when that gives a NUL.
std::optional<QString> PercentDecoded(const QString& text);

// "file://" and the absolute path's bytes (FileNameBytes) with every byte but letters,
// digits, "/" and "-._~" percent-encoded, so that FileUrlPath gives the path back and the URL holds
// no control character.
QString FileUrlFor(const QString& absolutePath);

// True for C0 and C1 control characters and DEL.
bool HasControlCharacter(const QString& text);
