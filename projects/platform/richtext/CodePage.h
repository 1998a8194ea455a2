// Windows code pages as RTF names them (\ansicpgN, \cpgN, \fcharsetN), decoded through iconv.
#pragma once
#include <QByteArray>
#include <QString>

namespace bn::richtext {

// The code page of a font's character set (\fcharsetN); 0 when the set names none (default, symbol).
int codePageOfCharset(int charset);

// Decodes `bytes` from Windows code page `codePage`. Bytes that do not form a character become
// U+FFFD; an unknown code page decodes as 1252.
QString decodeCodePage(int codePage, const QByteArray& bytes);

} // namespace bn::richtext
