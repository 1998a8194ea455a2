// Code pages as RTF names them (\ansicpgN, \cpgN, \fcharsetN, \mac), decoded through iconv, or
// through Qt's ICU converters for the few Mac code pages iconv does not know.
#pragma once
#include <QByteArray>
#include <QString>

namespace bn::richtext {

// The code page of a font's character set (\fcharsetN); 0 when the set names none (default, symbol).
int codePageOfCharset(int charset);

// Decodes `bytes` from code page `codePage`. Bytes that do not form a character become U+FFFD; a code
// page this machine cannot decode (Mac Arabic, Hebrew and Thai among them) decodes as 1252.
QString decodeCodePage(int codePage, const QByteArray& bytes);

} // namespace bn::richtext
