// A long caption is kept once, in its topic (MapTopic::text), and not again inside its ap:Text
// element as read: its value is cut out of the element's text, and written back into that place as
// the writer escapes it. It is cut only where that escaping gives the very bytes the file held, so a
// map saved unchanged is saved byte for byte. A digest of the caption stands for it among the values
// as read: a caption changed since is told by it.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace bn::standins::mm
{

class CutCaption
{
public:
    // Captions whose value takes fewer bytes in the file stay in their element.
    static constexpr size_t kCutFrom = 64u << 10;

    // Cuts the value of the attribute PlainText out of `element` (an ap:Text element as read), which
    // holds `caption`: the element without it and what was cut; nullopt when the value is short or
    // the writer would not write it back the same.
    struct Cut;
    static std::optional<Cut> from(std::string_view element, std::u16string_view caption);

    // Whether `caption` is the one cut.
    bool holds(std::u16string_view caption) const;
    // The element as cut with `value` (UTF-8, unescaped) back in its place.
    std::string restore(std::string_view element, std::string_view value) const;

private:
    size_t at_ = 0;     // where the value was in the element
    size_t length_ = 0; // the caption's length in UTF-16 units
    std::string digest_;
};

struct CutCaption::Cut {
    std::string element;
    std::shared_ptr<const CutCaption> caption;
};

} // namespace bn::standins::mm
