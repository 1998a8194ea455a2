// CSS in a note's XHTML as the notes' reader and writer need it: a text quoted as a CSS string, and
// an element's style made ready for Qt's HTML reader, which reads lengths in pixels, em and ex only
// and has no justified alignment in CSS.
#pragma once
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace bn::standins::mm
{

// `text` as a CSS string (UTF-8): in single quotes, with a quote or backslash in it escaped.
std::string cssString(const QString& text);

struct StyleForQt {
    std::string style; // the declarations Qt reads, lengths in pixels
    bool justify = false; // the text is justified (which the element's align attribute says to Qt)
};
// The style of an element (its style attribute) as Qt reads it: the lengths of margins, paddings
// and indents in mm, cm, in, pt or pc in pixels (96 an inch), and text-align:justify taken out to be
// said by the element's align attribute. Nothing when Qt reads the style as it is.
std::optional<StyleForQt> styleForQt(std::string_view style);

} // namespace bn::standins::mm
