#include "standins/mindmanager/TopicXml.h"

#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "standins/common/XmlText.h"

#include <charconv>
#include <cstring>

namespace bn::standins::mm {

const char* const kNamespaces = "xmlns:ap=\"urn:brennic:standins:map:application\" "
                                "xmlns:cor=\"urn:brennic:standins:map:core\" "
                                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

namespace {

// Escapes for element text and attribute values alike; line ends and tabs as character references,
// so attributes keep them.
void appendEscaped(std::string& out, std::u16string_view text)
{
    for (char c : xmlSafeUtf8(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '\t': out += "&#9;"; break;
        default: out += c; break;
        }
    }
}

void appendNumber(std::string& out, const char* name, double value)
{
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out += ' ';
    out += name;
    out += "=\"";
    out.append(buffer, r.ptr);
    out += '"';
}

void appendLong(std::string& out, const char* name, LONG value) { appendNumber(out, name, double(value)); }

void appendBool(std::string& out, const char* name, bool value)
{
    out += ' ';
    out += name;
    out += value ? "=\"true\"" : "=\"false\"";
}

void appendColor(std::string& out, const char* element, const MapColor& c)
{
    out += '<';
    out += element;
    appendLong(out, "Alpha", c.alpha);
    appendLong(out, "Red", c.red);
    appendLong(out, "Green", c.green);
    appendLong(out, "Blue", c.blue);
    out += "/>";
}

double number(const pugi::xml_node& node, const char* name, double fallback)
{
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return fallback;
    const char* text = a.value();
    double value = fallback;
    const auto r = std::from_chars(text, text + std::strlen(text), value);
    return r.ec == std::errc{} ? value : fallback;
}

LONG longNumber(const pugi::xml_node& node, const char* name, LONG fallback)
{
    const double v = number(node, name, fallback);
    return v >= -2147483648.0 && v <= 2147483647.0 ? LONG(v) : fallback;
}

bool flag(const pugi::xml_node& node, const char* name, bool fallback)
{
    const pugi::xml_attribute a = node.attribute(name);
    return a ? std::strcmp(a.value(), "true") == 0 : fallback;
}

MapColor color(const pugi::xml_node& node, MapColor c)
{
    c.alpha = longNumber(node, "Alpha", c.alpha);
    c.red = longNumber(node, "Red", c.red);
    c.green = longNumber(node, "Green", c.green);
    c.blue = longNumber(node, "Blue", c.blue);
    return c;
}

bool is(const pugi::xml_node& node, const char* name) { return std::strcmp(node.name(), name) == 0; }

// Skips from `i` (inside a markup construct) past `terminator`; npos when it never comes.
size_t skipPast(std::string_view s, size_t i, std::string_view terminator)
{
    const size_t at = s.find(terminator, i);
    return at == std::string_view::npos ? at : at + terminator.size();
}

} // namespace

void appendAttribute(std::string& out, const char* name, std::u16string_view value)
{
    out += ' ';
    out += name;
    out += "=\"";
    appendEscaped(out, value);
    out += '"';
}

std::u16string attributeText(const pugi::xml_node& node, const char* name)
{
    return com::utf8ToUtf16(node.attribute(name).value());
}

void writeTopic(std::string& out, const MapTopic& topic, AttachmentEntries* entries, bool declareNamespaces)
{
    out += "<ap:Topic";
    if (declareNamespaces) {
        out += ' ';
        out += kNamespaces;
    }
    appendAttribute(out, "Guid", topic.guid);
    if (topic.collapsed) appendBool(out, "Collapsed", true);
    out += "><ap:Text";
    appendAttribute(out, "PlainText", topic.text);
    out += "/>";
    for (const std::string& element : topic.extraElements) out += element;

    const MapTask& t = topic.task;
    out += "<ap:Task";
    appendNumber(out, "StartDate", t.start);
    appendNumber(out, "DueDate", t.due);
    appendLong(out, "DurationHours", t.durationHours);
    appendLong(out, "DurationUnit", t.durationUnit);
    appendLong(out, "Priority", t.priority);
    appendLong(out, "Complete", t.complete);
    appendAttribute(out, "Categories", t.categories);
    appendAttribute(out, "Resources", t.resources);
    out += "/>";
    if (!topic.notesRtf.empty()) {
        out += "<ap:Notes>";
        appendEscaped(out, topic.notesRtf);
        out += "</ap:Notes>";
    }
    const MapFont& f = topic.font;
    out += "<ap:Font";
    appendAttribute(out, "Name", f.name);
    appendNumber(out, "Size", f.size);
    appendBool(out, "Bold", f.bold);
    appendBool(out, "Italic", f.italic);
    appendBool(out, "Underline", f.underline);
    appendBool(out, "StrikeOut", f.strikeOut);
    out += "/>";
    appendColor(out, "ap:Fill", topic.fill);
    appendColor(out, "ap:TextColor", topic.textColor);
    if (topic.hyperlink.present) {
        out += "<ap:Hyperlink";
        appendAttribute(out, "Address", topic.hyperlink.address);
        appendAttribute(out, "Arguments", topic.hyperlink.arguments);
        appendBool(out, "Absolute", topic.hyperlink.absolute);
        out += "/>";
    }
    if (!topic.attachments.empty()) {
        out += "<ap:Attachments>";
        for (const MapAttachment& a : topic.attachments) {
            out += "<ap:Attachment";
            appendAttribute(out, "Name", a.name);
            appendNumber(out, "Time", a.time);
            if (entries) {
                std::string entry = "attachments/" + std::to_string(entries->entries.size() + 1);
                out += " Entry=\"" + entry + '"';
                entries->entries.emplace_back(std::move(entry), &a.bytes);
            }
            out += "/>";
        }
        out += "</ap:Attachments>";
    }
    if (!topic.attributes.empty()) {
        out += "<ap:CustomAttributes>";
        for (const MapAttributeGroup& g : topic.attributes) {
            out += "<ap:Group";
            appendAttribute(out, "Name", g.name);
            out += '>';
            for (const auto& [name, value] : g.values) {
                out += "<ap:Attribute";
                appendAttribute(out, "Name", name);
                appendAttribute(out, "Value", value);
                out += "/>";
            }
            out += "</ap:Group>";
        }
        out += "</ap:CustomAttributes>";
    }
    if (entries && !topic.children().empty()) {
        out += "<ap:SubTopics>";
        for (const auto& child : topic.children()) writeTopic(out, *child, entries, false);
        out += "</ap:SubTopics>";
    }
    out += "</ap:Topic>";
}

bool elementSpan(std::string_view s, const pugi::xml_node& element, ElementSpan& span)
{
    const ptrdiff_t offset = element.offset_debug();
    if (offset < 0 || size_t(offset) > s.size()) return false;
    size_t i = size_t(offset);
    while (i > 0 && s[i] != '<') --i;
    if (s[i] != '<') return false;
    span.begin = i;
    // The document parsed, so it is well formed: only markup moves the depth.
    int depth = 0;
    while (i < s.size()) {
        i = s.find('<', i);
        if (i == std::string_view::npos) return false;
        const std::string_view rest = s.substr(i);
        if (rest.starts_with("<!--")) {
            i = skipPast(s, i, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = skipPast(s, i, "]]>");
        } else if (rest.starts_with("<?")) {
            i = skipPast(s, i, "?>");
        } else if (rest.starts_with("</")) {
            i = skipPast(s, i, ">");
            if (i != std::string_view::npos && --depth == 0) {
                span.end = i;
                return true;
            }
        } else {
            // A start tag: to its '>', past quoted values that may hold one.
            char quote = 0;
            size_t j = i + 1;
            for (; j < s.size(); ++j) {
                if (quote) {
                    if (s[j] == quote) quote = 0;
                } else if (s[j] == '"' || s[j] == '\'') {
                    quote = s[j];
                } else if (s[j] == '>') {
                    break;
                }
            }
            if (j >= s.size()) return false;
            const bool empty = s[j - 1] == '/';
            i = j + 1;
            if (empty) {
                if (depth == 0) {
                    span.end = i;
                    return true;
                }
            } else {
                ++depth;
            }
        }
        if (i == std::string_view::npos) return false;
    }
    return false;
}

bool TopicReader::read(const pugi::xml_node& element, MapTopic& topic, bool readSubtopics, int depth)
{
    if (depth > kMaxMapDepth) {
        error = "the map is more than 1,000 levels deep";
        return false;
    }
    const std::u16string guid = attributeText(element, "Guid");
    if (const auto parsed = com::guidFromString(guid)) topic.guid = com::guidToString(*parsed);
    topic.collapsed = flag(element, "Collapsed", false);
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (is(child, "ap:Text")) {
            topic.text = attributeText(child, "PlainText");
        } else if (is(child, "ap:Task")) {
            MapTask& t = topic.task;
            t.start = number(child, "StartDate", 0);
            t.due = number(child, "DueDate", 0);
            t.durationHours = longNumber(child, "DurationHours", 0);
            t.durationUnit = longNumber(child, "DurationUnit", 1);
            t.priority = longNumber(child, "Priority", 0);
            t.complete = longNumber(child, "Complete", -1);
            t.categories = attributeText(child, "Categories");
            t.resources = attributeText(child, "Resources");
        } else if (is(child, "ap:Notes")) {
            topic.notesRtf = com::utf8ToUtf16(child.child_value());
        } else if (is(child, "ap:Font")) {
            MapFont& f = topic.font;
            f.name = attributeText(child, "Name");
            f.size = number(child, "Size", f.size);
            f.bold = flag(child, "Bold", false);
            f.italic = flag(child, "Italic", false);
            f.underline = flag(child, "Underline", false);
            f.strikeOut = flag(child, "StrikeOut", false);
        } else if (is(child, "ap:Fill")) {
            topic.fill = color(child, topic.fill);
        } else if (is(child, "ap:TextColor")) {
            topic.textColor = color(child, topic.textColor);
        } else if (is(child, "ap:Hyperlink")) {
            topic.hyperlink = {true, attributeText(child, "Address"), attributeText(child, "Arguments"),
                               flag(child, "Absolute", true)};
        } else if (is(child, "ap:Attachments")) {
            for (pugi::xml_node a = child.child("ap:Attachment"); a; a = a.next_sibling("ap:Attachment")) {
                if (!loadAttachment) continue;
                MapAttachment attachment{attributeText(a, "Name"), number(a, "Time", 0), {}};
                if (!loadAttachment(context, a.attribute("Entry").value(), attachment.bytes, error)) return false;
                topic.attachments.push_back(std::move(attachment));
            }
        } else if (is(child, "ap:CustomAttributes")) {
            for (pugi::xml_node g = child.child("ap:Group"); g; g = g.next_sibling("ap:Group")) {
                MapAttributeGroup* group = topic.group(attributeText(g, "Name"), true);
                for (pugi::xml_node a = g.child("ap:Attribute"); a; a = a.next_sibling("ap:Attribute"))
                    group->values.emplace_back(attributeText(a, "Name"), attributeText(a, "Value"));
            }
        } else if (is(child, "ap:SubTopics")) {
            if (!readSubtopics) continue;
            for (pugi::xml_node sub = child.child("ap:Topic"); sub; sub = sub.next_sibling("ap:Topic")) {
                auto subtopic = std::make_unique<MapTopic>();
                if (!read(sub, *subtopic, true, depth + 1)) return false;
                topic.insertChild(topic.children().size(), std::move(subtopic));
            }
        } else {
            ElementSpan span;
            if (!elementSpan(source, child, span)) {
                error = "an element of a topic cannot be read";
                return false;
            }
            topic.extraElements.emplace_back(source.substr(span.begin, span.end - span.begin));
        }
    }
    return true;
}

} // namespace bn::standins::mm
