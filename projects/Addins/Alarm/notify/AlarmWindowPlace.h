// Where the pop-ups stand: a column at the bottom right of the screen's free area, slot 0 at the
// bottom, each further slot one pop-up higher. Slots that would leave the top of the area start
// a new column to the left.
#pragma once
#include "platform/com/Types.h"

#include <QPoint>
#include <QRect>

class AlarmWindowPlace
{
  public:
    static constexpr int Width = 328;
    static constexpr int Height = 95;

    // The top-left corner of slot `slot` (from 0) in `area`.
    static QPoint Of(const QRect& area, int slot);
    // The free area of the primary screen, recomputed at every call: panels come and go.
    static QRect ScreenArea();
    // The window opacity (0-255) of a Transparency setting; never fully see-through, so a pop-up
    // always shows where it takes clicks.
    static int Opacity(DWORD transparency);
};
