#include "Addapters/mmcommon/RetargetTopicLink.h"

#include "common/MmOid.h"
#include "platform/com/Bstr.h"

namespace
{

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

// Replaces every occurrence of `from` in `text` by `to`; `anyCase`: letters match in either case.
bool ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to, bool anyCase)
{
    if (from.empty()) return false;
    bool replaced = false;
    for (size_t at = 0; at + from.size() <= text.size();) {
        bool same = true;
        for (size_t i = 0; i < from.size() && same; ++i)
            same = anyCase ? Upper(text[at + i]) == Upper(from[i]) : text[at + i] == from[i];
        if (!same) {
            ++at;
            continue;
        }
        text.replace(at, from.size(), to);
        at += to.size();
        replaced = true;
    }
    return replaced;
}

std::u16string Unbraced(std::u16string_view guid)
{
    if (guid.size() > 2 && guid.front() == u'{' && guid.back() == u'}') guid = guid.substr(1, guid.size() - 2);
    return std::u16string(guid);
}

} // namespace

std::optional<std::u16string> RetargetTopicLink(std::u16string_view address,
                                                const std::vector<std::pair<std::u16string, std::u16string>>& moved)
{
    std::u16string text(address);
    bool replaced = false;
    for (const auto& [from, to] : moved) {
        // The GUID without its braces covers the braced form too; the new one goes in as the
        // automation gives GUIDs, upper case.
        replaced |= ReplaceAll(text, Unbraced(from), Unbraced(to), true);
        const std::string oldOid = OidFromGuid(from), newOid = OidFromGuid(to);
        if (!oldOid.empty() && !newOid.empty())
            replaced |= ReplaceAll(text, bn::com::utf8ToUtf16(oldOid), bn::com::utf8ToUtf16(newOid), false);
    }
    if (!replaced) return std::nullopt;
    return text;
}
