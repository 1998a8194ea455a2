// Drawing the list items' own markers (setOwnMarker), where Qt's layout would have put its own.
#pragma once

class QBrush;
class QPainter;
class QRectF;
class QTextDocument;

namespace bn::richtext
{

class ListMarkers;

// Draws the own markers of the list items that meet `exposed` (document coordinates), numbers in
// the font and colour of the item's block (`text` where it has none), bullets in `text`.
void paintListMarkers(QPainter& painter, const QTextDocument& document, const ListMarkers& markers,
                      const QRectF& exposed, const QBrush& text);

} // namespace bn::richtext
