/*
 * Keeps a rich-text document to the resources it already holds. loadResource answers every request
 * with empty data, so a name the document has no resource for loads as nothing.
 * dropOutsidePictures then removes the image fragments left without an image.
 */
#include "platform/richtext/InsideTextDocument.h"

#include "platform/richtext/RtfPicture.h"

#include <QByteArray>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

#include <vector>

namespace bn::richtext {

QVariant noOutsideResource()
{
    // Valid and empty: QTextDocument goes on to no file of its own.
    return QVariant(QByteArray());
}

QVariant InsideTextDocument::loadResource(int, const QUrl&)
{
    return noOutsideResource();
}

void dropOutsidePictures(QTextDocument& document)
{
    // Fragments are only collected while walking the blocks, so that no text is removed while the
    // block iterators are still in use.
    std::vector<std::pair<int, int>> outside; // position and length of each fragment
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !f.charFormat().isImageFormat()) continue;
            const QTextImageFormat format = f.charFormat().toImageFormat();
            const QVariant held = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
            // A picture stays if the document holds a QImage or QPixmap under its name, or if its
            // format carries encoded picture bytes.
            if (held.typeId() != QMetaType::QImage && held.typeId() != QMetaType::QPixmap &&
                format.property(EncodedPictureProperty).toByteArray().isEmpty())
                outside.emplace_back(f.position(), f.length());
        }
    // Removal goes from the last fragment to the first, so the positions collected earlier stay
    // correct while later text is taken out.
    for (auto it = outside.rbegin(); it != outside.rend(); ++it) {
        QTextCursor cursor(&document);
        cursor.setPosition(it->first);
        cursor.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

} // namespace bn::richtext
