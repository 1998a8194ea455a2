// Writes a QTextDocument as RTF that office suites open: fonts, colours, character and paragraph
// formats, tabs, line breaks, hyperlink fields, pictures, tables and lists. Text outside ASCII goes
// out as \uN escapes, so the output is plain 7-bit ASCII whatever the text.
#pragma once
#include <QByteArray>

class QTextDocument;

namespace bn::richtext {

QByteArray writeRtf(const QTextDocument& document);

} // namespace bn::richtext
