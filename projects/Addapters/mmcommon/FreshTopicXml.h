// The XML text of a topic MindManager has just added (a caption and nothing of the program's yet),
// with what a whole write of a task gives such a topic besides its caption: the custom attributes
// of the adapter's group and the task data a task without dates, priority, duration, resources or
// categories leaves there (its percent complete and duration unit). Put back as the topic's XML
// text, it makes one call of what would otherwise be a call a value.
#pragma once
#include "Addapters/mmcommon/AttributePairs.h"
#include "Addapters/mmcommon/TopicXmlParts.h"

#include <optional>
#include <string>
#include <string_view>

// The caption's own font and colours, as MindManager's font and colour objects would take them.
struct FreshTopicFont {
    std::u16string name; // not empty
    long size = 10;      // points, 1 to 1638
    bool bold = false, italic = false, underline = false;
    std::optional<bool> strikeOut; // left as it is when not given
    long textColor = 0;            // 0x00BBGGRR, opaque
    long fillAlpha = 255;
    long fillColor = 0xFFFFFF; // 0x00BBGGRR
};

struct FreshTopicValues {
    std::u16string_view group;          // the custom-attribute group's name
    AttributePairs attributes;          // its values, in the order they are set
    long percentComplete = 0;           // 0 to 100, or -1 for none
    long durationUnitCode = 1;          // MindManager's unit code, 1 hours, 2 days, 3 weeks
    std::optional<FreshTopicFont> font; // none: MindManager's stays
    bool ownGuidCopy = false;           // "GuidCopy" = the topic's own GUID follows the attributes
};

// The topic's XML text to put back, and its GUID (as its OId gives it).
struct FreshTopicText {
    std::u16string xml;
    std::u16string guid;
};

// `xml` with the group, the task data and the font added; every other character stays. Nothing when
// `xml` is no single "ap:Topic" element with an OId that binds "ap" and "cor" to MindManager's
// application and core namespaces, when it already holds the group, task data, notes, a
// hyperlink, attachments, ink, a fill colour or (with a font to add) a caption of more than its font
// (no fresh topic: written value by value instead), or when a value does not fit into XML.
std::optional<FreshTopicText> FreshTopicXml(std::u16string_view xml, const FreshTopicValues& values);
