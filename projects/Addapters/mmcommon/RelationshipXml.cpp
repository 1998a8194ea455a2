/*
 * Edits and queries a relationship element's XML as plain text, matching OIdRef and OId attributes
 * exactly rather than parsing it.
 */
#include "Addapters/mmcommon/RelationshipXml.h"

#include "common/MmOid.h"
#include "platform/com/Bstr.h"

std::u16string RetargetRelationshipEnds(std::u16string_view xml,
                                        const std::vector<std::pair<std::u16string, std::u16string>>& moved)
{
    std::u16string out(xml);
    for (const auto& [before, after] : moved) {
        // Both GUIDs become OIds; a pair that either cannot convert is skipped, leaving its ends
        // as they were.
        const std::string from = OidFromGuid(before), to = OidFromGuid(after);
        if (from.empty() || to.empty()) continue;
        const std::u16string old = u"OIdRef=\"" + bn::com::utf8ToUtf16(from) + u"\"";
        const std::u16string now = u"OIdRef=\"" + bn::com::utf8ToUtf16(to) + u"\"";
        // The search resumes past the inserted text, so a new OId that contains the old one is not
        // replaced again.
        for (size_t at = out.find(old); at != std::u16string::npos; at = out.find(old, at + now.size()))
            out.replace(at, old.size(), now);
    }
    return out;
}

std::vector<std::u16string> ElementOids(std::u16string_view xml)
{
    constexpr std::u16string_view kOid = u" OId=\"";
    std::vector<std::u16string> oids;
    // The leading blank keeps longer attribute names ending in OId from matching; an unclosed last
    // value stops the scan.
    for (size_t at = xml.find(kOid); at != std::u16string_view::npos; at = xml.find(kOid, at)) {
        at += kOid.size();
        const size_t end = xml.find(u'"', at);
        if (end == std::u16string_view::npos) break;
        oids.emplace_back(xml.substr(at, end - at));
        at = end;
    }
    return oids;
}

bool RelationshipEndsAt(std::u16string_view xml, std::u16string_view oid)
{
    return !oid.empty() && xml.find(u"OIdRef=\"" + std::u16string(oid) + u"\"") != std::u16string_view::npos;
}
