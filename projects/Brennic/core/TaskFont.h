// The font of a topic: the LOGFONT members the model keeps. The colours and the alpha are fields of
// the topic itself.
#pragma once
#include "platform/com/Types.h"

#include <string>

struct TaskFont {
    static constexpr size_t MaxFaceLength = 31;  // LOGFONT's face field: 31 characters and a NUL
    static constexpr LONG Normal = 400;
    static constexpr LONG Bold = 700;

    std::u16string faceName;
    LONG height = 0;   // negative: the character height in pixels
    LONG weight = Normal;
    BYTE italic = 0;
    BYTE underline = 0;
    BYTE strikeOut = 0;

    bool operator==(const TaskFont&) const = default;
};
