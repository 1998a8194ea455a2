// The markers of a document's list items in document order, as the editor shows them.
#pragma once
#include "platform/richtext/ListMarker.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

namespace bn::test
{

inline QStringList listMarkersOf(const QTextDocument& document)
{
    const bn::richtext::ListMarkers markers(document);
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.textList()) out << markers.marker(block);
    return out;
}

} // namespace bn::test
