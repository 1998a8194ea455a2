#include "Brennic/app/CUrlTable.h"

#include "platform/com/Bstr.h"
#include "platform/win/Folders.h"
#include "platform/win/ShellOpen.h"

#include <pugixml.hpp>

void CUrlTable::Load(std::u16string_view fileName)
{
    m_urls.clear();
    const std::filesystem::path file = bn::win::programFolder() / bn::com::utf16ToUtf8(fileName);
    pugi::xml_document document;
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi;
    if (!document.load_file(file.c_str(), options)) return;
    for (const pugi::xml_node child : document.first_child().children()) {
        const pugi::xml_attribute first = child.first_attribute();
        if (!first) continue;
        std::string name = child.name();
        if (const size_t colon = name.find(':'); colon != std::string::npos) name.erase(0, colon + 1);
        m_urls[bn::com::utf8ToUtf16(name)] = bn::com::utf8ToUtf16(first.value());
    }
}

std::u16string CUrlTable::Lookup(std::u16string_view key) const
{
    auto it = m_urls.find(key);
    return it == m_urls.end() ? std::u16string() : it->second;
}

bool IsOpenableUrl(std::u16string_view url)
{
    const size_t colon = url.find(u':');
    if (colon == std::u16string_view::npos) return false;
    std::u16string scheme(url.substr(0, colon));
    for (char16_t& c : scheme)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    if (scheme == u"mailto") return colon + 1 < url.size();
    if (scheme != u"http" && scheme != u"https") return false;
    // "http://" and a host at least.
    return url.substr(colon, 3) == u"://" && url.size() > colon + 3;
}

bool OpenUrl(std::u16string_view url)
{
    if (!IsOpenableUrl(url)) return false;
    for (char16_t c : url)
        if (c < 0x20) return false; // no control characters (line breaks, NUL) in an address
    return bn::win::shellOpen(bn::com::utf16ToUtf8(url));
}
