/*
 * Gathers range replacements and builds the edited text in one pass, copying the original between
 * edits taken in order of their start.
 */
#include "Addapters/mmcommon/TextEdits.h"

#include <algorithm>

void TextEdits::replace(size_t begin, size_t end, std::u16string text)
{
    m_edits.push_back(Edit{begin, end, std::move(text)});
}

std::u16string TextEdits::applyTo(std::u16string_view text) const
{
    std::vector<const Edit*> order;
    for (const Edit& edit : m_edits)
        order.push_back(&edit);
    std::stable_sort(order.begin(), order.end(), [](const Edit* a, const Edit* b) { return a->begin < b->begin; });

    std::u16string out;
    out.reserve(text.size());
    size_t copied = 0;
    for (const Edit* edit : order) {
        // Clamping keeps every substr inside the text: in "abc" an edit for 5..9 starts and ends
        // at 3, so its text is simply appended at the end.
        const size_t begin = std::clamp(edit->begin, copied, text.size());
        out.append(text.substr(copied, begin - copied));
        out += edit->text;
        copied = std::clamp(edit->end, begin, text.size());
    }
    out.append(text.substr(copied));
    return out;
}
