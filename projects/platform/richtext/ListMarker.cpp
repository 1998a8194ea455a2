#include "platform/richtext/ListMarker.h"

#include <QTextBlock>
#include <QTextList>

namespace bn::richtext
{

QString listMarker(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list) return QString();
    switch (list->format().style()) {
    // Qt gives bullets no item text of their own.
    case QTextListFormat::ListDisc:
        return QString(QChar(0x2022));
    case QTextListFormat::ListCircle:
        return QString(QChar(0x25E6));
    case QTextListFormat::ListSquare:
        return QString(QChar(0x25AA));
    default:
        return list->itemText(block);
    }
}

} // namespace bn::richtext
