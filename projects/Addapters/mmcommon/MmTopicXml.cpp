/*
 * Turns one topic's XML text into a flat vector of records, one per topic, plus a map from each
 * topic's GUID to its record's index. Parse loads the UTF-8 text with pugixml in place and checks
 * that the last top-level node is an application-namespace Topic. It then walks the topics depth
 * first with its own stack, filling each record through ReadParts, which uses ReadFont, ReadTask,
 * GroupValues and the ink reader. Names matches elements by namespace URI rather than by prefix.
 * Any failed parse leaves both containers empty.
 */
#include "Addapters/mmcommon/MmTopicXml.h"

#include "common/MmOid.h"
#include "platform/com/Bstr.h"

#include <algorithm>
#include <cstring>

namespace {

std::u16string Utf16(const char* text)
{
    return bn::com::utf8ToUtf16(text);
}

// MindManager's elements, told by namespace whatever prefixes the text binds.
struct Names {
    // A reference to the bindings, which must outlive this object; in Parse both live for the
    // whole walk.
    const bn::xml::ElementNamespaces& namespaces;
    bool App(const pugi::xml_node& node, std::string_view local) const
    {
        return namespaces.is(node, mmtext::kApplicationNamespace, local);
    }
    bool Core(const pugi::xml_node& node, std::string_view local) const
    {
        return namespaces.is(node, mmtext::kCoreNamespace, local);
    }
    pugi::xml_node AppChild(const pugi::xml_node& parent, std::string_view local) const
    {
        return namespaces.child(parent, mmtext::kApplicationNamespace, local);
    }
};

// When the topic has no font child, `font` is pugi's empty node and each attribute reads as "". A
// field is set only when its text parses, so values left out stay unset.
void ReadFont(const pugi::xml_node& font, MmTopicRecord& r)
{
    if (const pugi::xml_attribute a = font.attribute("Name")) r.fontName = Utf16(a.value());
    if (const auto size = mmtext::ParseNumber(font.attribute("Size").value())) r.fontSize = size;
    if (const auto b = mmtext::ParseBool(font.attribute("Bold").value())) r.bold = b;
    if (const auto b = mmtext::ParseBool(font.attribute("Italic").value())) r.italic = b;
    if (const auto b = mmtext::ParseBool(font.attribute("Underline").value())) r.underline = b;
    if (const auto b = mmtext::ParseBool(font.attribute("Strikethrough").value())) r.strikeOut = b;
    if (const auto c = mmtext::ParseColor(font.attribute("Color").value())) r.textColor = c;
}

void ReadTask(const pugi::xml_node& task, bool labelsSeen, bool wholeTexts, MmTopicRecord& r)
{
    r.priority = mmtext::ParsePriority(task.attribute("TaskPriority").value());
    // A percentage is kept between -1 (none) and 100. For example, "150" gives 100 and unparsable
    // text gives -1. With no attribute at all, the record's default of -1 stays.
    if (const pugi::xml_attribute a = task.attribute("TaskPercentage"))
        r.complete = LONG(std::clamp(mmtext::ParseNumber(a.value()).value_or(-1.0), -1.0, 100.0));
    r.hasStart = !task.attribute("StartDate").empty();
    r.hasDue = !task.attribute("DeadlineDate").empty();
    // Clamped so the cast to LONG cannot overflow. For example, "1e12" gives 2147483647, a
    // negative value gives 0, and a missing one gives 0.
    r.durationHours =
        LONG(std::clamp(mmtext::ParseNumber(task.attribute("DurationHours").value()).value_or(0.0), 0.0, 2147483647.0));
    if (const pugi::xml_attribute a = task.attribute("DurationUnit"))
        r.durationUnit = mmtext::ParseDurationUnit(a.value());
    const char* resources = task.attribute("Resources").value();
    // Either the whole text or only its digest is kept, never both.
    if (wholeTexts)
        r.resources = Utf16(resources);
    else
        r.resourcesDigest = Utf8TextDigest(resources);
    // Categories are skipped only when a TextLabels element came before the Task element. If it
    // comes after, they are read here and categoriesAsLabels is set later as well.
    if (const pugi::xml_attribute a = task.attribute("Categories"); a && !labelsSeen) {
        if (wholeTexts)
            r.categories = Utf16(a.value());
        else
            r.categoriesDigest = Utf8TextDigest(a.value());
    }
}

// A cor:Custom element's values: the attributes in the prefix it binds to its own Uri.
MmTopicRecord::Values GroupValues(const pugi::xml_node& custom, std::string_view uri)
{
    // The prefix is the first "xmlns:" attribute whose value equals the element's Uri.
    std::string prefix;
    for (const pugi::xml_attribute a : custom.attributes()) {
        const std::string_view name = a.name();
        if (name.starts_with("xmlns:") && uri == a.value()) {
            prefix = std::string(name.substr(6));
            break;
        }
    }
    MmTopicRecord::Values values;
    // With no prefix bound to the Uri, the group has no values. For example, Uri="u" with no
    // xmlns:x="u" gives an empty list.
    if (prefix.empty()) return values;
    for (const pugi::xml_attribute a : custom.attributes()) {
        const std::string_view name = a.name();
        // The name must be the prefix followed by ':'. With prefix "a", "a:Size" matches, while
        // "ab:Size", "a" and "xmlns:a" do not. The part after the colon is decoded.
        if (name.size() > prefix.size() && name.starts_with(prefix) && name[prefix.size()] == ':')
            values.emplace_back(mmtext::DecodeName(name.substr(prefix.size() + 1)), Utf16(a.value()));
    }
    return values;
}

// The topic's own parts (not its subtopics); the first of each kind counts, as MindManager reads it.
void ReadParts(const pugi::xml_node& element, const Names& n, bool wholeTexts, MmTopicRecord& r)
{
    // One flag per kind of part, so only the first element of each kind is read.
    bool text = false, color = false, view = false, notes = false, link = false, task = false, files = false,
         labels = false;
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        if (n.Core(child, "Custom")) {
            const char* uri = child.attribute("Uri").value();
            const std::u16string group = Utf16(uri);
            // A custom group with an empty Uri, or one already read, is skipped, so the first
            // element for each URI supplies its values.
            if (group.empty() || std::any_of(r.groups.begin(), r.groups.end(),
                                             [&](const auto& g) { return g.first == group; }))
                continue;
            r.groups.emplace_back(group, GroupValues(child, uri));
        } else if (n.App(child, "TopicViewGroup") && !view &&
                   (!child.attribute("ViewIndex") || std::strcmp(child.attribute("ViewIndex").value(), "0") == 0)) {
            view = true;
            r.collapsed =
                mmtext::ParseBool(n.AppChild(child, "Collapsed").attribute("Collapsed").value()).value_or(false);
        } else if (n.App(child, "Text") && !text) {
            text = true;
            const char* caption = child.attribute("PlainText").value();
            // The length is in UTF-8 bytes. For example, a 70000-byte caption read without whole
            // texts keeps only its digest and leaves `text` empty, while a shorter one is kept
            // whole.
            if (!wholeTexts && std::strlen(caption) > MmTopicRecord::kDigestedCaption)
                r.textDigest = Utf8TextDigest(caption);
            else
                r.text = Utf16(caption);
            ReadFont(n.AppChild(child, "Font"), r);
            // Only the presence of a FontRange child is recorded; its contents are not read.
            r.fontRuns = !n.AppChild(child, "FontRange").empty();
        } else if (n.App(child, "Color") && !color) {
            color = true;
            if (const auto c = mmtext::ParseColor(child.attribute("FillColor").value())) r.fillColor = c;
        } else if (n.App(child, "NotesGroup") && !notes) {
            notes = r.hasNotes = true;
        } else if (n.App(child, "Hyperlink") && !link) {
            link = r.hasHyperlink = true;
        } else if (n.App(child, "Task") && !task) {
            task = true;
            ReadTask(child, labels, wholeTexts, r);
        } else if (n.App(child, "AttachmentGroup") && !files) {
            files = r.hasAttachments = true;
        } else if (n.App(child, "TextLabels") && !labels) {
            labels = r.categoriesAsLabels = true;
        }
    }
    TopicInk ink;
    ReadTopicInk(n.namespaces, element, true, ink);
    r.captionInk.isTablet = ink.isTablet;
    r.captionInk.tabletData = std::move(ink.tabletData);
    r.noteSketch = ink.noteInk.empty() ? std::nullopt : std::optional<std::u16string>(std::move(ink.noteInk));
    // A topic's own text reads "\r\n" and "\r" as "\n".
    r.inkAsRead = r.captionInk.tabletData.find(u'\r') == std::u16string::npos &&
                  (!r.noteSketch || r.noteSketch->find(u'\r') == std::u16string::npos);
}

} // namespace

// Looks only in the first group whose URI matches, since ReadParts keeps one entry per URI. A
// missing name there gives nothing.
std::optional<std::u16string> MmTopicRecord::Attribute(std::u16string_view group, std::u16string_view name) const
{
    for (const auto& [uri, values] : groups) {
        if (uri != group) continue;
        for (const auto& [key, value] : values)
            if (key == name) return value;
        return std::nullopt;
    }
    return std::nullopt;
}

bool MmTopicXml::Parse(std::u16string_view xml, bool wholeTexts)
{
    return Parse(bn::com::utf16ToUtf8(xml), wholeTexts);
}

// The text is taken by value because pugixml parses it in place; every value is copied out into
// the records before it goes.
bool MmTopicXml::Parse(std::string text, bool wholeTexts)
{
    m_topics.clear();
    m_byGuid.clear();
    // A NUL is no character of XML, and the parser would take it for the end of the text: what stands
    // after it would go unread.
    if (text.find('\0') != std::string::npos) return false;
    // Room for a record an "OId" attribute (a topic's, mostly), so that the records are not moved as
    // they come. Counted before the parse, which parses the text in place.
    size_t ids = 0;
    // Counts every "OId=" in the text, including any inside other values, so the reserve can only
    // be too large.
    for (size_t at = text.find("OId="); at != std::string::npos; at = text.find("OId=", at + 4))
        ++ids;
    pugi::xml_document doc;
    // Attribute values as they stand (MindManager's own reading), blanks alone as text (the ink's).
    const unsigned options =
        (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_wconv_attribute & ~pugi::parse_eol;
    // Line ends and whitespace in attributes are left as they stand; a parse error returns false
    // with the containers already cleared.
    if (!doc.load_buffer_inplace(text.data(), text.size(), options, pugi::encoding_utf8)) return false;
    // The last top-level node is taken, so a declaration or comment before the topic element is
    // passed over.
    const pugi::xml_node top = doc.last_child();
    const bn::xml::ElementNamespaces namespaces(top, MindManagerBindings());
    const Names names{namespaces};
    if (!names.App(top, "Topic")) return false;

    m_topics.reserve(ids);
    m_byGuid.reserve(ids);

    // Depth first, in the text's order; its own stack, as maps nest deeper than the call stack reaches.
    std::vector<std::pair<pugi::xml_node, int>> pending{{top, -1}};
    // Indices are handed out as records are popped, so they follow pre-order. For example,
    // top(A(B), C) gives top 0, A 1, B 2 and C 3.
    while (!pending.empty()) {
        const pugi::xml_node element = pending.back().first;
        const int parent = pending.back().second;
        pending.pop_back();
        const int index = int(m_topics.size());
        MmTopicRecord& r = m_topics.emplace_back();
        r.parent = parent;
        // The parent always has a lower index and is already in the vector, so its depth is known.
        r.depth = parent < 0 ? 0 : m_topics[size_t(parent)].depth + 1;
        if (parent >= 0) m_topics[size_t(parent)].children.push_back(index);
        r.guid = GuidFromOid(element.attribute("OId").value());
        // A topic with no GUID, or with one already seen, fails the whole parse and discards every
        // record read so far.
        if (r.guid.empty() || !m_byGuid.emplace(r.guid, index).second) {
            m_topics.clear();
            m_byGuid.clear();
            return false;
        }
        ReadParts(element, names, wholeTexts, r);
        // Only the first SubTopics child is used; without one, the empty node yields no children.
        const pugi::xml_node subtopics = [&] {
            for (const pugi::xml_node& child : element.children())
                if (names.App(child, "SubTopics")) return child;
            return pugi::xml_node();
        }();
        std::vector<pugi::xml_node> children;
        for (const pugi::xml_node& child : subtopics.children())
            if (names.App(child, "Topic")) children.push_back(child);
        // Children are pushed in reverse so that the first child is popped first, keeping text
        // order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, index);
    }
    return true;
}

int MmTopicXml::IndexOf(std::u16string_view guid) const
{
    // A key string is built for the lookup because the map's find takes a std::u16string.
    const auto it = m_byGuid.find(std::u16string(guid));
    return it == m_byGuid.end() ? -1 : it->second;
}
