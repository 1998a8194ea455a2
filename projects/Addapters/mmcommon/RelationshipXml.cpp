#include "Addapters/mmcommon/RelationshipXml.h"

#include "common/MmOid.h"
#include "platform/com/Bstr.h"

std::u16string RetargetRelationshipEnds(std::u16string_view xml,
                                        const std::vector<std::pair<std::u16string, std::u16string>>& moved)
{
    std::u16string out(xml);
    for (const auto& [before, after] : moved) {
        const std::string from = OidFromGuid(before), to = OidFromGuid(after);
        if (from.empty() || to.empty()) continue;
        const std::u16string old = u"OIdRef=\"" + bn::com::utf8ToUtf16(from) + u"\"";
        const std::u16string now = u"OIdRef=\"" + bn::com::utf8ToUtf16(to) + u"\"";
        for (size_t at = out.find(old); at != std::u16string::npos; at = out.find(old, at + now.size()))
            out.replace(at, old.size(), now);
    }
    return out;
}
