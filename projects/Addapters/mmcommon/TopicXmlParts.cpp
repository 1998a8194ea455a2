/*
 * Holds the checks and markup pieces the topic-XML editors share, with no state between calls.
 * FitsInXml and XmlAttributeText work on UTF-16 code units. BindsMindManagerPrefixes reads the top
 * element's and direct children's attributes through TopicXmlText to decide whether a text may be
 * edited. GroupFitsInXml decides whether the names and values that CustomGroupElement writes
 * through AppendXmlAttribute pass through XML unchanged.
 */
#include "Addapters/mmcommon/TopicXmlParts.h"

#include "common/MmValueText.h"
#include "platform/com/Bstr.h"
#include "platform/xml/XmlEscape.h"

#include <algorithm>
#include <utility>

bool FitsInXml(std::u16string_view value)
{
    for (size_t i = 0; i < value.size(); ++i) {
        const char16_t c = value[i];
        // Control characters other than tab, LF and CR cannot appear in XML text.
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') return false;
        if (c == 0xFFFE || c == 0xFFFF) return false;
        // A high surrogate must be directly followed by a low one; the pair is consumed together.
        // For example, D83D DE00 passes, while DE00 alone fails below.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= value.size() || value[i + 1] < 0xDC00 || value[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

void AppendXmlAttribute(std::u16string& out, std::u16string_view name, std::u16string_view value)
{
    out += u' ';
    out += name;
    out += u"=\"";
    bn::xml::appendEscaped(out, value, true);
    out += u'"';
}

std::optional<std::u16string> XmlAttributeText(std::u16string_view raw)
{
    std::u16string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'&') {
            out += raw[i];
            continue;
        }
        // A reference runs to the next ';'. A '&' without one makes the whole value unresolvable.
        const size_t semicolon = raw.find(u';', i);
        if (semicolon == std::u16string_view::npos) return std::nullopt;
        const std::u16string_view name = raw.substr(i + 1, semicolon - i - 1);
        i = semicolon;
        static constexpr std::pair<std::u16string_view, char16_t> kNamed[] = {
            {u"lt", u'<'}, {u"gt", u'>'}, {u"amp", u'&'}, {u"quot", u'"'}, {u"apos", u'\''}};
        const auto named =
            std::find_if(std::begin(kNamed), std::end(kNamed), [&](const auto& e) { return e.first == name; });
        if (named != std::end(kNamed)) {
            out += named->second;
            continue;
        }
        // Numeric references take "#" or a lowercase "#x". "&#X41;" fails because 'X' is no digit.
        if (name.size() < 2 || name[0] != u'#') return std::nullopt;
        const bool hex = name[1] == u'x';
        const std::u16string_view digits = name.substr(hex ? 2 : 1);
        // At most 8 digits keeps `code` within char32_t: 0xFFFFFFFF or 99999999 at most.
        if (digits.empty() || digits.size() > 8) return std::nullopt;
        char32_t code = 0;
        for (const char16_t d : digits) {
            int v = -1;
            if (d >= u'0' && d <= u'9')
                v = d - u'0';
            else if (hex && d >= u'a' && d <= u'f')
                v = d - u'a' + 10;
            else if (hex && d >= u'A' && d <= u'F')
                v = d - u'A' + 10;
            if (v < 0) return std::nullopt;
            code = code * (hex ? 16 : 10) + char32_t(v);
        }
        // Rejects zero, values past Unicode's range and surrogate code points.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
        // Encodes as a surrogate pair. For example, 0x1F600 - 0x10000 = 0xF600 gives D800+3D =
        // D83D and DC00+200 = DE00.
        if (code >= 0x10000) {
            out += char16_t(0xD800 + ((code - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += char16_t(code);
        }
    }
    return out;
}

bool BindsMindManagerPrefixes(const TopicXmlText& topic)
{
    for (const auto& [prefix, uri] :
         {std::pair{u"xmlns:ap", mmtext::kApplicationNamespace}, std::pair{u"xmlns:cor", mmtext::kCoreNamespace}}) {
        // Each binding must be declared on the top element itself.
        const auto declared = topic.attributeValue(topic.top(), prefix);
        if (!declared) return false;
        const std::u16string_view given = topic.text().substr(declared->first, declared->second - declared->first);
        // The value is compared as written, unit by unit, with no references resolved.
        if (!std::equal(given.begin(), given.end(), uri.begin(), uri.end())) return false;
    }
    // Readers take the first prefix bound to the core namespace: it has to be "cor", bound once (a
    // second binding of it would be the one a reader goes by).
    const std::string_view core = mmtext::kCoreNamespace;
    // The first loop already ensured both bindings exist, so a count of 2 means each is declared
    // once.
    int bindings = 0;
    for (const TopicXmlText::Attribute& a : topic.attributes(topic.top())) {
        if (a.name == u"xmlns:ap" || a.name == u"xmlns:cor") ++bindings;
        // Every other "xmlns:" prefix, "ap" included, must resolve and must not name the core
        // namespace.
        if (!a.name.starts_with(u"xmlns:") || a.name == u"xmlns:cor") continue;
        const auto uri = XmlAttributeText(topic.text().substr(a.valueBegin, a.valueEnd - a.valueBegin));
        if (!uri || std::equal(uri->begin(), uri->end(), core.begin(), core.end())) return false;
    }
    if (bindings != 2) return false;
    // A part that binds "ap" or "cor" again names its own elements in whatever it binds them to: the
    // caption found there would be no caption to a reader.
    for (const TopicXmlText::Element& child : topic.children())
        for (const TopicXmlText::Attribute& a : topic.attributes(child))
            if (a.name == u"xmlns:ap" || a.name == u"xmlns:cor") return false;
    return true;
}

bool GroupFitsInXml(std::u16string_view group, const AttributePairs& attributes)
{
    // The names are the adapter's own; one that is no XML name as it stands goes by a call.
    const auto nameChar = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
               c == u'-' || c == u'.';
    };
    // The group becomes both the Uri value and the namespace URI, so an empty one is refused.
    if (group.empty() || !FitsInXml(group)) return false;
    return std::all_of(attributes.begin(), attributes.end(), [&](const AttributePair& a) {
        // Names must be non-empty and made only of ASCII letters, digits, '_', '-' and '.'.
        return !a.name.empty() && std::all_of(a.name.begin(), a.name.end(), nameChar) && FitsInXml(a.value);
    });
}

std::u16string CustomGroupElement(std::u16string_view group, const AttributePairs& attributes)
{
    // Index is always "0". The group serves as both the element's Uri and the cst0 namespace, and
    // each value is written as `cst0:<encoded name>="value"`.
    std::u16string custom = u"<cor:Custom Index=\"0\"";
    AppendXmlAttribute(custom, u"Uri", group);
    AppendXmlAttribute(custom, u"xmlns:cst0", group);
    for (const AttributePair& a : attributes)
        AppendXmlAttribute(custom, u"cst0:" + bn::com::utf8ToUtf16(mmtext::EncodeName(a.name)), a.value);
    custom += u"/>";
    return custom;
}
