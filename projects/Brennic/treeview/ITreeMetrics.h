// How the tree measures text. The screen implementation measures with the fonts the painter draws
// with; tests use a fixed-pitch fake, which gives exact layouts.
#pragma once
#include "Brennic/core/TaskFont.h"

#include <string_view>

class ITreeMetrics
{
  public:
    virtual ~ITreeMetrics() = default;
    // Width in pixels of `text` drawn on one line in `font` (null: the font of a topic without one).
    virtual LONG TextWidth(const TaskFont* font, std::u16string_view text) = 0;
    // Height of one line of text in `font`: its ascent plus its descent.
    virtual LONG LineHeight(const TaskFont* font) = 0;
    // TextWidth of `text` when it is the sum of its characters' widths, so that no start of the text
    // is wider than the whole; -1 when the text is measured as a whole (its shapes depend on their
    // neighbours) and a start may be wider.
    virtual LONG AdditiveTextWidth(const TaskFont* font, std::u16string_view text)
    {
        (void)font;
        (void)text;
        return -1;
    }
};
