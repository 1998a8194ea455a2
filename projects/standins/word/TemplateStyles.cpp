/*
 * Reads a template package's styles part and merges its paragraph styles into a document.
 * applyTemplateStyles opens the zip, extracts word/styles.xml, parses it with pugixml and passes
 * each paragraph-type style element to readStyle. readStyle reads the name, id, outline level,
 * size, ascii font, bold and italic through child, attribute and toggle, which match names by
 * their local part. A new style takes the place of each document style of the same name, or is
 * appended when none has it. The raw part is kept only when the whole load succeeds; any failure
 * before the style loop returns false and leaves the document unchanged.
 */
#include "standins/word/TemplateStyles.h"

#include "platform/com/Bstr.h"
#include "platform/zip/ZipReader.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

namespace bn::standins::word
{

namespace
{

// The most bytes extract may read for the styles part: 16 MiB.
constexpr uint64_t kMaxStylesPart = 16 * 1024 * 1024;

// Element and attribute names without their namespace prefix: templates need not call the
// main namespace "w".
const char* localName(const char* name)
{
    // Only the text after the first colon counts, so "w:style" and "x:style" both give "style"; a
    // name without a colon is returned whole.
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

// Gives a null node when nothing matches, and also when `node` itself is null, because a null
// pugixml node has no children; this lets calls chain, as in child(child(style, "pPr"),
// "outlineLvl"), without checks.
pugi::xml_node child(pugi::xml_node node, const char* name)
{
    for (pugi::xml_node c : node.children())
        if (std::strcmp(localName(c.name()), name) == 0) return c;
    return {};
}

// Gives nullptr when no attribute matches or `node` is null, so readStyle can test a missing
// property element and a missing value in one step.
const char* attribute(pugi::xml_node node, const char* name)
{
    for (pugi::xml_attribute a : node.attributes())
        if (std::strcmp(localName(a.name()), name) == 0) return a.value();
    return nullptr;
}

// An on/off property: present means on unless its value says otherwise.
std::optional<bool> toggle(pugi::xml_node properties, const char* name)
{
    pugi::xml_node node = child(properties, name);
    if (!node) return std::nullopt;
    // A bare element such as <w:b/> means on, and only "0", "false" or "off" turn it off, so "1"
    // or "true" count as on; an absent element gives nullopt and leaves the format's field unset.
    const char* value = attribute(node, "val");
    return !value ||
           !(std::strcmp(value, "0") == 0 || std::strcmp(value, "false") == 0 || std::strcmp(value, "off") == 0);
}

StyleDefinition readStyle(pugi::xml_node style)
{
    StyleDefinition definition;
    const char* name = attribute(child(style, "name"), "val");
    const char* id = attribute(style, "styleId");
    definition.name = bn::com::utf8ToUtf16(name ? name : "");
    definition.templateId = id ? id : "";
    // outlineLvl counts from 0 and the document counts from 1, so 0 becomes 1 and 8 becomes 9;
    // values outside 0..8 keep body text (10), and text that strtol cannot parse reads as 0,
    // giving level 1.
    if (const char* level = attribute(child(child(style, "pPr"), "outlineLvl"), "val")) {
        const long value = std::strtol(level, nullptr, 10);
        if (value >= 0 && value <= 8) definition.outlineLevel = LONG(value + 1);
    }
    pugi::xml_node run = child(style, "rPr");
    if (const char* size = attribute(child(run, "sz"), "val")) {
        // sz is in half-points, so "24" gives 12 points; zero, negative or unparsable values leave
        // the size unset.
        const long halfPoints = std::strtol(size, nullptr, 10);
        if (halfPoints > 0) definition.format.size = double(halfPoints) / 2;
    }
    if (const char* font = attribute(child(run, "rFonts"), "ascii"))
        definition.format.font = bn::com::utf8ToUtf16(font);
    definition.format.bold = toggle(run, "b");
    definition.format.italic = toggle(run, "i");
    return definition;
}

} // namespace

bool applyTemplateStyles(const std::string& path, WordDocument& document, std::string& error)
{
    bn::zip::ZipReader archive;
    std::vector<char> bytes;
    if (archive.open(path) != bn::zip::Error::None) {
        error = "the template " + path + " is no document package; its styles are not used";
        return false;
    }
    if (const bn::zip::Error e = archive.extract("word/styles.xml", kMaxStylesPart, bytes); e != bn::zip::Error::None) {
        error = std::string("the template's styles cannot be read: ") + bn::zip::errorText(e);
        return false;
    }
    pugi::xml_document xml;
    // Rejects both a parse failure and a root element whose local name is not "styles".
    if (!xml.load_buffer(bytes.data(), bytes.size()) ||
        std::strcmp(localName(xml.document_element().name()), "styles")) {
        error = "the template's styles are no styles part";
        return false;
    }
    for (pugi::xml_node node : xml.document_element().children()) {
        if (std::strcmp(localName(node.name()), "style") != 0) continue;
        const char* type = attribute(node, "type");
        // Character, table and other kinds of style, and styles with no type, are skipped.
        if (!type || std::strcmp(type, "paragraph") != 0) continue;
        StyleDefinition definition = readStyle(node);
        // A style with no name could never be found by name, and an empty templateId would mark it
        // as made here rather than as one the template's part defines.
        if (definition.name.empty() || definition.templateId.empty()) continue;
        auto style = std::make_shared<StyleDefinition>(std::move(definition));
        bool replaced = false;
        // Every existing style of that name is pointed at the same new definition and keeps its
        // position, so a template "Normal" stays first.
        for (auto& existing : document.styles) {
            if (existing->name != style->name) continue;
            existing = style;
            replaced = true;
        }
        if (!replaced) document.styles.push_back(std::move(style));
    }
    // The bytes are stored exactly as extracted, not rewritten from the parsed tree.
    document.templateStyles.assign(bytes.data(), bytes.size());
    return true;
}

} // namespace bn::standins::word
