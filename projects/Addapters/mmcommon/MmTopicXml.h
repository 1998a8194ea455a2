// A MindManager topic's XML text with all its subtopics ("ap:Topic" holding "ap:SubTopics"), read
// into one record a topic, each named by the GUID its OId gives: what the automation gives of each
// topic one call at a time, read from one text. A value a topic's element leaves out is MindManager's
// default for it and is left unset here (the font's parts and the colours); what the text cannot give
// as the automation does (notes, a link's arguments, attachments, dates, categories kept as text
// labels) is marked as present, to be asked for topic by topic.
#pragma once
#include "Addapters/mmcommon/TopicInk.h"
#include "Addapters/mmcommon/ValueDigest.h"
#include "common/MmValueText.h"
#include "platform/com/Types.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct MmTopicRecord {
    using Values = std::vector<std::pair<std::u16string, std::u16string>>;

    std::u16string guid;
    int parent = -1;           // the index of the parent record; -1 for the top topic
    int depth = 0;             // levels below the top topic
    std::vector<int> children; // the subtopics' records, in order

    std::u16string text;
    // A caption longer than kDigestedCaption read without whole texts: its digest, `text` empty.
    TextDigest textDigest;
    static constexpr size_t kDigestedCaption = size_t(64) << 10; // bytes of UTF-8
    // Whether the caption is `name`.
    bool CaptionIs(std::u16string_view name) const
    {
        if (textDigest.empty()) return text == name;
        TextDigest other;
        SetText(other, name);
        return other.length == textDigest.length && other.hash == textDigest.hash;
    }
    // The caption's font and colours, each when the element gives it.
    std::optional<std::u16string> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold, italic, underline, strikeOut;
    std::optional<MmColor> textColor, fillColor;
    bool fontRuns = false; // formatting runs over the caption, which may carry its font

    bool collapsed = false;
    bool hasNotes = false;
    bool hasHyperlink = false;
    bool hasAttachments = false;

    // Task data, as the automation gives it where the element leaves a value out.
    LONG priority = 0;
    LONG complete = -1; // none
    LONG durationHours = 0;
    LONG durationUnit = 1; // 1 hours, 2 days, 3 weeks
    bool hasStart = false, hasDue = false;
    std::u16string resources;
    std::u16string categories;
    TextDigest resourcesDigest, categoriesDigest; // of those, in their place when they are not kept (see Parse)
    bool categoriesAsLabels = false; // kept as text labels: their text is asked for

    // Custom attributes by group, names and values in the order they stand.
    std::vector<std::pair<std::u16string, Values>> groups;

    // Ink: the caption's (in "ap:InkGroup") and the note sketch's (in "ap:OneInkSketch"), as
    // ReadInkXml reads them from the topic's own XML text; `inkAsRead` is false when a line end in
    // them would read otherwise there (it is then read from the topic's own text).
    TopicInk captionInk;
    std::optional<std::u16string> noteSketch;
    bool inkAsRead = true;

    // A custom attribute of `group`; nothing when the topic has no such value.
    std::optional<std::u16string> Attribute(std::u16string_view group, std::u16string_view name) const;
    // Whether the topic's own XML text carries all it holds as it is, so that a put of that text
    // changes nothing else (a note's rich text, a link, files, dates, labels, formatting runs and ink
    // it does not).
    bool TextCarriesAll() const
    {
        return !hasNotes && !hasHyperlink && !hasAttachments && !hasStart && !hasDue && !categoriesAsLabels &&
               !fontRuns && inkAsRead && !captionInk.isTablet && !noteSketch;
    }
};

class MmTopicXml {
public:
    // False when `xml` is not one topic element, or a topic in it has no OId or the OId of another.
    // Without `wholeTexts` the records keep the digests of resources, categories and a long caption
    // alone, so that a long one is not held as text by a reading that only compares them.
    bool Parse(std::u16string_view xml, bool wholeTexts = true);
    // The same for the text in UTF-8, which the parse takes over.
    bool Parse(std::string xml, bool wholeTexts = true);

    // The top topic first, then every topic below it, parents before children.
    const std::vector<MmTopicRecord>& Topics() const { return m_topics; }
    // The record at `index`, for its texts to be moved out.
    MmTopicRecord& TopicToTake(size_t index) { return m_topics[index]; }
    // The record of `guid`; -1 when no topic of the text has it.
    int IndexOf(std::u16string_view guid) const;

private:
    std::vector<MmTopicRecord> m_topics;
    std::unordered_map<std::u16string, int> m_byGuid;
};
