#include "platform/richtext/DocumentBuilder.h"

#include "platform/richtext/RtfPicture.h"
#include "platform/richtext/RtfReader.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace bn::richtext {

void appendText(QTextDocument& document, const QString& text, const QTextCharFormat& format)
{
    QTextCursor c(&document);
    c.movePosition(QTextCursor::End);
    QString rest = text;
    rest.remove(QLatin1Char('\r'));
    const QStringList lines = rest.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) c.insertBlock(QTextBlockFormat(), format);
        if (!lines[i].isEmpty()) c.insertText(lines[i], format);
    }
}

bool appendRtf(QTextDocument& document, const QByteArray& rtf)
{
    QTextDocument part;
    if (!readRtf(rtf, part)) return false;
    QTextCursor c(&document);
    c.movePosition(QTextCursor::End);
    insertDocument(c, part);
    return true;
}

void copyPictures(const QTextDocument& from, QTextDocument& to)
{
    for (QTextBlock block = from.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat()) continue;
            const QUrl name(f.toImageFormat().name());
            const QVariant image = from.resource(QTextDocument::ImageResource, name);
            if (image.isValid()) to.addResource(QTextDocument::ImageResource, name, image);
        }
    }
}

void insertDocument(QTextCursor& cursor, const QTextDocument& from)
{
    copyPictures(from, *cursor.document());
    cursor.insertFragment(QTextDocumentFragment(&from));
}

void appendImage(QTextDocument& document, const QImage& image)
{
    if (image.isNull()) return;
    QTextImageFormat f;
    f.setName(addPictureResource(document, image));
    f.setWidth(image.width());
    f.setHeight(image.height());
    QTextCursor c(&document);
    c.movePosition(QTextCursor::End);
    c.insertImage(f);
}

} // namespace bn::richtext
