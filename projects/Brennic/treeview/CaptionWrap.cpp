#include "Brennic/treeview/CaptionWrap.h"

#include "common/ShownText.h"

#include <algorithm>

namespace
{

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// The longest start of `word` that fits into `width` together with the ellipsis (none fits: 0).
size_t FitWithEllipsis(ITreeMetrics& metrics, const TaskFont* font, std::u16string_view word, LONG width)
{
    size_t low = 0, high = word.size();
    std::u16string probe;
    while (low < high) {
        const size_t mid = (low + high + 1) / 2;
        probe.assign(word.substr(0, mid));
        probe.append(kCaptionEllipsis);
        if (metrics.TextWidth(font, probe) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// The lines of one paragraph [begin, end) of `text`, which holds no line feed.
void WrapParagraph(ITreeMetrics& metrics, const TaskFont* font, std::u16string_view text, size_t begin, size_t end,
                   LONG width, std::vector<CaptionLine>& lines)
{
    size_t lineStart = begin;
    for (;;) {
        size_t shownEnd = lineStart; // end of the characters shown so far, blanks at the end excluded
        size_t next = lineStart;     // where the scan goes on after them
        bool placedWord = false;
        bool wrapped = false;
        for (size_t i = lineStart; i < end;) {
            size_t j = i;
            while (j < end && !IsBlank(text[j]))
                ++j;
            size_t k = j;
            while (k < end && IsBlank(text[k]))
                ++k;
            if (j > i && metrics.TextWidth(font, text.substr(lineStart, j - lineStart)) > width) {
                if (placedWord) {
                    wrapped = true;
                    break;
                }
                // Too long even alone: the word is cut, and the rest of it is not shown anywhere.
                const size_t kept = FitWithEllipsis(metrics, font, text.substr(lineStart, j - lineStart), width);
                lines.push_back({lineStart, kept, true});
                lineStart = k;
                if (lineStart >= end) return;
                shownEnd = next = lineStart;
                i = lineStart;
                continue;
            }
            if (j > i) placedWord = true;
            shownEnd = j;
            next = k;
            i = k;
        }
        lines.push_back({lineStart, shownEnd - lineStart, false});
        if (!wrapped || next >= end) return;
        lineStart = next;
    }
}

} // namespace

ShownCaption::ShownCaption(std::u16string_view caption) : m_whole(caption)
{
    if (!CutWhenShown(caption)) return;
    m_cut = ShownPart(caption);
    m_cut += kCaptionEllipsis;
}

CaptionLayout WrapCaption(ITreeMetrics& metrics, const TaskFont* font, std::u16string_view text, LONG width)
{
    CaptionLayout layout;
    layout.lineHeight = metrics.LineHeight(font);
    width = std::max<LONG>(width, 1);
    size_t begin = 0;
    for (;;) {
        const size_t feed = text.find(u'\n', begin);
        const size_t stop = feed == std::u16string_view::npos ? text.size() : feed;
        size_t end = stop;
        if (end > begin && text[end - 1] == u'\r') --end; // a line break typed as CR LF
        const size_t before = layout.lines.size();
        if (end == begin)
            layout.lines.push_back({begin, 0, false});
        else
            WrapParagraph(metrics, font, text, begin, end, width, layout.lines);
        if (layout.lines.size() == before) layout.lines.push_back({begin, 0, false});
        if (feed == std::u16string_view::npos) break;
        begin = feed + 1;
    }
    return layout;
}

LONG CaptionHeight(ITreeMetrics& metrics, const TaskFont* font, std::u16string_view text, LONG width)
{
    // The wrapping breaks a paragraph only where the text up to the end of a word is wider than the
    // line; when no start of the text is wider than the whole, a whole that fits never breaks.
    if (text.find(u'\n') == std::u16string_view::npos) {
        const LONG whole = metrics.AdditiveTextWidth(font, text);
        if (whole >= 0 && whole <= std::max<LONG>(width, 1)) return metrics.LineHeight(font);
    }
    return WrapCaption(metrics, font, text, width).Height();
}

std::u16string LineText(std::u16string_view text, const CaptionLine& line)
{
    std::u16string shown(text.substr(std::min(line.start, text.size()), line.length));
    if (line.ellipsis) shown.append(kCaptionEllipsis);
    return shown;
}

bool LocateInCaption(ITreeMetrics& metrics, const TaskFont* font, std::u16string_view text, const CaptionLayout& layout,
                     size_t start, size_t length, CaptionSpan* span)
{
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const CaptionLine& line = layout.lines[i];
        if (start < line.start || start >= line.start + line.length) continue;
        const size_t shown = std::min(length, line.start + line.length - start);
        span->line = i;
        span->left = metrics.TextWidth(font, text.substr(line.start, start - line.start));
        span->right = span->left + metrics.TextWidth(font, text.substr(start, shown));
        return true;
    }
    return false;
}
