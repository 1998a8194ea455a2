#include "Brennic/app/CUrlTable.h"

#include "platform/com/Bstr.h"
#include "platform/win/Folders.h"
#include "platform/ui/LinkOpen.h"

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
    return bn::ui::isOpenableLink(QString::fromStdU16String(std::u16string(url)));
}

bool OpenUrl(std::u16string_view url)
{
    return bn::ui::openLink(QString::fromStdU16String(std::u16string(url))) == bn::ui::LinkResult::Opened;
}
