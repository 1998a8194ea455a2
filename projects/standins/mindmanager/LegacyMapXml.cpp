/*
 * Reads the older Document.xml form into a MapDocument. `readLegacyDocumentXml` checks the root
 * and builds an XmlSource over the parsed text, then `LegacyReader` fills the central topic's tree
 * recursively, followed by each relationship's label topics. Children it models set fields on the
 * topic, and any other child is kept as its own text in a TopicForm piece. The first error stops
 * reading and is handed back as `reason`; otherwise GUIDs are repaired across the tree and the
 * labels, and the summary, the relationships and the central topic are set on the map.
 */
#include "standins/mindmanager/LegacyMapXml.h"

#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "standins/mindmanager/MapNotes.h"
#include "standins/mindmanager/MapValues.h"

#include <cstring>
#include <unordered_set>

namespace bn::standins::mm
{

namespace
{

// Indexed by SummaryField when the summary is read, so the order must follow that enum.
constexpr const char* kSummaryNames[SummaryFieldCount] = {"Subject",  "Author",   "Manager",    "Company",
                                                          "Category", "Keywords", "Description"};

std::u16string text16(const pugi::xml_node& node, const char* name)
{
    // A missing attribute reads as an empty text.
    return com::utf8ToUtf16(node.attribute(name).value());
}

double number(const pugi::xml_node& node, const char* name, double fallback)
{
    return mmtext::ParseNumber(node.attribute(name).value()).value_or(fallback);
}

LONG longNumber(const pugi::xml_node& node, const char* name, LONG fallback)
{
    // Example: "3.9" gives 3; "3e9" lies outside LONG's range and gives `fallback`, which keeps
    // the conversion defined.
    const double v = number(node, name, fallback);
    return v >= -2147483648.0 && v <= 2147483647.0 ? LONG(v) : fallback;
}

bool flag(const pugi::xml_node& node, const char* name, bool fallback)
{
    const pugi::xml_attribute a = node.attribute(name);
    // Only the exact text "true" counts as true: "True" or "1" is false, and an absent attribute
    // gives `fallback`.
    return a ? std::strcmp(a.value(), "true") == 0 : fallback;
}

MapColor color(const pugi::xml_node& node, MapColor c)
{
    // Each channel left out keeps its value from `c`.
    return {longNumber(node, "Alpha", c.alpha), longNumber(node, "Red", c.red), longNumber(node, "Green", c.green),
            longNumber(node, "Blue", c.blue)};
}

// Holds the source and the resolver by reference, so both must outlive it; `topics` counts across
// every call, labels included, so the limit is for the whole map.
struct LegacyReader {
    LegacyReader(const XmlSource& s, const AttachmentResolver& r) : source(s), resolve(r) {}
    const XmlSource& source;
    const AttachmentResolver& resolve;
    size_t topics = 0;
    std::string error;

    bool read(const pugi::xml_node& element, MapTopic& topic, bool readSubtopics, int depth)
    {
        // `depth` starts at 0 for the central topic and for each label.
        if (depth > kMaxMapDepth) {
            error = "its topics nest more than 1,000 levels deep";
            return false;
        }
        if (++topics > size_t(MaxTaskCount)) {
            error = "it holds more than " + std::to_string(MaxTaskCount) + " topics";
            return false;
        }
        // A parseable GUID is stored in `guidToString`'s spelling; otherwise `guid` is left as it
        // was, and `repairGuids` later replaces it if it is empty or repeated.
        if (const auto parsed = com::guidFromString(text16(element, "Guid"))) topic.guid = com::guidToString(*parsed);
        topic.collapsed = flag(element, "Collapsed", false);
        // Made only once an unmodelled child turns up, so a topic without one ends with a null
        // form.
        std::shared_ptr<TopicForm> form;
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (source.isAp(child, "Text")) {
                topic.text = text16(child, "PlainText");
            } else if (source.isAp(child, "Task")) {
                MapTask& t = topic.task;
                t.start = number(child, "StartDate", 0);
                t.due = number(child, "DueDate", 0);
                t.durationHours = longNumber(child, "DurationHours", 0);
                t.durationUnit = longNumber(child, "DurationUnit", 1);
                t.priority = longNumber(child, "Priority", 0);
                t.complete = longNumber(child, "Complete", -1);
                t.categories = text16(child, "Categories");
                t.resources = text16(child, "Resources");
            } else if (source.isAp(child, "Notes")) {
                setNotesRtf(topic, com::utf8ToUtf16(child.child_value()));
            } else if (source.isAp(child, "Font")) {
                MapFont& f = topic.font;
                f.name = text16(child, "Name");
                // Without a Size attribute, the size the topic had is kept.
                f.size = number(child, "Size", f.size);
                f.bold = flag(child, "Bold", false);
                f.italic = flag(child, "Italic", false);
                f.underline = flag(child, "Underline", false);
                f.strikeOut = flag(child, "StrikeOut", false);
            } else if (source.isAp(child, "Fill")) {
                topic.fill = color(child, topic.fill);
            } else if (source.isAp(child, "TextColor")) {
                topic.textColor = color(child, topic.textColor);
            } else if (source.isAp(child, "Hyperlink")) {
                // Absolute counts as true when it is absent.
                topic.hyperlink = {true, text16(child, "Address"), text16(child, "Arguments"),
                                   flag(child, "Absolute", true)};
            } else if (source.isAp(child, "Attachments")) {
                for (pugi::xml_node a = source.apChild(child, "Attachment"); a; a = source.apNext(a, "Attachment")) {
                    MapAttachment attachment;
                    attachment.name = text16(a, "Name");
                    attachment.time = number(a, "Time", 0);
                    const std::string uri = std::string(kArchiveScheme) + a.attribute("Entry").value();
                    // A resolver that fails without setting `error` only marks the attachment
                    // missing, and the attachment is still kept; one that sets `error` ends the
                    // read.
                    if (!resolve || !resolve(attachment, uri, error)) {
                        if (!error.empty()) return false;
                        attachment.missing = true;
                    }
                    // An attachment left without an entry name is given a new one, so that it can
                    // be written.
                    if (attachment.entry.empty()) attachment.entry = newAttachmentEntry();
                    topic.attachments.push_back(std::move(attachment));
                }
            } else if (source.isAp(child, "CustomAttributes")) {
                for (pugi::xml_node g = source.apChild(child, "Group"); g; g = source.apNext(g, "Group")) {
                    MapAttributeGroup* group = topic.group(text16(g, "Name"), true);
                    for (pugi::xml_node a = source.apChild(g, "Attribute"); a; a = source.apNext(a, "Attribute"))
                        group->values.emplace_back(text16(a, "Name"), text16(a, "Value"));
                }
            } else if (source.isAp(child, "SubTopics")) {
                // Labels are read with `readSubtopics` false, so any subtopics under a label are
                // skipped.
                if (!readSubtopics) continue;
                for (pugi::xml_node sub = source.apChild(child, "Topic"); sub; sub = source.apNext(sub, "Topic")) {
                    auto subtopic = std::make_unique<MapTopic>();
                    // On failure the partly read subtopic is dropped along with its unique_ptr.
                    if (!read(sub, *subtopic, true, depth + 1)) return false;
                    // Appended at the end, so siblings keep the file's order.
                    topic.insertChild(topic.children().size(), std::move(subtopic));
                }
            } else {
                // Ink and what the old form did not know: kept as it was, after the modelled parts.
                const ElementPlace* place = source.place(child);
                // An element whose span in `text` is unknown cannot be kept as written, so reading
                // fails.
                if (!place) {
                    error = "an element of a topic cannot be read";
                    return false;
                }
                if (!form) {
                    form = std::make_shared<TopicForm>();
                    // Fixed tags suffice, because only a root named "ap:Map" gets this far.
                    form->startTag = "<ap:Topic>";
                    form->endTag = "</ap:Topic>";
                }
                FormPiece piece;
                // The piece keeps the part Raw and an empty `leading`: the element's own text is
                // all that is written back.
                piece.text = std::string(source.textOf(*place));
                form->pieces.push_back(std::move(piece));
            }
        }
        // Assigned even when null, replacing whatever form the topic held.
        topic.form = std::move(form);
        return true;
    }
};

} // namespace

bool readLegacyDocumentXml(const pugi::xml_document& doc, std::string_view text, MapDocument& map,
                           const AttachmentResolver& resolve, std::string& reason)
{
    const pugi::xml_node root = doc.document_element();
    // The editor wrote its earlier form under "ap" alone: what is kept of it as read names that prefix.
    if (std::string_view(root.name()) != "ap:Map") {
        // Only a root named exactly "ap:Map" is read.
        reason = "its Document.xml holds a map of the editor's earlier form under a prefix it never wrote";
        return false;
    }
    XmlSource source;
    source.text = text;
    source.namespaces = xml::ElementNamespaces(root);
    source.apNamespace = kOwnNamespace;
    const pugi::xml_node centralNode = source.apChild(root, "Topic");
    if (!centralNode) {
        reason = "its map has no central topic";
        return false;
    }
    // The element spans are computed only once a central topic has been found.
    source.places = elementPlaces(text);
    LegacyReader reader(source, resolve);
    auto central = std::make_unique<MapTopic>();
    std::vector<MapRelationship> relationships;
    bool ok = reader.read(centralNode, *central, true, 0);
    // `ok` ends this loop, and the label loop below, at the first failure.
    for (pugi::xml_node r = source.apChild(source.apChild(root, "Relationships"), "Relationship"); ok && r;
         r = source.apNext(r, "Relationship")) {
        MapRelationship relationship;
        relationship.topic1 = text16(r, "Topic1");
        relationship.topic2 = text16(r, "Topic2");
        // The old form gives relationships no GUID, so each read makes a fresh one, borrowed from
        // a throwaway topic.
        relationship.guid = MapDocument::newTopic(u"")->guid;
        for (pugi::xml_node l = source.apChild(source.apChild(r, "Labels"), "Topic"); ok && l;
             l = source.apNext(l, "Topic")) {
            auto label = std::make_unique<MapTopic>();
            label->label = true;
            ok = reader.read(l, *label, false, 0);
            relationship.labels.push_back(std::move(label));
        }
        relationships.push_back(std::move(relationship));
    }
    if (!ok) {
        reason = reader.error;
        return false;
    }
    // One set serves both the tree and the labels, so no label can share a GUID with a topic; this
    // runs before indexing, because the index would let a repeated GUID replace the earlier topic.
    std::unordered_set<std::u16string> seen;
    repairGuids(*central, seen);
    for (auto& r : relationships)
        for (auto& label : r.labels)
            repairGuids(*label, seen);
    // With no Summary element, each field reads as empty.
    const pugi::xml_node summary = source.apChild(root, "Summary");
    for (int i = 0; i < SummaryFieldCount; ++i)
        map.summary[size_t(i)] = text16(summary, kSummaryNames[i]);
    // Relationships are set before the central topic, because `setCentral` also indexes their
    // labels.
    map.relationships = std::move(relationships);
    // With no form, saving writes the whole map in the current form rather than the old one.
    map.form = nullptr;
    map.setCentral(std::move(central));
    return true;
}

} // namespace bn::standins::mm
