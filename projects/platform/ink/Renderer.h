// Drawing ink with a QPainter. Ink units reach the device through a transform (usually a scale of
// 1/26.5 and a scroll offset); pen sizes follow the transform's scale, so ink drawn at half size
// has half as wide a pen.
#pragma once
#include "platform/ink/Ink.h"

#include <QColor>
#include <QTransform>

class QPainter;

namespace bn::ink
{

// Ink units to device pixels at 100%: divide by 26.5, then subtract the scroll offset (pixels).
QTransform inkToPixelTransform(QPointF scrollOffset = {});

// The colour a stroke is drawn in: its colour with the transparency as alpha.
QColor strokeColor(const DrawingAttributes& attributes);

void drawStroke(QPainter& painter, const Stroke& stroke, const QTransform& inkToDevice);
void drawInk(QPainter& painter, const Ink& ink, const QTransform& inkToDevice);

} // namespace bn::ink
