// The one word-wrapping of captions, shared by measuring the rows, painting the captions and placing
// the spelling marks, so the three always agree. It follows the platform's word-break drawing with
// word ellipsis: lines break at blanks and at line feeds, blanks at the end of a line take no room,
// and a word too long for a line stands on a line of its own, cut and followed by "...".
#pragma once
#include "Brennic/treeview/ITreeMetrics.h"

#include <string>
#include <string_view>
#include <vector>

struct CaptionLine {
    size_t start = 0;      // index of the line's first character in the caption
    size_t length = 0;     // characters shown, blanks at the end of the line excluded
    bool ellipsis = false; // the characters shown are followed by "..."
};

struct CaptionLayout {
    std::vector<CaptionLine> lines; // at least one
    LONG lineHeight = 0;
    LONG Height() const { return LONG(lines.size()) * lineHeight; }
};

inline constexpr std::u16string_view kCaptionEllipsis = u"...";

// The caption as the rows measure, paint and check it: one longer than a row shows
// (common/ShownText.h) is cut and ends in kCaptionEllipsis. The topic keeps its caption whole.
class ShownCaption
{
  public:
    explicit ShownCaption(std::u16string_view caption);
    std::u16string_view view() const { return m_cut.empty() ? m_whole : std::u16string_view(m_cut); }

  private:
    std::u16string_view m_whole;
    std::u16string m_cut;
};

// Lays `text` out in lines at most `width` pixels wide (a width below 1 counts as 1).
CaptionLayout WrapCaption(ITreeMetrics& metrics, const TaskFont* font, std::u16string_view text, LONG width);

// WrapCaption(...).Height(), without laying the lines out for a caption of one paragraph that fits on
// its line as a whole (most do).
LONG CaptionHeight(ITreeMetrics& metrics, const TaskFont* font, std::u16string_view text, LONG width);

// The text a line shows: its characters, and "..." when it was cut.
std::u16string LineText(std::u16string_view text, const CaptionLine& line);

// Where the characters [start, start + length) of the caption stand: the line they begin on and their
// left and right in pixels from the caption's left edge. False when `start` is past the shown text.
struct CaptionSpan {
    size_t line = 0;
    LONG left = 0;
    LONG right = 0;
};
bool LocateInCaption(ITreeMetrics& metrics, const TaskFont* font, std::u16string_view text, const CaptionLayout& layout,
                     size_t start, size_t length, CaptionSpan* span);
