#include "standins/mindmanager/MapXml.h"

#include "common/MmOid.h"
#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "platform/xml/XmlShape.h"
#include "standins/mindmanager/KeptValue.h"
#include "standins/mindmanager/LegacyMapXml.h"
#include "standins/mindmanager/MapValues.h"
#include "standins/mindmanager/MmapFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace bn::standins::mm
{

// The declarations a map made here carries; each starts with a blank so the string can follow an
// element name directly. formOf, topicWriter and dropMapDeclarations all fall back to it when the
// map has no form.
const char* const kMapNamespaces = " xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\""
                                   " xmlns:cor=\"http://schemas.mindjet.com/MindManager/Core/2003\""
                                   " xmlns:pri=\"http://schemas.mindjet.com/MindManager/Primitive/2003\""
                                   " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

namespace
{

// The order of ap:Map's children; documentXml uses the ranks to place a part the map did not have
// when it was read.
constexpr const char* kMapOrder[] = {"Custom",
                                     "OneTopic",
                                     "Relationships",
                                     "StyleGroup",
                                     "MapViewGroup",
                                     "DocumentGroup",
                                     "MarkersSetGroup",
                                     "Baselines",
                                     "ReviewGroup",
                                     "Locked",
                                     "NotesWindow",
                                     "GanttView",
                                     "Name",
                                     "Owner",
                                     "LinkType",
                                     "Archived",
                                     "Deleted",
                                     "Important",
                                     "ModificationStamp",
                                     "PresenceGroup",
                                     "LocalPresenceGroup",
                                     "InheritAccessGroup",
                                     "FiltersGroup",
                                     "CreationInfo",
                                     "NamedViewGroup",
                                     "Transition",
                                     "SnapshotVersionsGroup",
                                     "DocumentTag",
                                     "ExternalRoot",
                                     "ExternalRootStamp",
                                     "ExternalRootCommand",
                                     "BackgroundObjects",
                                     "ConditionalFormattingRulesGroup",
                                     "ObjectsSets",
                                     "SlidesGroup"};
// The order of ap:DocumentGroup's children, handed to setChildAttribute so that a summary child
// added to the group lands in its place.
constexpr const char* kDocumentOrder[] = {"Language",          "Creator",         "LastModificator", "Author",
                                          "Manager",           "Version",         "Statistics",      "DateTimeStamps",
                                          "Description",       "Keywords",        "CreatorCompany",  "Category",
                                          "ModifiedProtected", "PreviewImageData"};
// The order of ap:Relationship's children; Writing::relationship uses it to put labels added to a
// relationship after its connection groups.
constexpr const char* kRelationshipOrder[] = {"Custom", "ConnectionGroup", "FloatingTopics", "RelationshipViewGroup"};

// A linear search that answers the position in `order`, for example 12 for "Name" in kMapOrder. A
// name the list does not hold gets 1000, which is past every listed one, so unknown elements sort
// after all known ones.
int rankIn(std::string_view local, const char* const* order, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (local == order[i]) return int(i);
    return 1000;
}
int mapRank(std::string_view local)
{
    return rankIn(local, kMapOrder, std::size(kMapOrder));
}
int documentRank(std::string_view local)
{
    return rankIn(local, kDocumentOrder, std::size(kDocumentOrder));
}
int relationshipRank(std::string_view local)
{
    return rankIn(local, kRelationshipOrder, std::size(kRelationshipOrder));
}

// Where each summary text lives in ap:DocumentGroup, in the order of SummaryField.
struct SummaryPlace {
    // The local name of the ap:DocumentGroup child that holds the text.
    const char* child;
    // The attribute of that child that carries the text; ap:Description carries two fields,
    // Subject and Comments.
    const char* attribute;
};
constexpr SummaryPlace kSummary[SummaryFieldCount] = {
    {"Description", "Subject"}, {"Author", "UserName"},   {"Manager", "UserName"},    {"CreatorCompany", "Name"},
    {"Category", "Name"},       {"Keywords", "Keywords"}, {"Description", "Comments"}};

// One value per summary field, converted to UTF-8. An empty text becomes nullopt, so a field with
// no text and one cleared to empty give the same value. These values are compared with
// KeptValue::same against those kept at reading to tell which fields changed.
Rendered summaryValues(const MapDocument& map)
{
    Rendered values;
    for (const std::u16string& text : map.summary)
        values.push_back(text.empty() ? std::nullopt : std::optional<std::string>(com::utf16ToUtf8(text)));
    return values;
}

// Whether `prefix` can start the name of an element: a declaration may bind one that cannot
// ("xmlns:8cor"), and an element written under it would leave a map that does not read back.
bool namesElements(std::string_view prefix)
{
    // Bytes from 0x80 up count as letters, so a prefix written in UTF-8 beyond ASCII passes.
    const auto letter = [](unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; };
    // The first character must be a letter or '_'. For example, "8cor" fails here, while "cor-2"
    // passes the check that follows.
    if (prefix.empty() || !letter(static_cast<unsigned char>(prefix.front()))) return false;
    return std::all_of(prefix.begin(), prefix.end(), [&](char c) {
        return letter(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' ||
               c == '.';
    });
}

// The prefix the root binds to `uri` that can name elements; empty when it binds none.
std::string prefixFor(const pugi::xml_node& root, std::string_view uri)
{
    // Only the root's own declarations are looked at, and the first usable one wins.
    for (const pugi::xml_attribute a : root.attributes()) {
        const std::string_view name = a.name();
        // substr(6) skips "xmlns:", leaving the prefix itself.
        if (name.starts_with("xmlns:") && uri == a.value() && namesElements(name.substr(6)))
            return std::string(name.substr(6));
    }
    return {};
}

// The bindings that namespace declarations (" xmlns:ap=\"...\" ...") make.
xml::ElementNamespaces::Bindings bindingsOf(std::string_view declarations)
{
    // The declarations are wrapped in a dummy empty element so that attributes() can read them as
    // a start tag.
    const std::string tag = "<x" + std::string(declarations) + "/>";
    xml::ElementNamespaces::Bindings bindings;
    for (const AttributePlace& a : attributes(tag))
        if (a.name == "xmlns" || a.name.starts_with("xmlns:"))
            bindings.emplace_back(a.name.size() > 5 ? a.name.substr(6) : std::string_view(),
                                  tag.substr(a.valueBegin, a.valueEnd - a.valueBegin));
    return bindings;
}

// The prefixes the names of elements and attributes at `root` and below use.
std::unordered_set<std::string_view> prefixesIn(const pugi::xml_node& root)
{
    // Collects the prefix of every element name and attribute name it meets during the walk.
    struct Walker : pugi::xml_tree_walker {
        std::unordered_set<std::string_view> used;
        void add(const pugi::xml_node& node)
        {
            used.insert(prefixOf(node.name()));
            for (const pugi::xml_attribute a : node.attributes())
                used.insert(prefixOf(a.name()));
        }
        bool for_each(pugi::xml_node& node) override
        {
            if (node.type() == pugi::node_element) add(node);
            return true;
        }
    } walker;
    // pugixml's traverse visits only the descendants of the node it starts from, so the root is
    // added by hand first.
    walker.add(root);
    pugi::xml_node(root).traverse(walker);
    return std::move(walker.used);
}

// The prefix for the core namespace's elements. A map whose root binds none gets a declaration of
// a prefix that no name in it uses, so that the core elements the stand-in adds (an attachment's
// URI, custom attributes) read back as such and nothing it kept changes its meaning.
std::string corePrefix(const pugi::xml_node& root, MapForm& form)
{
    // When the root already binds the core namespace to a usable prefix, that prefix is used and
    // the start tag stays as read.
    if (std::string bound = prefixFor(root, kCoreNamespace); !bound.empty()) return bound;
    const std::unordered_set<std::string_view> used = prefixesIn(root);
    std::string prefix = "cor";
    // Tries "cor", then "cor1", "cor2" and so on, until a prefix turns up that no name uses and
    // that the root does not declare. For example, a map that uses cor: for another namespace gets
    // "cor1".
    for (int n = 1; used.count(prefix) || root.attribute(("xmlns:" + prefix).c_str()); ++n)
        prefix = "cor" + std::to_string(n);
    // The tag's end lies past ">", so the declaration goes 2 back for "/>" and 1 back for ">".
    // Because the new declaration is written into form.startTag, it is saved with the map.
    const auto tag = startTag(form.startTag);
    form.startTag.insert(tag->end - (tag->empty ? 2 : 1),
                         " xmlns:" + prefix + "=\"" + std::string(kCoreNamespace) + "\"");
    return prefix;
}

// Reads relationships against one source; `reason` refers to the caller's string so that a failure
// reaches it.
struct Reading {
    const XmlSource& source;
    TopicReader& topics;
    std::string& reason;

    // The end of a relationship at `index` (0 or 1): the OId its object reference names.
    std::string endOf(const pugi::xml_node& relationship, const char* index) const
    {
        // The first ap:ConnectionGroup whose Index attribute matches. A missing Connection or
        // ObjectReference yields pugixml's empty node, whose attribute value is "", so the answer
        // is then empty.
        for (pugi::xml_node g = relationship.first_child(); g; g = g.next_sibling()) {
            if (!source.isAp(g, "ConnectionGroup") || std::strcmp(g.attribute("Index").value(), index) != 0) continue;
            const pugi::xml_node connection = source.apChild(g, "Connection");
            return source.apChild(connection, "ObjectReference").attribute("OIdRef").value();
        }
        return {};
    }

    // A relationship between two topics the stand-in models; false (and nothing read) for one it
    // keeps as read. Fails (with `reason`) only on a label it cannot read.
    bool relationship(const pugi::xml_node& node, const std::function<bool(const std::u16string&)>& isTopic,
                      std::string_view leading, MapRelationship& out, bool& modelled)
    {
        // Each early return of true leaves `modelled` false, and the caller then keeps the
        // element's whole text as read.
        modelled = false;
        const std::u16string end1 = GuidFromOid(endOf(node, "0")), end2 = GuidFromOid(endOf(node, "1"));
        // Both ends must be topics that `isTopic` accepts; an end naming a floating topic or
        // nothing at all keeps the relationship as read.
        if (end1.empty() || end2.empty() || !isTopic(end1) || !isTopic(end2)) return true;
        const ElementPlace* place = source.place(node);
        const auto parts = place ? elementParts(source.text, *place) : std::nullopt;
        if (!parts) return true;
        auto form = std::make_shared<RelationshipForm>();
        form->leading = std::string(leading);
        form->startTag = std::string(parts->startTag);
        form->empty = parts->empty();
        form->endTag = std::string(parts->endTag);
        out.topic1 = end1;
        out.topic2 = end2;
        out.guid = GuidFromOid(node.attribute("OId").value());
        // `at` walks the content, so each child's piece gets as its leading text whatever stands
        // between the previous child and itself, including blanks and comments.
        size_t at = parts->contentBegin;
        bool labelsRead = false;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            const ElementPlace* cp = source.place(child);
            // A child starting before `at` means the places do not follow the tree; the
            // relationship is then kept as read rather than split.
            if (!cp || cp->begin < at) return true;
            FormPiece piece;
            piece.leading = std::string(source.text.substr(at, cp->begin - at));
            piece.text = std::string(source.textOf(*cp));
            at = cp->end;
            // Only the first ap:FloatingTopics holds labels; any later one stays a plain piece.
            if (!labelsRead && source.isAp(child, "FloatingTopics")) {
                labelsRead = true;
                piece.part = Part::Floating;
                const auto floating = elementParts(source.text, *cp);
                // The labels piece keeps only its start tag, with its end tag and its tail kept
                // apart, so that the writer can put the current labels between them. The end tag
                // is empty when the element closes itself.
                piece.text = std::string(floating->startTag);
                piece.endTag = std::string(floating->endTag);
                {
                    size_t inner = floating->contentBegin;
                    for (pugi::xml_node label = child.first_child(); label; label = label.next_sibling()) {
                        if (!source.isAp(label, "Topic")) continue;
                        const ElementPlace* lp = source.place(label);
                        if (!lp || lp->begin < inner) return true;
                        auto topic = std::make_unique<MapTopic>();
                        topic->label = true;
                        // A label the reader cannot read is the only failure here; its error
                        // becomes the reason.
                        if (!topics.read(label, *topic, true, 0, source.text.substr(inner, lp->begin - inner))) {
                            reason = topics.error;
                            return false;
                        }
                        inner = lp->end;
                        out.labels.push_back(std::move(topic));
                    }
                    // The text after the last label up to the end tag: blanks, comments and any
                    // non-topic children.
                    piece.tail = std::string(source.text.substr(inner, floating->contentEnd - inner));
                }
            }
            form->pieces.push_back(std::move(piece));
        }
        // The text after the last child, written back before the relationship's end tag.
        form->trailing = std::string(source.text.substr(at, parts->contentEnd - at));
        out.form = std::move(form);
        modelled = true;
        return true;
    }
};

} // namespace

// The writer takes the prefixes, the label setting and the declarations of the map as read. A map
// without a form gets kMapNamespaces and leaves the prefixes as TopicWriter sets them.
TopicWriter topicWriter(const MapDocument& map)
{
    TopicWriter writer;
    if (map.form) {
        writer.ap = map.form->ap;
        writer.cor = map.form->cor;
        writer.categoriesAsLabels = map.form->categoriesAsLabels;
        writer.declarations = map.form->namespaces;
    } else {
        writer.declarations = kMapNamespaces;
    }
    return writer;
}

namespace
{

// Parses an element's XML that a client puts, weighed as Document.xml is.
bool parseClientXml(std::string_view text, pugi::xml_document& doc, std::string& reason)
{
    // The same size limit as a map's Document.xml.
    if (text.size() > MmapLimits::DocumentXml) {
        reason = "the text is larger than a map's Document.xml may be";
        return false;
    }
    // XmlShape counts nodes and depth and refuses a document type declaration while streaming,
    // before pugixml builds a tree.
    xml::XmlShape shape({MmapLimits::Nodes, MmapLimits::Depth});
    if (!shape.feed(text.data(), text.size())) {
        reason = shape.excess() == xml::XmlShape::Excess::Declaration
                     ? "the text holds a document type declaration"
                     : "the text holds too many elements or nests them too deep";
        return false;
    }
    // With whitespace conversion of attributes and line-end normalising off, attribute values and
    // text keep their line ends and tabs as written.
    const unsigned flags = pugi::parse_default & ~pugi::parse_wconv_attribute & ~pugi::parse_eol;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
    if (!parsed) {
        reason =
            std::string("the text is not XML: ") + parsed.description() + " at byte " + std::to_string(parsed.offset);
        return false;
    }
    return true;
}

// The map declares the namespaces of what goes into it: an element's own declarations of them go.
void dropMapDeclarations(std::string& startTag, const MapDocument& map)
{
    // Only prefixed declarations that the map makes under the same prefix are erased; a default
    // xmlns and other prefixes stay.
    const std::string declared = map.form ? map.form->namespaces : std::string(kMapNamespaces);
    const auto tag = attributes(startTag);
    // Erasing from the last attribute backwards leaves the offsets of the earlier ones valid.
    for (auto a = tag.rbegin(); a != tag.rend(); ++a)
        if (a->name.starts_with("xmlns:") && declared.find(" " + std::string(a->name) + "=") != std::string::npos)
            startTag.erase(a->begin, a->end - a->begin);
}

// The element a client puts (`root` of `text`) as it goes into the map: the namespaces the map
// declares are in scope around it, and what the stand-in adds to it takes the map's prefixes.
XmlSource clientSource(std::string_view text, const pugi::xml_node& root, const MapDocument& map)
{
    const TopicWriter writer = topicWriter(map);
    XmlSource source;
    source.text = text;
    source.places = elementPlaces(text);
    source.namespaces = xml::ElementNamespaces(
        root, bindingsOf(writer.declarations),
        {{writer.ap, std::string(kApplicationNamespace)}, {writer.cor, std::string(kCoreNamespace)}});
    source.apNamespace = source.namespaces.of(root) == kOwnNamespace ? kOwnNamespace : kApplicationNamespace;
    return source;
}

} // namespace

bool readTopicXml(std::string_view text, const MapDocument& map, const AttachmentResolver& resolve, MapTopic& topic,
                  std::string& reason)
{
    pugi::xml_document doc;
    if (!parseClientXml(text, doc, reason)) return false;
    const pugi::xml_node root = doc.document_element();
    XmlSource source = clientSource(text, root, map);
    const std::string_view uri = source.namespaces.of(root);
    // Only the local name and the resolved namespace count, so any prefix bound to either
    // namespace is accepted.
    if (localName(root.name()) != "Topic" || (uri != kApplicationNamespace && uri != kOwnNamespace)) {
        reason = "the text is not a topic element (ap:Topic) in MindManager's namespace";
        return false;
    }
    TopicReader reader{source};
    reader.resolve = resolve;
    reader.categoriesAsLabels = map.form && map.form->categoriesAsLabels;
    // A successful read leaves topic.form set; the next step relies on that.
    if (!reader.read(root, topic, false)) {
        reason = reader.error;
        return false;
    }
    // The form is shared and const, so a copy is made. Its start tag then loses the declarations
    // the map already makes, and the topic written into the map inherits them from the root.
    auto form = std::make_shared<TopicForm>(*topic.form);
    dropMapDeclarations(form->startTag, map);
    topic.form = std::move(form);
    return true;
}

bool readDocumentXml(std::string_view text, MapDocument& map, const AttachmentResolver& resolve, std::string& reason,
                     const AttachmentResolver& resolvePicture)
{
    pugi::xml_document doc;
    // An element's text in the element's node: a note of a million paragraphs takes a million nodes
    // fewer (64 MB).
    const unsigned flags =
        (pugi::parse_default & ~pugi::parse_wconv_attribute & ~pugi::parse_eol) | pugi::parse_embed_pcdata;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
    if (!parsed) {
        reason = std::string("its Document.xml is damaged: ") + parsed.description() + " at byte " +
                 std::to_string(parsed.offset);
        return false;
    }
    const pugi::xml_node root = doc.document_element();
    const std::string_view rootName = root.name();
    // Only the local name is checked here; the namespace follows.
    if (localName(rootName) != "Map") {
        reason = "its Document.xml holds no map (its root element is \"" + std::string(rootName) + "\")";
        return false;
    }
    // Nothing is in scope around a document: the root's own declarations give its namespace.
    const std::string_view prefix = prefixOf(rootName);
    // For example, a root "ap:Map" is looked up as "xmlns:ap", and a root "Map" as "xmlns".
    const std::string_view uri =
        root.attribute(prefix.empty() ? "xmlns" : ("xmlns:" + std::string(prefix)).c_str()).value();
    if (uri == kOwnNamespace) return readLegacyDocumentXml(doc, text, map, resolve, reason);
    if (uri != kApplicationNamespace) {
        const std::string mindManagers =
            "not in MindManager's namespace \"" + std::string(kApplicationNamespace) + "\"";
        reason = uri.empty() ? "its Document.xml holds a map in no namespace, " + mindManagers
                             : "its Document.xml holds a map of a schema this editor does not know (namespace \"" +
                                   std::string(uri) + "\", " + mindManagers + ")";
        return false;
    }

    XmlSource source;
    source.text = text;
    source.places = elementPlaces(text);
    // place() is only asked when there are places at all; otherwise the map cannot be followed.
    const ElementPlace* rootPlace = source.places.empty() ? nullptr : source.place(root);
    const auto rootParts = rootPlace ? elementParts(text, *rootPlace) : std::nullopt;
    if (!rootParts) {
        reason = "its Document.xml cannot be followed";
        return false;
    }

    // The prolog, epilog, start tag and end tag are kept verbatim, so that documentXml writes them
    // back byte for byte.
    auto form = std::make_shared<MapForm>();
    form->prolog = std::string(text.substr(0, rootPlace->begin));
    form->epilog = std::string(text.substr(rootPlace->end));
    form->startTag = std::string(rootParts->startTag);
    form->empty = rootParts->empty();
    form->endTag = std::string(rootParts->endTag);
    form->ap = std::string(prefixOf(rootName));
    // corePrefix runs before the declarations are collected, so a declaration it adds lands in
    // form->namespaces too.
    form->cor = corePrefix(root, *form);
    // Every xmlns attribute of the root, the default one included, joins the declarations that the
    // writers repeat.
    for (const AttributePlace& a : attributes(form->startTag))
        if (a.name.starts_with("xmlns")) form->namespaces += form->startTag.substr(a.begin, a.end - a.begin);
    // What the stand-in adds takes the root's prefixes.
    source.namespaces = xml::ElementNamespaces(
        root, {}, {{form->ap, std::string(kApplicationNamespace)}, {form->cor, std::string(kCoreNamespace)}});
    // A map whose categories were turned into text labels says so in its compatibility record.
    for (pugi::xml_node c = source.corChild(root, "Custom"); c;
         c = source.namespaces.nextSibling(c, kCoreNamespace, "Custom"))
        for (const pugi::xml_attribute a : c.attributes())
            if (localName(a.name()) == "UpdatedCategories" && std::strcmp(a.value(), "true") == 0)
                form->categoriesAsLabels = true;

    // The topic reader shares `source`, and with it the root's prefixes for what it adds.
    TopicReader topics{source};
    topics.resolve = resolve;
    topics.resolvePicture = resolvePicture;
    topics.categoriesAsLabels = form->categoriesAsLabels;
    std::unique_ptr<MapTopic> central;
    std::array<std::u16string, SummaryFieldCount> summary;
    std::vector<pugi::xml_node> relationshipNodes;
    std::vector<std::string_view> relationshipTexts;
    bool relationshipsSeen = false, documentSeen = false;
    // `at` walks the root's content, as in Reading::relationship: each piece keeps the text before
    // it.
    size_t at = rootParts->contentBegin;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const ElementPlace* cp = source.place(child);
        if (!cp || cp->begin < at) {
            reason = "its Document.xml cannot be followed";
            return false;
        }
        FormPiece piece;
        piece.leading = std::string(text.substr(at, cp->begin - at));
        // The element's text; a container keeps its start tag in its place.
        const std::string_view whole = source.textOf(*cp);
        bool container = false;
        at = cp->end;
        const bool wrapper = source.isAp(child, "OneTopic");
        // Only the first ap:OneTopic, or a bare ap:Topic, becomes the central topic; any later one
        // is kept as a plain piece.
        if (!central && (wrapper || source.isAp(child, "Topic"))) {
            // The central topic inside ap:OneTopic; a map whose wrapper was lost still opens.
            pugi::xml_node topicNode = child;
            std::string_view topicLeading;
            // A bare topic leaves the piece's text empty. oneTopic then writes an ap:OneTopic
            // around it, and documentXml ranks it as OneTopic.
            piece.part = Part::OneTopic;
            container = true;
            if (wrapper) {
                topicNode = source.apChild(child, "Topic");
                const ElementPlace* tp = topicNode ? source.place(topicNode) : nullptr;
                if (!tp) {
                    reason = "its map has no central topic";
                    return false;
                }
                const auto wrap = elementParts(text, *cp);
                piece.text = std::string(wrap->startTag);
                // The text between the wrapper's start tag and the topic goes with the topic as
                // its leading text.
                topicLeading = text.substr(wrap->contentBegin, tp->begin - wrap->contentBegin);
                // The wrapper's tail is the text after the topic, up to the wrapper's end tag.
                piece.tail = std::string(text.substr(tp->end, wrap->contentEnd - tp->end));
                piece.endTag = std::string(wrap->endTag);
            }
            central = std::make_unique<MapTopic>();
            if (!topics.read(topicNode, *central, true, 0, topicLeading)) {
                reason = topics.error;
                return false;
            }
        } else if (!relationshipsSeen && source.isAp(child, "Relationships")) {
            relationshipsSeen = true;
            piece.part = Part::Relationships;
            container = true;
            const auto list = elementParts(text, *cp);
            piece.text = std::string(list->startTag);
            piece.endTag = std::string(list->endTag);
            {
                size_t inner = list->contentBegin;
                for (pugi::xml_node r = child.first_child(); r; r = r.next_sibling()) {
                    if (r.type() != pugi::node_element) continue;
                    const ElementPlace* rp = source.place(r);
                    if (!rp || rp->begin < inner) {
                        reason = "its Document.xml cannot be followed";
                        return false;
                    }
                    // Each keeps the text before it; it is told modelled or not below.
                    relationshipTexts.push_back(text.substr(inner, rp->end - inner));
                    relationshipNodes.push_back(r);
                    inner = rp->end;
                }
                piece.tail = std::string(text.substr(inner, list->contentEnd - inner));
            }
        } else if (!documentSeen && source.isAp(child, "DocumentGroup")) {
            documentSeen = true;
            piece.part = Part::Document;
            // A missing child or attribute reads as pugixml's empty value, which gives an empty
            // summary text.
            for (int i = 0; i < SummaryFieldCount; ++i)
                summary[size_t(i)] =
                    com::utf8ToUtf16(source.apChild(child, kSummary[i].child).attribute(kSummary[i].attribute).value());
        }
        // Plain pieces, ap:DocumentGroup among them, keep their whole element text; document()
        // edits that text when a field changes.
        if (!container) piece.text = std::string(whole);
        form->pieces.push_back(std::move(piece));
    }
    if (!central) {
        reason = "its map has no central topic";
        return false;
    }
    // The text after the last child of the root, before its end tag.
    form->trailing = std::string(text.substr(at, rootParts->contentEnd - at));

    // Relationships are read only after the whole topic tree, so that an end may name a topic
    // standing anywhere in the map. `isTopic` accepts the GUIDs that repairGuids has left in
    // `seen`.
    std::unordered_set<std::u16string> seen;
    repairGuids(*central, seen);
    std::vector<MapRelationship> relationships;
    Reading reading{source, topics, reason};
    const auto isTopic = [&seen](const std::u16string& guid) { return seen.count(guid) != 0; };
    for (size_t i = 0; i < relationshipNodes.size(); ++i) {
        const std::string_view whole = relationshipTexts[i];
        const ElementPlace* rp = source.place(relationshipNodes[i]);
        // The text before the element is the whole taken minus the element's own length.
        const std::string_view leading = whole.substr(0, whole.size() - (rp->end - rp->begin));
        MapRelationship r;
        bool modelled = false;
        // Reading fails only on a label it cannot read, and it has already set `reason`.
        if (!reading.relationship(relationshipNodes[i], isTopic, leading, r, modelled)) return false;
        if (modelled) {
            for (auto& label : r.labels)
                repairGuids(*label, seen);
        } else {
            r.topic1 = GuidFromOid(reading.endOf(relationshipNodes[i], "0"));
            r.topic2 = GuidFromOid(reading.endOf(relationshipNodes[i], "1"));
            r.guid = GuidFromOid(relationshipNodes[i].attribute("OId").value());
            // The raw text includes the blanks and comments before the element, so it is written
            // back exactly.
            r.raw = std::string(whole);
        }
        // A relationship without a usable OId takes the GUID of a newly made topic, used only as a
        // fresh GUID.
        if (r.guid.empty()) r.guid = MapDocument::newTopic(u"")->guid;
        // The slot records the read order, which the writer keeps for these relationships.
        form->relationships.push_back({r.id});
        relationships.push_back(std::move(r));
    }
    map.summary = summary;
    // The values are kept only after map.summary is set, because summaryValues reads it; they are
    // the base that document() compares with.
    for (FormPiece& piece : form->pieces)
        if (piece.part == Part::Document) piece.values = KeptValue::of(summaryValues(map));
    // Nothing of `map` changes until every step above has succeeded, so a failed read leaves the
    // map as it was.
    map.relationships = std::move(relationships);
    map.form = std::move(form);
    map.setCentral(std::move(central));
    return true;
}

namespace
{

struct Writing {
    const MapDocument& map;
    const MapForm& form;
    const TopicWriter& topics;

    // Three cases: text kept as read goes out unchanged, a relationship made here is written
    // whole, and one read as modelled replays its pieces with its current labels.
    void relationship(std::string& out, const MapRelationship& r) const
    {
        const std::string ap = form.ap;
        const auto labels = [&](std::string& text) {
            for (const auto& label : r.labels)
                topics.write(text, *label);
        };
        if (!r.raw.empty()) {
            out += r.raw;
            return;
        }
        // A relationship made here carries no leading text and uses the map's ap prefix
        // throughout.
        if (!r.form) {
            out += "<" + qualifiedName(ap, "Relationship");
            std::string oid = OidFromGuid(r.guid);
            if (oid.empty()) oid = OidFromGuid(MapDocument::newTopic(u"")->guid);
            out += " OId=\"" + oid + "\">";
            for (const auto& [index, end] : {std::pair{"0", &r.topic1}, std::pair{"1", &r.topic2}}) {
                out += "<" + qualifiedName(ap, "ConnectionGroup") + " Index=\"" + index + "\"><" +
                       qualifiedName(ap, "Connection") + "><" + qualifiedName(ap, "ObjectReference") + " OIdRef=\"" +
                       OidFromGuid(*end) + "\"/></" + qualifiedName(ap, "Connection") + "></" +
                       qualifiedName(ap, "ConnectionGroup") + ">";
            }
            if (!r.labels.empty()) {
                out += "<" + qualifiedName(ap, "FloatingTopics") + ">";
                labels(out);
                out += "</" + qualifiedName(ap, "FloatingTopics") + ">";
            }
            out += "</" + qualifiedName(ap, "Relationship") + ">";
            return;
        }
        const RelationshipForm& f = *r.form;
        out += f.leading;
        std::string inner;
        // Whether the form already has a labels element; once labels are added it turns true, so
        // they are written only once.
        bool floating =
            std::any_of(f.pieces.begin(), f.pieces.end(), [](const FormPiece& p) { return p.part == Part::Floating; });
        const auto addLabels = [&] {
            // Labels added to a relationship that had none go after its connections.
            std::string text = "<" + qualifiedName(ap, "FloatingTopics") + ">";
            labels(text);
            inner += text + "</" + qualifiedName(ap, "FloatingTopics") + ">";
            floating = true;
        };
        // New labels go before the first piece ranking past ConnectionGroup. For example, with
        // pieces Custom, ConnectionGroup, ConnectionGroup and RelationshipViewGroup, they land
        // before RelationshipViewGroup; an unknown element ranks 1000 and also follows them.
        for (const FormPiece& piece : f.pieces) {
            if (!floating && !r.labels.empty() &&
                relationshipRank(localName(elementName(piece.text))) > relationshipRank("ConnectionGroup"))
                addLabels();
            if (piece.part != Part::Floating) {
                inner += piece.leading + piece.text;
                continue;
            }
            inner += piece.leading;
            std::string text = piece.text;
            // A self-closed "<ap:FloatingTopics/>" loses its '/' to become a start tag, and the
            // labels and a new end tag follow it.
            if (piece.endTag.empty()) text.erase(text.size() - 2, 1);
            labels(text);
            text += piece.endTag.empty() ? "</" + qualifiedName(ap, "FloatingTopics") + ">" : piece.tail + piece.endTag;
            inner += text;
        }
        if (!floating && !r.labels.empty()) addLabels();
        inner += f.trailing;
        // A relationship that closed itself and still has no content is written as its start tag
        // alone.
        if (inner.empty() && f.empty) {
            out += f.startTag;
            return;
        }
        std::string start = f.startTag;
        // Removing the '/' of "/>" opens a self-closed tag so that content can follow it.
        if (f.empty) start.erase(start.size() - 2, 1);
        out += start + inner + (f.empty ? "</" + qualifiedName(ap, "Relationship") + ">" : f.endTag);
    }

    // First the relationships in their order as read (a slot whose relationship is gone writes
    // nothing), then those added since, in the map's order.
    std::string relationships(const FormPiece* piece) const
    {
        std::string content;
        std::unordered_set<uint64_t> written;
        for (const RelationshipSlot& slot : form.relationships) {
            for (const MapRelationship& r : map.relationships)
                if (r.id == slot.id) {
                    relationship(content, r);
                    written.insert(r.id);
                }
        }
        for (const MapRelationship& r : map.relationships)
            if (!written.count(r.id)) relationship(content, r);
        const std::string element = qualifiedName(form.ap, "Relationships");
        // Without a piece, an element is written only when there is content, so a map with no
        // relationships gets none.
        if (!piece) return content.empty() ? std::string() : "<" + element + ">" + content + "</" + element + ">";
        std::string text = piece->leading + piece->text;
        // A self-closed ap:Relationships stays so while there is nothing to put in it; otherwise
        // it is opened.
        if (piece->endTag.empty()) {
            if (content.empty()) return text;
            text.erase(text.size() - 2, 1);
            return text + content + "</" + element + ">";
        }
        return text + content + piece->tail + piece->endTag;
    }

    // Each field is compared with its value kept at reading, and only the changed ones are set in
    // the text. For example, a map made here with only an author set gets "<ap:DocumentGroup/>"
    // with an ap:Author child that carries UserName.
    std::string document(const FormPiece* piece) const
    {
        const Rendered now = summaryValues(map);
        std::string text = piece ? piece->text : "<" + qualifiedName(form.ap, "DocumentGroup") + "/>";
        bool changed = false;
        for (int i = 0; i < SummaryFieldCount; ++i) {
            const std::optional<std::string>& base = piece ? piece->values[size_t(i)] : std::nullopt;
            if (KeptValue::same(now[size_t(i)], base)) continue;
            changed = true;
            setChildAttribute(text, qualifiedName(form.ap, kSummary[i].child), kSummary[i].attribute, now[size_t(i)],
                              documentRank, documentRank(kSummary[i].child));
        }
        // A map with no group as read and no summary text writes no ap:DocumentGroup.
        if (!piece && !changed) return {};
        // An unchanged group goes out as its text as read.
        return (piece ? piece->leading : std::string()) + (changed ? text : piece->text);
    }

    void oneTopic(std::string& text, const FormPiece* piece) const
    {
        const std::string element = qualifiedName(form.ap, "OneTopic");
        if (piece) text += piece->leading;
        // An empty text marks a central topic read without its wrapper; a new ap:OneTopic is
        // written around it.
        text += piece && !piece->text.empty() ? piece->text : "<" + element + ">";
        topics.write(text, map.central());
        text += piece && !piece->text.empty() ? piece->tail + piece->endTag : "</" + element + ">";
    }
};

} // namespace

namespace
{

// The form a map made here is written in.
const MapForm& formOf(const MapDocument& map)
{
    // Built once, on first use, and shared by every map that has no form.
    static const MapForm blank = [] {
        MapForm f;
        f.prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>";
        f.startTag = std::string("<ap:Map") + kMapNamespaces + ">";
        f.endTag = "</ap:Map>";
        f.namespaces = kMapNamespaces;
        return f;
    }();
    // Every map made here gets this same form, with no pieces, so documentXml adds all of its
    // parts.
    return map.form ? *map.form : blank;
}

// Where the element of `text` begins, past the blanks and comments before it.
size_t elementBegin(std::string_view text)
{
    // A comment without an end runs to the end of the text.
    size_t at = 0;
    while (at < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
        } else if (text.substr(at).starts_with("<!--")) {
            const size_t end = text.find("-->", at + 4);
            at = end == std::string_view::npos ? text.size() : end + 3;
        } else {
            break;
        }
    }
    return at;
}

// The map holds a topic of that GUID that the stand-in keeps as read (a floating topic, under the
// central topic or under any other).
bool holdsTopicAsRead(const MapDocument& map, const std::u16string& guid)
{
    // A GUID that OidFromGuid cannot convert gives an empty OId, which names no topic.
    const std::string oid = OidFromGuid(guid);
    if (oid.empty()) return false;
    const std::string attribute = "OId=\"" + oid + "\"";
    // Its own stack: a tree may nest deeper than the call stack reaches.
    std::vector<const MapTopic*> pending{&map.central()};
    while (!pending.empty()) {
        const MapTopic* topic = pending.back();
        pending.pop_back();
        // Only raw pieces are searched, as text, for the OId attribute; modelled topics are found
        // by map.find instead.
        if (const std::shared_ptr<const TopicForm>& form = topic->form;
            form && std::any_of(form->pieces.begin(), form->pieces.end(), [&](const FormPiece& p) {
                return p.part == Part::Raw && p.text.find(attribute) != std::string::npos;
            }))
            return true;
        for (const auto& child : topic->children())
            pending.push_back(child.get());
    }
    return false;
}

// The map's saved selection (the ap:Selection of its view group `view`) without the references to
// objects `written` (the whole Document.xml) no longer holds, such as a topic deleted since the map
// was read; a selection left naming nothing goes.
void dropGoneFromSelection(std::string& view, std::string_view written)
{
    // A view without a start tag is left unchanged.
    const size_t begin = elementBegin(view);
    if (!startTag(view, begin)) return;
    // Only the first ap:Selection child is pruned.
    for (const ChildPlace& child : children(view, begin)) {
        if (localName(child.name) != "Selection") continue;
        std::string selection = view.substr(child.begin, child.end - child.begin);
        const std::vector<ChildPlace> references = children(selection);
        size_t left = references.size();
        // Erasing from the last reference backwards leaves the offsets of the earlier ones valid.
        for (auto it = references.rbegin(); it != references.rend(); ++it) {
            if (localName(it->name) != "ObjectReference") continue;
            for (const AttributePlace& a : attributes(selection, it->begin)) {
                if (a.name != "OIdRef") continue;
                const std::string oid(selection, a.valueBegin, a.valueEnd - a.valueBegin);
                // A reference stays while any element of the written document carries that OId: a
                // topic, a label or a relationship.
                if (written.find("OId=\"" + oid + "\"") == std::string_view::npos) {
                    selection.erase(it->begin, it->end - it->begin);
                    --left;
                }
                // Only the first OIdRef of a reference is looked at.
                break;
            }
        }
        // `left` counts every child, so a selection that still holds other children keeps its
        // element even when all its references go.
        if (left == references.size()) return;
        if (left == 0) selection.clear();
        view.replace(child.begin, child.end - child.begin, selection);
        return;
    }
}

} // namespace

// Writes the whole Document.xml from the map's form and model; `entryOf` tells the topic writer
// which archive entry holds an attachment's bytes.
std::string documentXml(const MapDocument& map, const std::function<std::string(const MapAttachment&)>& entryOf)
{
    const MapForm& form = formOf(map);
    TopicWriter topics = topicWriter(map);
    topics.categoriesAsLabels = form.categoriesAsLabels;
    topics.entryOf = entryOf;
    const Writing writing{map, form, topics};

    // The topics are written straight into the document's text when their place comes: the text of
    // a large map is never copied whole.
    struct Item {
        int rank;
        std::string text;
        bool central = false;
        const FormPiece* piece = nullptr; // the central topic's part as read
        bool view = false;                // the view group, which holds the saved selection
    };
    std::vector<Item> items;
    bool central = false, relationships = false, document = false;
    for (const FormPiece& piece : form.pieces) {
        // A piece with empty text is the central topic read without a wrapper, and it ranks as
        // OneTopic.
        const int rank = piece.text.empty() ? mapRank("OneTopic") : mapRank(localName(elementName(piece.text)));
        switch (piece.part) {
        case Part::OneTopic:
            central = true;
            // The central topic's item carries no text; its topics are written straight into `out`
            // later on.
            items.push_back({rank, {}, true, &piece});
            break;
        case Part::Relationships:
            relationships = true;
            items.push_back({rank, writing.relationships(&piece)});
            break;
        case Part::Document:
            document = true;
            items.push_back({rank, writing.document(&piece)});
            break;
        default:
            items.push_back({rank, piece.leading + piece.text});
            items.back().view = rank == mapRank("MapViewGroup");
            break;
        }
    }
    // A part goes before the first item ranking higher, so after all items of equal rank and
    // before any unknown element. For example, with items OneTopic (1) and MapViewGroup (4),
    // Relationships (2) goes between them.
    const auto insert = [&](const char* local, std::string text, bool isCentral = false) {
        const int rank = mapRank(local);
        auto it = std::find_if(items.begin(), items.end(), [rank](const Item& i) { return i.rank > rank; });
        items.insert(it, Item{rank, std::move(text), isCentral});
    };
    // The central topic is always written, even for a form that had none.
    if (!central) insert("OneTopic", {}, true);
    if (!relationships) insert("Relationships", writing.relationships(nullptr));
    // document(nullptr) answers an empty text when there is no summary, which then adds nothing.
    if (!document) insert("DocumentGroup", writing.document(nullptr));

    std::string out = form.prolog;
    std::string start = form.startTag;
    // A self-closed root is opened, and is closed further down by an end tag made from its name.
    if (form.empty) start.erase(start.size() - 2, 1);
    out += start;
    std::optional<std::pair<size_t, size_t>> view; // where the view group stands in `out`
    for (const Item& item : items) {
        // The first view group's offset and length in `out`; its text includes the text before it.
        if (item.view && !view) view.emplace(out.size(), item.text.size());
        if (item.central)
            writing.oneTopic(out, item.piece);
        else
            out += item.text;
    }
    out += form.trailing;
    out += form.empty ? "</" + std::string(elementName(form.startTag)) + ">" : form.endTag;
    out += form.epilog;
    // The selection is pruned only once the whole document stands, so that a reference to anything
    // anywhere in it counts.
    if (view) {
        std::string text = out.substr(view->first, view->second);
        const size_t size = text.size();
        dropGoneFromSelection(text, out);
        if (text.size() != size) out.replace(view->first, view->second, text);
    }
    return out;
}

// One relationship as a client reads it: leading blanks and comments are cut, and the map's
// declarations are added so the text stands alone.
std::string relationshipXml(const MapDocument& map, const MapRelationship& r)
{
    const TopicWriter topics = topicWriter(map);
    std::string out;
    Writing{map, formOf(map), topics}.relationship(out, r);
    out.erase(0, elementBegin(out));
    // After the last attribute, not before ">": blanks ending the tag stay at its end, where a put of
    // this text, which takes the declarations out again with the blank before each, leaves them.
    if (startTag(out)) {
        const auto present = attributes(out);
        // Without attributes, the declarations go right after "<" and the element name.
        out.insert(present.empty() ? 1 + elementName(out).size() : present.back().end, topics.declarations);
    }
    return out;
}

bool readRelationshipXml(std::string_view text, const MapDocument& map, const MapRelationship& own,
                         const AttachmentResolver& resolve, MapRelationship& out, std::string& reason)
{
    pugi::xml_document doc;
    if (!parseClientXml(text, doc, reason)) return false;
    const pugi::xml_node root = doc.document_element();
    const XmlSource source = clientSource(text, root, map);
    // Unlike a topic, only MindManager's application namespace is accepted here.
    if (localName(root.name()) != "Relationship" || source.namespaces.of(root) != kApplicationNamespace) {
        reason = "the text is not a relationship element (ap:Relationship) in MindManager's namespace";
        return false;
    }
    TopicReader topics{source};
    topics.resolve = resolve;
    topics.categoriesAsLabels = map.form && map.form->categoriesAsLabels;
    Reading reading{source, topics, reason};
    // A label is no end of a relationship; only a topic of the map is.
    const auto isTopic = [&map](const std::u16string& guid) {
        const MapTopic* t = map.find(guid);
        return t && !t->label;
    };
    MapRelationship read;
    bool modelled = false;
    if (!reading.relationship(root, isTopic, {}, read, modelled)) return false;
    // It stays the relationship it is: its OId is its own.
    const std::string oid = OidFromGuid(own.guid);
    if (modelled) {
        auto form = std::make_shared<RelationshipForm>(*read.form);
        dropMapDeclarations(form->startTag, map);
        setAttribute(form->startTag, "OId", oid);
        read.form = std::move(form);
        // A label takes a GUID of its own when another topic of the map has the one the text gives.
        for (auto& label : read.labels) {
            const MapTopic* holder = map.find(label->guid);
            const bool itsOwn = std::any_of(own.labels.begin(), own.labels.end(),
                                            [&](const auto& l) { return l.get() == holder; });
            if (holder && !itsOwn) label->guid = MapDocument::newTopic(u"")->guid;
        }
    } else {
        // An end the stand-in keeps as read, as the map holds it (a floating topic).
        read.topic1 = GuidFromOid(reading.endOf(root, "0"));
        read.topic2 = GuidFromOid(reading.endOf(root, "1"));
        // An end that is no modelled topic is still accepted when a topic kept as read carries it,
        // such as a floating topic.
        for (const std::u16string* end : {&read.topic1, &read.topic2})
            if (!isTopic(*end) && !holdsTopicAsRead(map, *end)) {
                reason = "an end of the relationship names no topic of the map";
                return false;
            }
        const ElementPlace* place = source.place(root);
        if (!place) {
            reason = "the text cannot be followed";
            return false;
        }
        // The raw text is the element alone; unlike a raw relationship read from a file, it has no
        // leading text.
        read.raw = std::string(text.substr(place->begin, place->end - place->begin));
        const auto tag = startTag(read.raw);
        std::string start = read.raw.substr(0, tag ? tag->end : 0);
        dropMapDeclarations(start, map);
        setAttribute(start, "OId", oid);
        read.raw.replace(0, tag ? tag->end : 0, start);
    }
    // `out` keeps its id, and with it its place in form.relationships, since only its content is
    // replaced.
    out.topic1 = std::move(read.topic1);
    out.topic2 = std::move(read.topic2);
    out.labels = std::move(read.labels);
    out.form = std::move(read.form);
    out.raw = std::move(read.raw);
    out.guid = own.guid;
    return true;
}

} // namespace bn::standins::mm
