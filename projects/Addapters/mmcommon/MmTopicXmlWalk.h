// How an import reads the topics of a subtree of a MindManager map from one XML text: the top topic's
// XML holds every topic below it (MmTopicXml), so a whole map comes over in one call, and a property
// record is filled from a topic's element as LoadFromMindManager fills it from the topic. What the
// text cannot give as the automation gives it is asked of that topic alone, found by its GUID: the
// notes' rich text, a link's address and arguments, attachments, dates, categories kept as text
// labels, a caption's font in formatting runs, and ink whose line ends the text would read otherwise.
//
// An element leaves out the font and colour values that are MindManager's defaults. Those are
// learned once an import from the first topic that leaves them out (read through the automation),
// for the central topic, the main topics and the topics below apart, as MindManager styles each
// level of a map in its own way.
#pragma once
#include "Addapters/mmcommon/BNTaskPropertiesT.h"
#include "Addapters/mmcommon/MindManagerDuration.h"
#include "Addapters/mmcommon/MmModuleFlags.h"
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/MmReferences.h"
#include "Addapters/mmcommon/MmTopicXml.h"
#include "Addapters/mmcommon/ReadSyncFont.h"
#include "Addapters/mmcommon/TopicInk.h"
#include "Addapters/mmcommon/ValueDigest.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

template <class Traits> class MmTopicXmlWalk
{
  public:
    using Topic = typename Traits::Topic;
    using Document = typename Traits::Document;
    using Node = int; // the topic's record
    using Record = BNTaskPropertiesT<Traits>;

    // `group`: the adapter's custom-attribute group, which outlives the walk.
    explicit MmTopicXmlWalk(BSTR group) : m_group(group) {}

    // An import loads each topic once: its caption, resources and categories then move into the
    // record, so that a long one is not held by the walk as well while the task takes its copy.
    void TakeTexts() { m_takeTexts = true; }
    // A walk that only compares the topics' resources and categories keeps their digests alone.
    void DigestTexts() { m_wholeTexts = false; }

    // Reads the XML text of `top` with every topic below it; false when MindManager does not give
    // it or it is not the text of that topic. With `keepText` the text stays for Text() where a topic
    // could be put back through it (MmTopicRecord::TextCarriesAll): a map's long link or note is
    // not held twice for nothing. A text longer than kMaxKeptText characters is not kept either: its
    // topics then take their values through the automation, which costs calls but not the text again.
    static constexpr size_t kMaxKeptText = size_t(16) << 20;
    bool Read(Topic* top, bool keepText = false)
    {
        bn::com::CComBSTR xml;
        if (!top || FAILED(top->get_Xml(&xml))) return false;
        // The parser takes its own copy in UTF-8. A text not kept (a text too long to keep neither:
        // it is not held beside the parser's copy and the records) goes as that copy is made, so
        // that a map's long caption or note is never held whole in both forms at once.
        const bool keep = keepText && xml.view().size() <= kMaxKeptText;
        std::string utf8 = keep ? xml.toUtf8() : xml.takeUtf8();
        if (!m_xml.Parse(std::move(utf8), m_wholeTexts) || mmobj::TopicGuid(top) != m_xml.Topics().front().guid) return false;
        if (keep && std::any_of(m_xml.Topics().begin(), m_xml.Topics().end(),
                                [](const MmTopicRecord& r) { return r.TextCarriesAll(); }))
            m_text = std::move(xml);
        m_top = top;
        m_map = mmobj::DocumentOf(top);
        return true;
    }

    const MmTopicXml& Xml() const { return m_xml; }
    // The map of the topic read.
    Document* Map() const { return m_map.p; }
    // The text read, when kept.
    std::u16string_view Text() const { return m_text.view(); }
    Node Top() const { return 0; }
    const std::vector<int>& Children(Node topic) const { return At(topic).children; }
    LONG CountBelowTop() const { return static_cast<LONG>(m_xml.Topics().size() - 1); }
    // `R`: a Record, or one that keeps some of the long texts as digests (see SetText) or takes no
    // caption (CaptionInWalk).
    template <class R = Record> void Load(R& record, Node topic, LONG index);
    bool Collapsed(Node topic) const { return At(topic).collapsed; }
    std::u16string Guid(Node topic) const { return At(topic).guid; }
    std::optional<std::u16string> Attribute(Node topic, std::u16string_view name) const
    {
        return At(topic).Attribute(bn::com::bstrView(m_group), name);
    }
    void SetAttribute(Node topic, std::u16string_view name, std::u16string_view value)
    {
        if (const bn::com::CComPtr<Topic> object = TopicOf(topic))
            mmobj::SetAttribute(object.p, m_group, name, value);
    }
    void Tie(MmReferences<Traits>& references, LONG taskId, Node topic) const
    {
        references.Set(taskId, At(topic).guid, m_map.p);
    }

    // Topic objects by GUID.
    using Met = std::unordered_map<std::u16string, bn::com::CComPtr<Topic>>;
    // From now on every topic found (TopicOf) is kept in `met` too, which outlives the walk.
    void KeepFoundIn(Met* met) { m_met = met; }
    // The topic itself: the top one as given, any other found through its map by its GUID (or,
    // where the map does not find it so, through its parent's subtopics).
    bn::com::CComPtr<Topic> TopicOf(Node topic);
    // Calls `f` with each of the topic's links (the text does not hold them).
    template <class F> void ForEachLink(Node topic, F&& f)
    {
        if (const bn::com::CComPtr<Topic> object = TopicOf(topic)) mmobj::ForEachLink(object.p, f);
    }

  private:
    // MindManager's font and colours for a topic that leaves them out, as learned.
    struct Looks {
        std::optional<std::u16string> fontName;
        std::optional<double> fontSize;
        std::optional<VARIANT_BOOL> bold, italic, underline, strikeOut;
        std::optional<mmobj::Color> textColor, fillColor;
    };

    const MmTopicRecord& At(Node topic) const { return m_xml.Topics()[static_cast<size_t>(topic)]; }
    // The topic as the map finds it by its GUID; none when it does not.
    bn::com::CComPtr<Topic> Find(Node topic);
    Looks& LooksOf(const MmTopicRecord& r) { return m_looks[r.depth < 2 ? r.depth : 2]; }
    // Reads the topic's font and colours through the automation into `looks`, and learns from them
    // what its element leaves out.
    void ReadLooks(Node topic, bool font, Looks& looks);
    // The font and colours the element gives, and the learned ones where it gives none.
    static Looks Given(const MmTopicRecord& r, const Looks& learned);

    BSTR m_group;
    bool m_takeTexts = false;
    bool m_wholeTexts = true;
    MmTopicXml m_xml;
    bn::com::CComBSTR m_text; // a map's text is long: it is not copied
    bn::com::CComPtr<Topic> m_top;
    bn::com::CComPtr<Document> m_map;
    bn::com::CComPtr<IMmTopicFinder> m_finder;
    // The topic asked for last: an import asks for one topic several times in a row.
    Node m_lastNode = -1;
    bn::com::CComPtr<Topic> m_lastTopic;
    Looks m_looks[3]; // central topic, main topics, topics below
    std::optional<bool> m_syncFont;
    Met* m_met = nullptr;
};

template <class Traits> bn::com::CComPtr<typename Traits::Topic> MmTopicXmlWalk<Traits>::Find(Node topic)
{
    if (topic == 0) return m_top;
    if (!m_finder && (!m_map || FAILED(m_map->get_AllTopics(2, Traits::finderOption, &m_finder)))) m_finder = nullptr;
    bn::com::CComPtr<IDispatch> found;
    if (!m_finder || m_finder->Find(bn::com::CComBSTR(At(topic).guid), &found) != S_OK || !found) return nullptr;
    return mmobj::As<Topic>(found);
}

template <class Traits> bn::com::CComPtr<typename Traits::Topic> MmTopicXmlWalk<Traits>::TopicOf(Node topic)
{
    if (topic == 0) return m_top;
    if (topic == m_lastNode) return m_lastTopic;
    bn::com::CComPtr<Topic> found = Find(topic);
    if (!found) {
        // Not found by its GUID: down from its nearest ancestor that is, by the positions the text gives.
        std::vector<Node> path{topic};
        bn::com::CComPtr<Topic> above;
        for (Node up = At(topic).parent; !(above = Find(up)) && up != 0; up = At(up).parent)
            path.push_back(up);
        for (auto it = path.rbegin(); it != path.rend() && above; ++it) {
            const std::vector<int>& siblings = At(At(*it).parent).children;
            const auto position = std::find(siblings.begin(), siblings.end(), *it) - siblings.begin() + 1;
            above = mmobj::TopicAt<Topic>(mmobj::SubTopicsOf(above.p), static_cast<LONG>(position));
        }
        found = above;
    }
    m_lastNode = topic;
    m_lastTopic = found;
    if (m_met && found) (*m_met)[At(topic).guid] = found;
    return found;
}

template <class Traits> void MmTopicXmlWalk<Traits>::ReadLooks(Node topic, bool font, Looks& looks)
{
    const MmTopicRecord& r = At(topic);
    Looks& learned = LooksOf(r);
    const bn::com::CComPtr<Topic> object = TopicOf(topic);
    if (!object) return;
    bn::com::CComPtr<IMmColor> fill;
    if (SUCCEEDED(object->get_FillColor(&fill))) looks.fillColor = mmobj::ReadColor(fill);
    if (!r.fillColor && looks.fillColor) learned.fillColor = looks.fillColor;
    if (!font) return;
    bn::com::CComPtr<IMmFont> face;
    if (SUCCEEDED(object->get_Font(&face)) && face) {
        VARIANT_BOOL flag = VARIANT_FALSE;
        if (SUCCEEDED(face->get_Bold(&flag))) looks.bold = flag;
        if (SUCCEEDED(face->get_Italic(&flag))) looks.italic = flag;
        if (SUCCEEDED(face->get_Underline(&flag))) looks.underline = flag;
        if constexpr (Traits::strikeOut) {
            if (SUCCEEDED(face->get_StrikeOut(&flag))) looks.strikeOut = flag;
        }
        bn::com::CComBSTR name;
        if (SUCCEEDED(face->get_Name(&name))) looks.fontName = std::u16string(name.view());
        double size = 0;
        if (SUCCEEDED(face->get_Size(&size))) looks.fontSize = size;
    }
    bn::com::CComPtr<IMmColor> text;
    if (SUCCEEDED(object->get_TextColor(&text))) looks.textColor = mmobj::ReadColor(text);
    // Runs over the caption may carry its font: then what this topic shows is its own.
    if (r.fontRuns) return;
    const auto learn = [](auto& into, const auto& given, const auto& read) {
        if (!given && read) into = read;
    };
    learn(learned.bold, r.bold, looks.bold);
    learn(learned.italic, r.italic, looks.italic);
    learn(learned.underline, r.underline, looks.underline);
    learn(learned.strikeOut, r.strikeOut, looks.strikeOut);
    learn(learned.fontName, r.fontName, looks.fontName);
    learn(learned.fontSize, r.fontSize, looks.fontSize);
    learn(learned.textColor, r.textColor, looks.textColor);
}

template <class Traits>
typename MmTopicXmlWalk<Traits>::Looks MmTopicXmlWalk<Traits>::Given(const MmTopicRecord& r, const Looks& learned)
{
    const auto color = [](const std::optional<MmColor>& given, const std::optional<mmobj::Color>& learnt) {
        if (!given) return learnt;
        return std::optional<mmobj::Color>(mmobj::Color{
            given->alpha, (given->red & 0xFF) | ((given->green & 0xFF) << 8) | ((given->blue & 0xFF) << 16)});
    };
    const auto flag = [](const std::optional<bool>& given, const std::optional<VARIANT_BOOL>& learnt) {
        if (!given) return learnt;
        return std::optional<VARIANT_BOOL>(*given ? VARIANT_TRUE : VARIANT_FALSE);
    };
    Looks looks;
    looks.fontName = r.fontName ? r.fontName : learned.fontName;
    looks.fontSize = r.fontSize ? r.fontSize : learned.fontSize;
    looks.bold = flag(r.bold, learned.bold);
    looks.italic = flag(r.italic, learned.italic);
    looks.underline = flag(r.underline, learned.underline);
    looks.strikeOut = flag(r.strikeOut, learned.strikeOut);
    looks.textColor = color(r.textColor, learned.textColor);
    looks.fillColor = color(r.fillColor, learned.fillColor);
    return looks;
}

template <class Traits> template <class R> void MmTopicXmlWalk<Traits>::Load(R& record, Node topic, LONG index)
{
    using bn::com::CComBSTR;
    using bn::com::CComPtr;
    const MmTopicRecord& r = At(topic);
    {
        TempAttachmentCopies* const copies = record.copies;
        std::vector<std::u16string>* const leftOut = record.leftOut;
        record = R{};
        record.copies = copies, record.leftOut = leftOut;
    }
    record.groupName = CComBSTR(bn::com::bstrView(m_group));
    const auto take = [&](std::u16string MmTopicRecord::*text) {
        return m_takeTexts ? std::move(m_xml.TopicToTake(size_t(topic)).*text) : r.*text;
    };
    // A record that compares the caption where the walk holds it (R::CaptionInWalk) takes no copy:
    // a caption of megabytes is not held twice for it.
    if constexpr (!requires { typename R::CaptionInWalk; }) record.name = take(&MmTopicRecord::text);

    if (IsInkAvailable()) {
        const bool noteSketch = Traits::noteInkInXml && SyncTabletTopicNotes() == VARIANT_TRUE;
        TopicInk ink;
        if (r.inkAsRead) {
            ink.isTablet = r.captionInk.isTablet;
            ink.tabletData = r.captionInk.tabletData;
            if (noteSketch && r.noteSketch) ink.noteInk = *r.noteSketch;
        } else if (const CComPtr<Topic> object = TopicOf(topic)) {
            CComBSTR xml;
            if (SUCCEEDED(object->get_Xml(&xml))) ReadInkXml(xml.view(), noteSketch, ink);
        }
        if (ink.isTablet) {
            record.isTablet = VARIANT_TRUE;
            record.tabletData = ink.tabletData;
        }
        record.noteInk = ink.noteInk;
    }

    record.index = index;
    const auto text = [](const CComBSTR& t) { return std::u16string(t.view()); };
    if constexpr (Traits::attachments) {
        if (r.hasAttachments) {
            if (const CComPtr<Topic> object = TopicOf(topic)) object->get_Attachments(&record.topicAttachments);
        }
    }
    if (r.hasHyperlink) {
        const CComPtr<Topic> object = TopicOf(topic);
        VARIANT_BOOL has = VARIANT_FALSE;
        CComPtr<IMmHyperlink> link;
        if (object && SUCCEEDED(object->get_HasHyperlink(&has)) && has == VARIANT_TRUE &&
            SUCCEEDED(object->get_Hyperlink(&link)) && link) {
            CComBSTR address, arguments;
            if (SUCCEEDED(link->get_Address(&address))) SetText(record.hyperlink, address);
            if (SUCCEEDED(link->get_Arguments(&arguments))) SetText(record.hyperlinkArgs, arguments);
            record.hasHyperlink = address.view().empty() ? VARIANT_FALSE : VARIANT_TRUE;
        }
    }
    if (r.hasNotes) {
        CComPtr<IMmNotes> notes;
        CComBSTR rtf;
        if (const CComPtr<Topic> object = TopicOf(topic);
            object && SUCCEEDED(object->get_Notes(&notes)) && notes && SUCCEEDED(notes->get_Rtf(&rtf)))
            SetText(record.notes, std::move(rtf));
    }

    record.priority = r.priority;
    SetText(record.resources, take(&MmTopicRecord::resources));
    SetText(record.categories, take(&MmTopicRecord::categories));
    if (r.hasStart || r.hasDue || r.categoriesAsLabels) {
        CComPtr<IMmTask> info;
        if (const CComPtr<Topic> object = TopicOf(topic); object && SUCCEEDED(object->get_Task(&info)) && info) {
            if (r.hasStart) info->get_StartDate(&record.start);
            if (r.hasDue) info->get_DueDate(&record.end);
            CComBSTR categories;
            if (r.categoriesAsLabels && SUCCEEDED(info->get_Categories(&categories)))
                SetText(record.categories, categories);
        }
    }
    const BrennicDuration duration = FromMindManagerDuration(r.durationHours, r.durationUnit);
    record.duration = duration.days;
    record.durationUnit = duration.unit;
    record.percentComplete = r.complete;

    // The font and colours as the element and the defaults learned give them; a topic that leaves
    // out one not learned yet, or whose runs may carry its font, shows what the automation gives.
    // The switch is read once a walk, as the import starts: not from the registry for each topic.
    if (!m_syncFont) m_syncFont = ReadSyncFont();
    const bool syncFont = *m_syncFont;
    const Looks& learned = LooksOf(r);
    const auto known = [](const auto& given, const auto& learnt) { return given.has_value() || learnt.has_value(); };
    const bool fontKnown = !r.fontRuns && known(r.fontName, learned.fontName) && known(r.fontSize, learned.fontSize) &&
                           known(r.bold, learned.bold) && known(r.italic, learned.italic) &&
                           known(r.underline, learned.underline) &&
                           (!Traits::strikeOut || known(r.strikeOut, learned.strikeOut)) &&
                           known(r.textColor, learned.textColor);
    Looks looks;
    if (!known(r.fillColor, learned.fillColor) || (syncFont && !fontKnown))
        ReadLooks(topic, syncFont, looks);
    else
        looks = Given(r, learned);
    if (looks.fillColor) {
        record.alpha = static_cast<BYTE>(looks.fillColor->alpha);
        record.backColor = looks.fillColor->colorref;
    }
    if (record.isTablet == VARIANT_TRUE && record.alpha == 0) record.backColor = 0xFFFFFF;
    if (syncFont) {
        if (looks.bold) record.bold = *looks.bold;
        if (looks.italic) record.italic = *looks.italic;
        if (looks.underline) record.underline = *looks.underline;
        if constexpr (Traits::strikeOut) {
            if (looks.strikeOut) record.strikeOut = *looks.strikeOut;
        }
        if (looks.fontName) record.fontName = *looks.fontName;
        if (looks.fontSize) record.fontHeight = static_cast<LONG>(*looks.fontSize);
        if (looks.textColor) record.foreColor = looks.textColor->colorref;
    }

    const bool sendsPenAndLinkName = Traits::penAndLinkNameAlways || !syncFont;
    record.keepPenWidth = record.keepHyperlinkName = record.keepAttributes = record.keepLock = true;
    const auto get = [&](std::u16string_view key) { return r.Attribute(bn::com::bstrView(m_group), key); };
    using mmrecord::NumberOf;
    if (const auto found = get(u"VectorData")) record.vectorData = *found;
    if (record.noteInk.empty()) {
        if (const auto found = get(u"InkNotes")) record.noteInk = *found;
    }
    if (sendsPenAndLinkName) {
        if (const auto found = get(u"PenWidth")) {
            record.penWidth = NumberOf(*found);
            if (record.penWidth == 0) record.penWidth = 2;
            record.keepPenWidth = false;
        }
        if (const auto found = get(kHyperlinkName)) {
            record.hyperlinkName = *found;
            record.keepHyperlinkName = false;
        }
    }
    if (get(kCountOfAttributes)) {
        record.attributes = ReadAttributePairs(get);
        record.keepAttributes = false;
    }
    if (std::optional<TopicLock> found = ReadTopicLock(get)) {
        record.lock = std::move(*found);
        record.keepLock = false;
    }
    if (!Traits::fontsAsAttributes || syncFont) return;
    if (const auto found = get(u"FontName")) record.fontName = *found;
    if (const auto found = get(u"BackColor")) record.backColor = NumberOf(*found);
    if (const auto found = get(u"ForeColor")) record.foreColor = NumberOf(*found);
    if (const auto found = get(u"FontHeight")) record.fontHeight = NumberOf(*found);
    if (const auto found = get(u"FontAlpha")) record.alpha = static_cast<BYTE>(NumberOf(*found) & 0xFF);
    if (const auto found = get(u"Bold")) record.bold = static_cast<VARIANT_BOOL>(NumberOf(*found) & 0xFFFF);
    if (const auto found = get(u"Italic")) record.italic = static_cast<VARIANT_BOOL>(NumberOf(*found) & 0xFFFF);
    if (const auto found = get(u"Underline")) record.underline = static_cast<VARIANT_BOOL>(NumberOf(*found) & 0xFFFF);
}
