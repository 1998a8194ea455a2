#include "Brennic/notes/DrawPainting.h"

#include "Brennic/notes/CDrawObj.h"

#include <QPainter>
#include <algorithm>

QPen OutlinePen(const DrawPen& pen, bool on, double length)
{
    if (!on) return Qt::NoPen;
    // A pen of width 0 draws one pixel wide, as the original platform's did.
    const LONG width = std::max<LONG>(1, pen.width.x);
    QPen result(ColorrefToQColor(pen.colour), width);
    result.setJoinStyle(Qt::MiterJoin);
    result.setCapStyle(Qt::FlatCap);
    // Dashes are a few pen widths long.
    if (length / double(width) > MaxOutlineDashes) return pen.style == 5 ? Qt::NoPen : result;
    switch (pen.style) {
    case 1: result.setStyle(Qt::DashLine); break;
    case 2: result.setStyle(Qt::DotLine); break;
    case 3: result.setStyle(Qt::DashDotLine); break;
    case 4: result.setStyle(Qt::DashDotDotLine); break;
    case 5: return Qt::NoPen;
    default: break;
    }
    return result;
}

QBrush FillBrush(const DrawBrush& brush, bool on)
{
    if (!on || brush.style == 1) return Qt::NoBrush;  // style 1: the hollow brush
    if (brush.style == 2) {
        static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                     Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        const LONG hatch = brush.hatch >= 0 && brush.hatch < 6 ? brush.hatch : 0;
        return QBrush(ColorrefToQColor(brush.colour), hatches[hatch]);
    }
    return QBrush(ColorrefToQColor(brush.colour));
}

void InvertRect(QPainter& dc, const QRect& rect)
{
    dc.save();
    dc.setCompositionMode(QPainter::CompositionMode_Difference);
    dc.fillRect(rect, Qt::white);
    dc.restore();
}
