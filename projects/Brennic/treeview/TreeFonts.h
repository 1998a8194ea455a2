// The Qt fonts of the tree: a topic's font from its LOGFONT members, and the fixed header and drag
// label fonts. Measuring and painting both take their fonts from here, so they agree.
#pragma once
#include "Brennic/core/TaskFont.h"

#include <QFont>

// The font of `font`; a topic without a font gets the program's default topic font.
QFont ToQFont(const TaskFont* font);
// The column headers' font: 16 pixels high, 6 wide, default weight and face.
QFont HeaderFont();
// The drag label's font: 14 pixels high, 5 wide, default weight and face.
QFont DragLabelFont();
