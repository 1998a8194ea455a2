// One font level of the settings: how a topic of one tree depth looks (levels 0 to 3), or the
// default font of notes (level 4).
#pragma once
#include "Brennic/core/Colorref.h"

#include <string>

struct FontLevel {
    std::u16string FontName;
    LONG FontSize = 0;             // character height in points, stored negative (-16)
    LONG FontAlpha = 255;          // opacity given to a topic of this level
    COLORREF FontBackground = 0xFFFFFF;
    COLORREF FontForeground = 0;
    VARIANT_BOOL FontBold = VARIANT_FALSE;
    VARIANT_BOOL FontItalic = VARIANT_FALSE;
    std::u16string TopicName;      // default caption of a new topic of this level

    bool operator==(const FontLevel&) const = default;
};
