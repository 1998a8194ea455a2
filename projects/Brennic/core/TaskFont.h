// The font of a topic: the LOGFONT members the model keeps. The colours and the alpha are fields of
// the topic itself.
#pragma once
#include "Brennic/core/FaceName.h"
#include "platform/com/Types.h"

#include <string>
#include <string_view>

struct TaskFont {
    static constexpr size_t MaxFaceLength = 31;  // LOGFONT's face field: 31 characters and a NUL
    static constexpr LONG Normal = 400;
    static constexpr LONG Bold = 700;

    FaceName faceName;
    LONG height = 0;   // negative: the character height in pixels
    LONG weight = Normal;
    BYTE italic = 0;
    BYTE underline = 0;
    BYTE strikeOut = 0;

    bool operator==(const TaskFont&) const = default;
};

// Sizes in points and LOGFONT heights at `dpi` dots per inch, rounded as the platform's MulDiv does.
// The size a height shows as in font boxes: |height * 72 / dpi|.
LONG TaskFontPoints(LONG height, LONG dpi);
// The height of a size: -|points * dpi / 72|, the character height in pixels.
LONG TaskFontHeight(LONG points, LONG dpi);
// `face` cut to what a LOGFONT's face field holds, never inside a surrogate pair.
std::u16string TaskFontFace(std::u16string_view face);
