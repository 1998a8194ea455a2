// Building a rich-text document piece by piece at its end, as the print preview lays out a map:
// text in a format ("\n" starts a new paragraph), RTF as it stands, and pictures.
#pragma once
#include <QByteArray>
#include <QString>

class QImage;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace bn::richtext {

void appendText(QTextDocument& document, const QString& text, const QTextCharFormat& format);
// False (nothing appended) when the RTF is refused.
bool appendRtf(QTextDocument& document, const QByteArray& rtf);
void appendImage(QTextDocument& document, const QImage& image);
// Gives `to` the pictures of `from` under their names: QTextDocument copies text between documents
// (clone, fragments) but not the images it shows.
void copyPictures(const QTextDocument& from, QTextDocument& to);
// Inserts the whole of `from` at `cursor`, pictures included.
void insertDocument(QTextCursor& cursor, const QTextDocument& from);

} // namespace bn::richtext
