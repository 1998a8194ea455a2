#include "Brennic/core/LanguageTranslator.h"

#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageFiles.h"
#include "platform/com/Bstr.h"
#include "platform/win/Folders.h"
#include "platform/xml/Dom.h"

#include <pugixml.hpp>

LanguageTranslator::LanguageTranslator()
{
    g_pTranslator = this;
}

LanguageTranslator::~LanguageTranslator()
{
    if (g_pTranslator == this)
        g_pTranslator = nullptr;
}

void LanguageTranslator::LoadLanguage(std::u16string_view language)
{
    // The name comes from the settings file: reduced to a plain file name, it cannot leave the folder.
    const std::string name = bn::win::plainFileName(bn::com::utf16ToUtf8(language));
    LoadLanguageFile(LanguageFile(LanguagesFolder(), name));
}

void LanguageTranslator::LoadLanguageFile(const std::filesystem::path& file)
{
    m_translations.clear();
    m_document = std::make_unique<pugi::xml_document>();
    if (!bn::xml::loadRegularFile(*m_document, file.string()))
        return;
    // One entry per child element of the root: "String" names the key (else the element's own
    // name), "Translation" gives the text (else empty). Elements with fewer than two attributes
    // are not entries; the later of two entries for the same key wins.
    for (const pugi::xml_node& element : m_document->document_element().children()) {
        if (element.type() != pugi::node_element)
            continue;
        const auto attributes = element.attributes();
        if (std::distance(attributes.begin(), attributes.end()) < 2)
            continue;
        std::string_view key = element.name();
        if (const size_t colon = key.find(':'); colon != std::string_view::npos)
            key.remove_prefix(colon + 1);
        std::string_view text;
        for (const pugi::xml_attribute& attribute : attributes) {
            const std::string_view name = attribute.name();
            if (name == "String")
                key = attribute.value();
            else if (name == "Translation")
                text = attribute.value();
        }
        if (!key.empty())
            m_translations.insert_or_assign(bn::com::utf8ToUtf16(key), bn::com::utf8ToUtf16(text));
    }
}

std::u16string LanguageTranslator::TranslateString(std::u16string_view key) const
{
    if (const auto found = m_translations.find(key); found != m_translations.end())
        return found->second;
    return std::u16string(key);
}
