// Rich text as the model keeps it: RTF in a 16-bit string. RTF itself is a byte stream; these
// helpers carry it between the two forms and tell RTF from plain text.
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace bn::richtext {

// True when `data` begins with "{\rtf"; anything else is read as plain text.
bool isRtf(QByteArrayView data);
bool isRtf(const QString& text);

// The RTF bytes of a string: characters up to U+00FF are bytes; anything wider (which RTF
// never holds, but a caller may have put there) is written as a \uN escape so nothing is lost.
QByteArray rtfBytes(const QString& text);
// The string of RTF bytes, one character per byte.
QString rtfString(const QByteArray& rtf);

} // namespace bn::richtext
