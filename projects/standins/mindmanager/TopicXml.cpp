#include "standins/mindmanager/TopicXml.h"

#include "common/MmOid.h"
#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "standins/mindmanager/KeptValue.h"
#include "standins/mindmanager/MapNotes.h"
#include "standins/mindmanager/MapValues.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <tuple>
#include <unordered_set>

namespace bn::standins::mm
{

namespace
{

// A modelled attribute: on the part's element itself (`child` null) or on its first child element of
// that local name.
struct Setting {
    const char* child;
    const char* attribute;
    std::optional<std::string> value;
};

// The children of ap:Topic in the order the schema gives them: new parts go in their place.
constexpr const char* kTopicOrder[] = {"Custom",
                                       "SubTopics",
                                       "FloatingTopics",
                                       "OneBoundary",
                                       "OneImage",
                                       "TopicViewGroup",
                                       "Text",
                                       "Color",
                                       "NotesGroup",
                                       "Offset",
                                       "IconsGroup",
                                       "SubTopicShape",
                                       "LabelFloatingTopicShape",
                                       "CalloutFloatingTopicShape",
                                       "TopicLayout",
                                       "SubTopicsShape",
                                       "SubTopicsVisibility",
                                       "Hyperlink",
                                       "Task",
                                       "Bookmark",
                                       "Comments",
                                       "SpellingOptions",
                                       "InkGroup",
                                       "OneInkSketch",
                                       "AttachmentGroup",
                                       "TextLabels",
                                       "BusinessDataGroup",
                                       "CustomControlStripData",
                                       "TopicReview",
                                       "TopicBookmark",
                                       "ModificationStamp",
                                       "CreationInfo",
                                       "LoadingState",
                                       "NamedDefaultsId",
                                       "HyperlinkGroup",
                                       "Formulas",
                                       "TopicFormulas",
                                       "ConditionalRules",
                                       "FilterSettings",
                                       "ConditionalFormattingSettingsGroup",
                                       "ImageThumbnailSize",
                                       "RevisionGroup"};

int rankIn(std::string_view local, const char* const* order, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (local == order[i]) return int(i);
    return 1000; // unknown elements keep their place; new parts go before them
}

int topicRank(std::string_view local)
{
    return rankIn(local, kTopicOrder, std::size(kTopicOrder));
}

int textRank(std::string_view local)
{
    static constexpr const char* order[] = {"Font", "FontRange", "IgnoreSpellingRange"};
    return rankIn(local, order, std::size(order));
}

int viewRank(std::string_view local)
{
    static constexpr const char* order[] = {"Collapsed", "Visibility", "DataContainerVisibility"};
    return rankIn(local, order, std::size(order));
}

const char* elementOf(Part part)
{
    switch (part) {
    case Part::Custom:
        return "Custom";
    case Part::SubTopics:
        return "SubTopics";
    case Part::ViewGroup:
        return "TopicViewGroup";
    case Part::Text:
        return "Text";
    case Part::Color:
        return "Color";
    case Part::Notes:
        return "NotesGroup";
    case Part::Hyperlink:
        return "Hyperlink";
    case Part::Task:
        return "Task";
    case Part::Attachments:
        return "AttachmentGroup";
    case Part::Labels:
        return "TextLabels";
    default:
        return "";
    }
}

std::string utf8(std::u16string_view text)
{
    return com::utf16ToUtf8(text);
}

std::optional<std::string> unlessEmpty(std::u16string_view text)
{
    return text.empty() ? std::nullopt : std::optional<std::string>(utf8(text));
}

// Categories as text labels: "a, b" holds the labels "a" and "b".
std::vector<std::u16string> splitCategories(std::u16string_view text)
{
    std::vector<std::u16string> labels;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(u',', start);
        if (comma == std::u16string_view::npos) comma = text.size();
        std::u16string_view label = text.substr(start, comma - start);
        while (!label.empty() && (label.front() == u' ' || label.front() == u'\t'))
            label.remove_prefix(1);
        while (!label.empty() && (label.back() == u' ' || label.back() == u'\t'))
            label.remove_suffix(1);
        if (!label.empty()) labels.emplace_back(label);
        start = comma + 1;
    }
    return labels;
}

// The part's modelled values as the writer renders them; `caption` false leaves the caption's out
// (nullopt), for a caption that its digest stands for; `kept` gives the values to keep of them as
// read (KeptValue): long texts are not rendered whole then.
std::vector<Setting> settings(Part part, const MapTopic& t, bool labels, bool caption = true, bool kept = false)
{
    const auto render = [kept](std::u16string_view text) {
        return kept ? KeptValue::of(text) : com::utf16ToUtf8(text);
    };
    const auto renderUnlessEmpty = [&](std::u16string_view text) {
        return text.empty() ? std::nullopt : std::optional<std::string>(render(text));
    };
    switch (part) {
    case Part::Text: {
        std::vector<Setting> s = {{nullptr, "PlainText", std::nullopt},
                                  {"Font", "Name", renderUnlessEmpty(t.font.name)},
                                  {"Font", "Size", mmtext::NumberText(t.font.size)},
                                  {"Font", "Bold", mmtext::BoolText(t.font.bold)},
                                  {"Font", "Italic", mmtext::BoolText(t.font.italic)},
                                  {"Font", "Underline", mmtext::BoolText(t.font.underline)},
                                  {"Font", "Strikethrough", mmtext::BoolText(t.font.strikeOut)},
                                  {"Font", "Color", mmtext::ColorText(t.textColor)}};
        if (caption) s[0].value = render(t.text); // not in the list, which would copy a long caption
        return s;
    }
    case Part::Color:
        return {{nullptr, "FillColor", mmtext::ColorText(t.fill)}};
    case Part::Hyperlink:
        return {{nullptr, "Url", render(t.hyperlink.address)},
                {nullptr, "Absolute", mmtext::BoolText(t.hyperlink.absolute)}};
    case Part::Task: {
        const MapTask& k = t.task;
        const bool duration = k.durationHours != 0 || k.durationUnit != 1;
        return {{nullptr, "TaskPriority", mmtext::PriorityText(k.priority)},
                {nullptr, "TaskPercentage",
                 k.complete >= 0 ? std::optional<std::string>(std::to_string(std::min<LONG>(k.complete, 100)))
                                 : std::nullopt},
                {nullptr, "StartDate", dateTimeText(k.start)},
                {nullptr, "DeadlineDate", dateTimeText(k.due)},
                {nullptr, "DurationHours",
                 k.durationHours > 0 ? std::optional<std::string>(std::to_string(k.durationHours)) : std::nullopt},
                {nullptr, "DurationUnit", duration ? mmtext::DurationUnitText(k.durationUnit) : std::nullopt},
                {nullptr, "Resources", renderUnlessEmpty(k.resources)},
                {nullptr, "Categories", labels ? std::nullopt : renderUnlessEmpty(k.categories)}};
    }
    case Part::ViewGroup:
        return {{"Collapsed", "Collapsed", mmtext::BoolText(t.collapsed)}};
    case Part::Labels:
        return {{nullptr, "", labels ? renderUnlessEmpty(t.task.categories) : std::nullopt}};
    default:
        return {};
    }
}

Rendered valuesOf(std::vector<Setting> s)
{
    Rendered r;
    r.reserve(s.size());
    for (Setting& setting : s)
        r.push_back(std::move(setting.value));
    return r;
}

const MapTopic& defaultTopic()
{
    static const MapTopic topic;
    return topic;
}

// The attachment's attributes; the last value is the reference to its bytes.
// `kept`: as kept when read (KeptValue), a long name digested without being rendered whole.
Rendered attachmentValues(const MapAttachment& a, size_t index, const std::string& entry, bool kept = false)
{
    return {std::to_string(index), kept ? KeptValue::of(a.name) : utf8(a.name), dateTimeText(a.time),
            mmtext::NumberText(double(a.bytes.size())), std::string(kArchiveScheme) + entry};
}
constexpr const char* kAttachmentAttributes[] = {"Index", "FileName", "FileModified", "FileSize"};

// A new attachment's id: the GUID its entry is named after ("bin/{GUID}.bin"), so that writing it
// twice writes the same.
std::string attachmentId(std::string_view entry)
{
    const size_t slash = entry.rfind('/'), dot = entry.rfind('.');
    if (slash != std::string_view::npos && dot != std::string_view::npos && dot > slash) {
        const std::string oid =
            OidFromGuid(com::utf8ToUtf16("{" + std::string(entry.substr(slash + 1, dot - slash - 1)) + "}"));
        if (!oid.empty()) return oid;
    }
    GUID id{};
    CoCreateGuid(&id);
    return OidFromGuid(com::guidToString(id));
}

// The first formatting run of an ap:Text that covers all of its caption (`length` UTF-16 units).
pugi::xml_node wholeCaptionRun(const XmlSource& s, const pugi::xml_node& text, size_t length)
{
    if (length == 0) return {};
    for (pugi::xml_node run = s.apChild(text, "FontRange"); run; run = s.apNext(run, "FontRange")) {
        const auto from = mmtext::ParseNumber(run.attribute("From").value());
        const auto to = mmtext::ParseNumber(run.attribute("To").value());
        if (from && to && *from <= 0 && *to >= double(length) - 1) return run;
    }
    return {};
}

std::string trimmed(std::string_view text)
{
    while (!text.empty() && std::strchr(" \t\r\n", text.front()))
        text.remove_prefix(1);
    while (!text.empty() && std::strchr(" \t\r\n", text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// The prefix a cor:Custom element binds to its own Uri (its attributes in that namespace are the
// group's values); empty when it binds none.
std::string groupPrefix(const pugi::xml_node& custom, std::string_view uri)
{
    for (const pugi::xml_attribute a : custom.attributes()) {
        const std::string_view name = a.name();
        if (name.starts_with("xmlns:") && uri == a.value()) return std::string(name.substr(6));
    }
    return {};
}

} // namespace

std::string unmodelledElements(const MapTopic& topic)
{
    std::string text;
    if (topic.form)
        for (const FormPiece& piece : topic.form->pieces)
            if (piece.part == Part::Raw) text += piece.text;
    return text;
}

size_t unmodelledCount(const MapTopic& topic)
{
    if (!topic.form) return 0;
    return size_t(std::count_if(topic.form->pieces.begin(), topic.form->pieces.end(),
                                [](const FormPiece& p) { return p.part == Part::Raw; }));
}

std::string newAttachmentEntry()
{
    GUID guid{};
    CoCreateGuid(&guid);
    std::string text = com::guidToUtf8(guid);
    return "bin/" + text.substr(1, text.size() - 2) + ".bin";
}

const ElementPlace* XmlSource::place(const pugi::xml_node& element) const
{
    const ptrdiff_t offset = element.offset_debug();
    if (offset < 1) return nullptr;
    const ElementPlace* p = placeAt(places, size_t(offset) - 1);
    // The tree and the text must agree on where the element is.
    if (!p || text.substr(p->begin + 1, std::strlen(element.name())) != element.name()) return nullptr;
    return p;
}

bool TopicReader::readNotePictures(const pugi::xml_node& notesGroup, MapTopic& topic)
{
    const XmlSource& s = source;
    const AttachmentResolver& find = resolvePicture ? resolvePicture : resolve;
    std::unordered_set<std::string> names;
    for (pugi::xml_node data = notesGroup.first_child(); data; data = data.next_sibling()) {
        if (!s.isAp(data, "NotesData")) continue;
        NotePicture picture;
        picture.uri = data.attribute("ImageUri").value();
        // The first picture of a name is the one the notes show.
        if (picture.uri.empty() || !names.insert(picture.uri).second) continue;
        MapAttachment& file = picture.file;
        const pugi::xml_node uri = s.corChild(data, "Uri");
        const pugi::xml_node inlined = s.corChild(data, "Base64");
        if (uri) {
            if (!find || !find(file, trimmed(uri.child_value()), error)) {
                if (!error.empty()) return false;
                file.missing = true;
            }
        } else if (auto bytes = inlined ? fromBase64(inlined.child_value()) : std::nullopt) {
            file.bytes = AttachmentBytes(std::move(*bytes));
        } else {
            file.missing = true;
        }
        if (file.entry.empty()) file.entry = newAttachmentEntry();
        for (pugi::xml_node alternate = s.apChild(data, "AlternateImages"); alternate;
             alternate = s.apNext(alternate, "AlternateImages")) {
            const pugi::xml_node at = s.corChild(alternate, "Uri");
            if (!at) continue;
            NotePicture::Alternate& kept = picture.alternates.emplace_back();
            for (const pugi::xml_attribute& a : alternate.attributes())
                kept.attributes.emplace_back(a.name(), a.value());
            if (!find || !find(kept.file, trimmed(at.child_value()), error)) {
                if (!error.empty()) return false;
                kept.file.missing = true;
            }
            if (kept.file.entry.empty()) picture.alternates.pop_back(); // names nothing of the map
        }
        topic.notePictures.push_back(std::move(picture));
    }
    return true;
}

bool TopicReader::read(const pugi::xml_node& element, MapTopic& topic, bool readSubtopics, int depth,
                       std::string_view leading)
{
    if (depth > kMaxMapDepth) {
        error = "its topics nest more than 1,000 levels deep";
        return false;
    }
    if (++topics > maxTopics) {
        error = "it holds more than " + std::to_string(maxTopics) + " topics";
        return false;
    }
    const XmlSource& s = source;
    const ElementPlace* place = s.place(element);
    const auto parts = place ? elementParts(s.text, *place) : std::nullopt;
    if (!parts) {
        error = "a topic cannot be placed in its text";
        return false;
    }
    auto form = std::make_shared<TopicForm>();
    form->leading = std::string(leading);
    form->startTag = std::string(parts->startTag);
    form->empty = parts->empty();
    form->endTag = std::string(parts->endTag);
    form->oidGuid = GuidFromOid(element.attribute("OId").value());
    if (!form->oidGuid.empty()) topic.guid = form->oidGuid;

    bool seen[size_t(Part::Document) + 1] = {};
    std::unordered_set<std::u16string> groups;
    bool taskCategories = false;
    // Where the notes' XHTML lies in the form: the piece and the place in its text.
    std::optional<std::tuple<size_t, size_t, size_t>> notesPart;
    // Each attachment's element, made once the form that holds its text is whole: the attachment,
    // the piece and the place in its text, and its values as read.
    struct AttachmentPlace {
        size_t attachment, piece, from, length;
        Rendered values;
    };
    std::vector<AttachmentPlace> attachmentPlaces;
    size_t at = parts->contentBegin;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const ElementPlace* cp = s.place(child);
        if (!cp || cp->begin < at) {
            error = "a topic's part cannot be placed in its text";
            return false;
        }
        FormPiece piece;
        piece.leading = std::string(s.text.substr(at, cp->begin - at));
        // The element's text, but for what a branch below keeps in its place (a container's start
        // tag, an element with its caption cut out).
        const std::string_view whole = s.textOf(*cp);
        bool ownText = false;
        at = cp->end;
        const auto take = [&](Part part) {
            if (seen[size_t(part)]) return false;
            seen[size_t(part)] = true;
            piece.part = part;
            return true;
        };
        if (s.isCor(child, "Custom")) {
            const std::u16string uri = com::utf8ToUtf16(child.attribute("Uri").value());
            if (!uri.empty() && groups.insert(uri).second) {
                piece.part = Part::Custom;
                piece.group = uri;
                const std::string prefix = groupPrefix(child, child.attribute("Uri").value());
                piece.values = {prefix};
                for (const pugi::xml_attribute a : child.attributes()) {
                    const std::string_view name = a.name();
                    if (prefix.empty() || prefixOf(name) != prefix) continue;
                    piece.groupValues.emplace_back(mmtext::DecodeName(localName(name)), com::utf8ToUtf16(a.value()));
                }
                if (uri == kStandInGroup) {
                    for (const auto& [name, value] : piece.groupValues)
                        if (name == u"HyperlinkArguments") topic.hyperlink.arguments = value;
                } else {
                    topic.attributes.push_back({uri, piece.groupValues});
                }
            }
        } else if (s.isAp(child, "SubTopics") && take(Part::SubTopics)) {
            const auto sub = elementParts(s.text, *cp);
            ownText = true;
            piece.text = std::string(sub->startTag);
            piece.endTag = std::string(sub->endTag);
            size_t inner = sub->contentBegin;
            for (pugi::xml_node t = child.first_child(); t; t = t.next_sibling()) {
                if (!s.isAp(t, "Topic")) continue;
                const ElementPlace* sp = s.place(t);
                if (!sp || sp->begin < inner) {
                    error = "a topic cannot be placed in its text";
                    return false;
                }
                piece.heldTopics = true;
                if (readSubtopics) {
                    auto subtopic = std::make_unique<MapTopic>();
                    if (!read(t, *subtopic, true, depth + 1, s.text.substr(inner, sp->begin - inner))) return false;
                    topic.insertChild(topic.children().size(), std::move(subtopic));
                }
                inner = sp->end;
            }
            // After the last topic: the topic's own subtopics go before it when a client's text is put.
            piece.tail = std::string(s.text.substr(inner, sub->contentEnd - inner));
        } else if (s.isAp(child, "TopicViewGroup") && !seen[size_t(Part::ViewGroup)] &&
                   (!child.attribute("ViewIndex") || std::strcmp(child.attribute("ViewIndex").value(), "0") == 0)) {
            take(Part::ViewGroup);
            topic.collapsed =
                mmtext::ParseBool(s.apChild(child, "Collapsed").attribute("Collapsed").value()).value_or(false);
        } else if (s.isAp(child, "Text") && take(Part::Text)) {
            topic.text = com::utf8ToUtf16(child.attribute("PlainText").value());
            MapFont& f = topic.font;
            const auto applyFont = [&](const pugi::xml_node& font) {
                if (const pugi::xml_attribute a = font.attribute("Name")) f.name = com::utf8ToUtf16(a.value());
                f.size = mmtext::ParseNumber(font.attribute("Size").value()).value_or(f.size);
                f.bold = mmtext::ParseBool(font.attribute("Bold").value()).value_or(f.bold);
                f.italic = mmtext::ParseBool(font.attribute("Italic").value()).value_or(f.italic);
                f.underline = mmtext::ParseBool(font.attribute("Underline").value()).value_or(f.underline);
                f.strikeOut = mmtext::ParseBool(font.attribute("Strikethrough").value()).value_or(f.strikeOut);
                topic.textColor = mmtext::ParseColor(font.attribute("Color").value()).value_or(topic.textColor);
            };
            applyFont(s.apChild(child, "Font"));
            // MindManager often keeps the caption's font in a run over the whole caption (its To is
            // the last character's index) and leaves ap:Font empty: that run is the topic's font.
            if (const pugi::xml_node run = wholeCaptionRun(s, child, topic.text.size())) {
                applyFont(run);
                form->fontInRun = true;
            }
            if (auto cut = CutCaption::from(whole, topic.text)) {
                ownText = true;
                piece.text = std::move(cut->element);
                form->cutCaption = std::move(cut->caption);
            }
        } else if (s.isAp(child, "Color") && take(Part::Color)) {
            topic.fill = mmtext::ParseColor(child.attribute("FillColor").value()).value_or(topic.fill);
        } else if (s.isAp(child, "NotesGroup") && take(Part::Notes)) {
            topic.notesAsRead = true;
            const pugi::xml_node data = s.apChild(child, "NotesXhtmlData");
            for (pugi::xml_node html = data.first_child(); html; html = html.next_sibling()) {
                if (html.type() != pugi::node_element) continue;
                if (const ElementPlace* hp = s.place(html)) notesPart = {form->pieces.size(), hp->begin - cp->begin, hp->end - hp->begin};
                break;
            }
            if (!readNotePictures(child, topic)) return false;
        } else if (s.isAp(child, "Hyperlink") && take(Part::Hyperlink)) {
            topic.hyperlink.present = true;
            topic.hyperlink.address = com::utf8ToUtf16(child.attribute("Url").value());
            topic.hyperlink.absolute = mmtext::ParseBool(child.attribute("Absolute").value()).value_or(true);
        } else if (s.isAp(child, "Task") && take(Part::Task)) {
            MapTask& k = topic.task;
            k.priority = mmtext::ParsePriority(child.attribute("TaskPriority").value());
            if (const pugi::xml_attribute a = child.attribute("TaskPercentage"))
                k.complete = LONG(std::clamp(mmtext::ParseNumber(a.value()).value_or(-1.0), -1.0, 100.0));
            k.start = parseDateTime(child.attribute("StartDate").value()).value_or(0);
            k.due = parseDateTime(child.attribute("DeadlineDate").value()).value_or(0);
            k.durationHours = LONG(std::clamp(
                mmtext::ParseNumber(child.attribute("DurationHours").value()).value_or(0.0), 0.0, 2147483647.0));
            if (const pugi::xml_attribute a = child.attribute("DurationUnit"))
                k.durationUnit = mmtext::ParseDurationUnit(a.value());
            k.resources = com::utf8ToUtf16(child.attribute("Resources").value());
            if (const pugi::xml_attribute a = child.attribute("Categories")) {
                taskCategories = true;
                if (!seen[size_t(Part::Labels)]) k.categories = com::utf8ToUtf16(a.value());
            }
        } else if (s.isAp(child, "AttachmentGroup") && take(Part::Attachments)) {
            size_t index = 0;
            for (pugi::xml_node data = child.first_child(); data; data = data.next_sibling()) {
                if (!s.isAp(data, "AttachmentData")) continue;
                const ElementPlace* dp = s.place(data);
                if (!dp) {
                    error = "an attachment cannot be placed in its text";
                    return false;
                }
                MapAttachment a;
                a.name = com::utf8ToUtf16(data.attribute("FileName").value());
                a.time = parseDateTime(data.attribute("FileModified").value()).value_or(0);
                const pugi::xml_node uri = s.corChild(data, "Uri");
                const pugi::xml_node inlined = s.corChild(data, "Base64");
                std::string reference;
                if (uri) {
                    reference = trimmed(uri.child_value());
                    if (!resolve || !resolve(a, reference, error)) {
                        if (!error.empty()) return false;
                        a.missing = true;
                    }
                } else if (const auto bytes = inlined ? fromBase64(inlined.child_value()) : std::nullopt) {
                    a.bytes = AttachmentBytes(std::move(*bytes));
                    a.entry = newAttachmentEntry();
                } else {
                    a.missing = true;
                }
                if (a.entry.empty()) a.entry = newAttachmentEntry();
                Rendered values = attachmentValues(a, index++, a.entry, true);
                values.back() = uri ? std::optional<std::string>(reference) : std::nullopt;
                attachmentPlaces.push_back({topic.attachments.size(), form->pieces.size(), dp->begin - cp->begin,
                                            dp->end - dp->begin, KeptValue::of(std::move(values))});
                piece.ids.push_back(a.id);
                topic.attachments.push_back(std::move(a));
            }
        } else if (s.isAp(child, "TextLabels") && take(Part::Labels)) {
            std::u16string categories;
            for (pugi::xml_node label = child.first_child(); label; label = label.next_sibling()) {
                if (!s.isAp(label, "TextLabel")) continue;
                if (!categories.empty()) categories += u", ";
                categories += com::utf8ToUtf16(label.attribute("TextLabelName").value());
            }
            topic.task.categories = std::move(categories);
        }
        if (!ownText) piece.text = std::string(whole);
        form->pieces.push_back(std::move(piece));
    }
    form->trailing = std::string(s.text.substr(at, parts->contentEnd - at));
    form->categoriesInLabels = seen[size_t(Part::Labels)] || (!taskCategories && categoriesAsLabels);
    // The values as read, rendered as the writer renders them: what is unchanged is never rewritten.
    for (FormPiece& piece : form->pieces) {
        if (piece.part == Part::Custom || piece.part == Part::Attachments) continue;
        const bool caption = !(piece.part == Part::Text && form->cutCaption); // its digest stands for it
        piece.values = valuesOf(settings(piece.part, topic, form->categoriesInLabels, caption, true));
    }
    topic.form = std::move(form);
    // The notes and the attachments' elements are read from the form, which holds them already.
    for (AttachmentPlace& p : attachmentPlaces)
        topic.attachments[p.attachment].form = std::make_shared<const ElementForm>(ElementForm{
            SharedText(topic.form, std::string_view(topic.form->pieces[p.piece].text).substr(p.from, p.length)),
            std::move(p.values)});
    if (notesPart) {
        const auto [piece, from, length] = *notesPart;
        topic.notesXhtml = SharedText(topic.form, std::string_view(topic.form->pieces[piece].text).substr(from, length));
    }
    return true;
}

namespace
{

struct Item {
    int rank;
    std::string text;
    Part part = Part::Raw; // a modelled part whose text is still to be made
};

// Places `text` (or the part still to be made) before the first item ranked above `rank`.
void insertRanked(std::vector<Item>& items, int rank, std::string text, Part part = Part::Raw)
{
    auto it = std::find_if(items.begin(), items.end(), [rank](const Item& i) { return i.rank > rank; });
    items.insert(it, Item{rank, std::move(text), part});
}

} // namespace

void TopicWriter::write(std::string& out, const MapTopic& topic, bool standalone) const
{
    static const TopicForm blank;
    const TopicForm& form = topic.form ? *topic.form : blank;
    const bool labels = topic.form ? form.categoriesInLabels : categoriesAsLabels;
    if (!standalone) out += form.leading;

    // The start tag: its OId follows the topic's GUID (a copy gets its own); on its own the element
    // declares the namespaces its parts use.
    std::string start = topic.form ? form.startTag : "<" + qualifiedName(ap, "Topic") + "/>";
    if (topic.guid != form.oidGuid) setAttribute(start, "OId", OidFromGuid(topic.guid));
    if (standalone) {
        const auto present = attributes(start);
        std::string missing;
        const std::string wanted = "<x" + declarations + "/>";
        for (const AttributePlace& d : attributes(wanted)) {
            const std::string_view decl = std::string_view(wanted).substr(d.begin, d.end - d.begin);
            if (std::none_of(present.begin(), present.end(), [&](const AttributePlace& p) { return p.name == d.name; }))
                missing += decl;
        }
        // After the last attribute, not before "/>": blanks ending the tag stay at its end, where a put
        // of this text, which takes the declarations out again with the blanks before them, leaves them.
        start.insert(present.empty() ? 1 + elementName(start).size() : present.back().end, missing);
    }
    const bool wasEmpty = startTag(start)->empty;
    if (wasEmpty) start.erase(start.size() - 2, 1); // opened: parts may follow

    std::vector<Item> items;
    std::vector<const FormPiece*> pieceOf(size_t(Part::Document) + 1, nullptr);

    // Custom-attribute groups as they are now; the stand-in's own group carries the hyperlink's arguments.
    std::vector<MapAttributeGroup> groups = topic.attributes;
    if (topic.hyperlink.present && !topic.hyperlink.arguments.empty())
        groups.push_back({std::u16string(kStandInGroup), {{u"HyperlinkArguments", topic.hyperlink.arguments}}});
    std::vector<bool> groupWritten(groups.size(), false);
    int customIndex = 0;
    const auto customElement = [&](const FormPiece* piece, const MapAttributeGroup& g) {
        std::string element = piece ? piece->text : "<" + qualifiedName(cor, "Custom") + "/>";
        const std::string oldPrefix = piece && !piece->values.empty() && piece->values[0] ? *piece->values[0] : "";
        // Out go the old values and their namespace; in go the group's values, in a prefix of their own.
        for (const AttributePlace& a : [&] {
                 auto list = attributes(element);
                 std::reverse(list.begin(), list.end());
                 return list;
             }()) {
            const bool value = !oldPrefix.empty() && prefixOf(a.name) == oldPrefix;
            const bool declaration = !oldPrefix.empty() && a.name == "xmlns:" + oldPrefix;
            if (value || declaration) element.erase(a.begin, a.end - a.begin);
        }
        if (!piece) {
            setAttribute(element, "Index", std::to_string(customIndex));
            setAttribute(element, "Uri", utf8(g.name));
        }
        std::string prefix;
        const auto taken = attributes(element);
        for (int n = 0; prefix.empty(); ++n) {
            const std::string candidate = "cst" + std::to_string(n);
            if (std::none_of(taken.begin(), taken.end(), [&](const AttributePlace& a) {
                    return a.name == "xmlns:" + candidate || prefixOf(a.name) == candidate;
                }))
                prefix = candidate;
        }
        for (const auto& [name, value] : g.values)
            setAttribute(element, prefix + ":" + mmtext::EncodeName(name), utf8(value));
        if (!g.values.empty()) setAttribute(element, "xmlns:" + prefix, utf8(g.name));
        ++customIndex;
        return element;
    };

    for (const FormPiece& piece : form.pieces) {
        const int rank = topicRank(localName(elementName(piece.text)));
        switch (piece.part) {
        case Part::Custom: {
            const auto it =
                std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.name == piece.group; });
            if (it == groups.end()) {
                // The hyperlink's arguments are gone; a client's group stays, even emptied.
                if (piece.group != kStandInGroup) items.push_back({rank, piece.leading + piece.text});
                ++customIndex;
                continue;
            }
            groupWritten[size_t(it - groups.begin())] = true;
            if (it->values == piece.groupValues) {
                ++customIndex;
                items.push_back({rank, piece.leading + piece.text});
            } else {
                items.push_back({rank, piece.leading + customElement(&piece, *it)});
            }
            continue;
        }
        case Part::Raw:
            items.push_back({rank, piece.leading + piece.text});
            continue;
        default:
            pieceOf[size_t(piece.part)] = &piece;
            break;
        }
        // A modelled part: its place is kept; what it holds is written below.
        items.push_back({rank, std::string(), piece.part});
    }
    for (size_t i = 0; i < groups.size(); ++i)
        if (!groupWritten[i]) insertRanked(items, 0, customElement(nullptr, groups[i]));

    // Each modelled part: as read while its values are; else its element with the changed attributes
    // rewritten; or made anew; or left out.
    const auto partText = [&](Part part) -> std::optional<std::string> {
        const FormPiece* piece = pieceOf[size_t(part)];
        const std::string element = qualifiedName(ap, elementOf(part));
        switch (part) {
        case Part::Notes:
            if (topic.notesAsRead && piece) return piece->leading + notesGroupAsRead(topic, piece->text, entryOf);
            if (topic.notesRtf.empty()) return std::nullopt;
            return (piece ? piece->leading : std::string()) + notesGroupXml(topic, ap, cor, entryOf);
        case Part::Hyperlink:
            if (!topic.hyperlink.present) return std::nullopt;
            break;
        case Part::Labels: {
            const auto now = settings(Part::Labels, topic, labels)[0].value;
            if (piece && KeptValue::same(now, piece->values[0])) return piece->leading + piece->text;
            if (!now) return std::nullopt;
            std::string text = piece ? piece->text : "<" + element + "/>";
            // Labels that stay keep their element (and the set they belong to).
            std::vector<std::pair<std::u16string, std::string>> kept;
            for (const ChildPlace& c : children(text)) {
                const std::string label(std::string_view(text).substr(c.begin, c.end - c.begin));
                pugi::xml_document d;
                if (d.load_buffer(label.data(), label.size()))
                    kept.emplace_back(com::utf8ToUtf16(d.first_child().attribute("TextLabelName").value()), label);
            }
            std::string content;
            for (const std::u16string& name : splitCategories(topic.task.categories)) {
                const auto it = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.first == name; });
                if (it != kept.end()) {
                    content += it->second;
                } else {
                    std::string made = "<" + qualifiedName(ap, "TextLabel") + "/>";
                    setAttribute(made, "TextLabelName", utf8(name));
                    content += made;
                }
            }
            setContent(text, content);
            return (piece ? piece->leading : std::string()) + text;
        }
        case Part::Attachments: {
            std::vector<uint64_t> ids;
            for (const MapAttachment& a : topic.attachments)
                ids.push_back(a.id);
            bool same = piece && ids == piece->ids;
            std::vector<std::string> entries;
            for (size_t i = 0; i < topic.attachments.size(); ++i) {
                const MapAttachment& a = topic.attachments[i];
                entries.push_back(entryOf ? entryOf(a) : a.entry);
                same = same && a.form && KeptValue::same(attachmentValues(a, i, entries.back(), true), a.form->values);
            }
            if (same) return piece->leading + piece->text;
            if (topic.attachments.empty()) return std::nullopt;
            std::string content;
            for (size_t i = 0; i < topic.attachments.size(); ++i) {
                const MapAttachment& a = topic.attachments[i];
                const Rendered now = attachmentValues(a, i, entries[i]);
                std::string data = a.form ? std::string(a.form->text.view()) : "<" + qualifiedName(ap, "AttachmentData") + "/>";
                if (!a.form) setAttribute(data, "AttachmentId", attachmentId(a.entry));
                for (size_t k = 0; k < std::size(kAttachmentAttributes); ++k)
                    if (!a.form || !KeptValue::same(now[k], a.form->values[k])) setAttribute(data, kAttachmentAttributes[k], now[k]);
                if (!a.missing && (!a.form || !KeptValue::same(now.back(), a.form->values.back()))) {
                    removeChildren(data, qualifiedName(cor, "Base64"));
                    removeChildren(data, qualifiedName(cor, "Uri"));
                    std::string uri = "<" + qualifiedName(cor, "Uri") + " xsi:nil=\"false\">";
                    appendEscapedUtf8(uri, *now.back());
                    uri += "</" + qualifiedName(cor, "Uri") + ">";
                    insertChild(
                        data, uri, [](std::string_view) { return 0; }, 1);
                }
                content += data;
            }
            std::string text = piece ? piece->text : "<" + element + "/>";
            // What the group holds beside its attachments (their permissions) stays after them.
            std::string rest;
            for (const ChildPlace& c : children(text))
                if (localName(c.name) != "AttachmentData")
                    rest += std::string_view(text).substr(c.begin, c.end - c.begin);
            setContent(text, content + rest);
            return (piece ? piece->leading : std::string()) + text;
        }
        default:
            break;
        }
        // The parts made of attributes.
        const auto now = settings(part, topic, labels);
        const Rendered defaults = piece ? Rendered() : valuesOf(settings(part, defaultTopic(), labels));
        const Rendered& base = piece ? piece->values : defaults;
        // A caption cut out of the element as read is told by its digest, and goes back in as it is now.
        const CutCaption* cut = part == Part::Text && piece ? form.cutCaption.get() : nullptr;
        const bool captionKept = cut && cut->holds(topic.text);
        const auto same = [&](size_t i) {
            return cut && i == 0 ? captionKept : i < base.size() && KeptValue::same(now[i].value, base[i]);
        };
        bool changed = false;
        for (size_t i = 0; i < now.size(); ++i)
            changed = changed || !same(i);
        if (piece && !changed && !cut) return piece->leading + piece->text;
        std::string text;
        if (cut) {
            text = cut->restore(piece->text, *now[0].value); // the caption is always rendered
        } else if (piece) {
            text = piece->text;
        } else if (part == Part::Text) {
            text = "<" + element + "><" + qualifiedName(ap, "Font") + "/></" + element + ">";
        } else if (part == Part::ViewGroup) {
            text = "<" + element + " ViewIndex=\"0\"/>";
        } else {
            text = "<" + element + "/>";
        }
        for (size_t i = 0; i < now.size(); ++i) {
            if (same(i)) continue;
            if (!now[i].child) {
                if (!cut || i != 0) setAttribute(text, now[i].attribute, now[i].value);
                if (part == Part::Text && piece) {
                    // Formatting runs of the old caption do not fit the new one.
                    removeChildren(text, qualifiedName(ap, "FontRange"));
                    removeChildren(text, qualifiedName(ap, "IgnoreSpellingRange"));
                }
            } else {
                const Rank rank = part == Part::Text ? textRank : viewRank;
                setChildAttribute(text, qualifiedName(ap, now[i].child), now[i].attribute, now[i].value, rank,
                                  rank(now[i].child));
            }
        }
        if (part == Part::Text && piece && form.fontInRun && changed) {
            // The font was read from a run over the whole caption, which would win over ap:Font on
            // the next read: the font goes whole into ap:Font, and the runs go (a new font is for
            // the whole caption, and a new caption's runs do not fit it).
            removeChildren(text, qualifiedName(ap, "FontRange"));
            for (size_t i = 1; i < now.size(); ++i)
                setChildAttribute(text, qualifiedName(ap, now[i].child), now[i].attribute, now[i].value, textRank,
                                  textRank(now[i].child));
        }
        if (piece) return piece->leading + text;
        // A topic made here has its text element, as MindManager writes it, even without text (one
        // read without it stays without it until it gets a text); a hyperlink is there even when
        // it has no address yet.
        const bool always = part == Part::Hyperlink || (part == Part::Text && !topic.form);
        if (!changed && !always) return std::nullopt;
        return text;
    };

    static constexpr Part kModelled[] = {Part::SubTopics, Part::ViewGroup, Part::Text,        Part::Color, Part::Notes,
                                         Part::Hyperlink, Part::Task,      Part::Attachments, Part::Labels};
    // The subtopics are written straight into `out` below: a topic's text is never copied into its
    // parent's, which would copy a deep map's lower levels once for every level above them.
    const bool subtopics = !topic.children().empty();
    for (Item& item : items) {
        if (item.part == Part::SubTopics && !subtopics) {
            // An element read without topics stays as read while the topic has none, as what a get
            // gave must come back from a put (a second one after it is kept as read too); one whose
            // topics are all gone goes.
            const FormPiece* piece = pieceOf[size_t(Part::SubTopics)];
            if (!piece->heldTopics)
                item.text = piece->leading + piece->text + (piece->endTag.empty() ? "" : piece->tail + piece->endTag);
            item.part = Part::Raw;
        } else if (item.part != Part::Raw && item.part != Part::SubTopics) {
            item.text = partText(item.part).value_or(std::string());
        }
    }
    for (Part part : kModelled) {
        if (pieceOf[size_t(part)]) continue;
        if (part == Part::Labels && !labels) continue;
        if (part == Part::SubTopics) {
            if (subtopics) insertRanked(items, topicRank(elementOf(part)), std::string(), part);
        } else if (const auto text = partText(part)) {
            insertRanked(items, topicRank(elementOf(part)), *text);
        }
    }

    const bool empty = !subtopics && form.trailing.empty() &&
                       std::all_of(items.begin(), items.end(), [](const Item& i) { return i.text.empty(); });
    if (empty && wasEmpty) {
        out += start.insert(start.size() - 1, "/");
        return;
    }
    out += start;
    for (Item& item : items) {
        if (item.part != Part::SubTopics) {
            out += item.text;
            std::string().swap(item.text); // a long caption is not held twice over while the rest is written
            continue;
        }
        const FormPiece* piece = pieceOf[size_t(Part::SubTopics)];
        const std::string element = qualifiedName(ap, elementOf(Part::SubTopics));
        if (piece) {
            out += piece->leading;
            if (piece->endTag.empty()) { // "<ap:SubTopics/>" opened
                out.append(piece->text, 0, piece->text.size() - 2);
                out += '>';
            } else {
                out += piece->text;
            }
        } else {
            out += "<" + element + ">";
        }
        for (const auto& child : topic.children())
            write(out, *child);
        out += piece && !piece->endTag.empty() ? piece->tail + piece->endTag : "</" + element + ">";
    }
    out += form.trailing;
    out += topic.form && !form.endTag.empty() ? form.endTag : "</" + std::string(elementName(start)) + ">";
}

} // namespace bn::standins::mm
