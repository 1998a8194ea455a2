// Draws the topic tree control completely, in this order: the window background, the column
// backgrounds, the bands of the drop-target, selected and current rows, the column frames, every
// visible row (cells, tree lines, expand buttons, caption, spelling marks, add-in cells), and last the
// header row over whatever scrolled under it. Only the rows on screen are visited, so a paint costs
// the same at any map size. Painting changes nothing in the control.
#pragma once
#include <QSize>

class CTreeExtendedCtrl;
class QPainter;

class TreePainter
{
  public:
    static void Paint(QPainter& painter, QSize client, CTreeExtendedCtrl& ctrl);
};
