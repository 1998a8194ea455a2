// The ink a MindManager topic's XML text carries, as the adapters' property records keep it: the
// caption's ink and the note's ink sketch, each the base64 text of the ink serialized format.
#pragma once
#include <pugixml.hpp>

#include <string>
#include <string_view>

// An ink without strokes: what MindManager is given for a handwritten caption or note that has no
// ink data.
inline constexpr std::u16string_view kEmptyInk = u"AAUcA4CABA==";

struct TopicInk {
    bool isTablet = false; // the caption is handwritten
    std::u16string tabletData;
    std::u16string noteInk;
};

// Reads the top-level element's "ap:InkGroup" children (each "ap:InkData" in them gives the caption
// ink; the last one wins) and, with `readNoteSketch`, its "ap:OneInkSketch" (the note ink). A note
// sketch alone leaves the caption a text caption. Nothing changes when `xml` does not parse.
void ReadInkXml(std::u16string_view xml, bool readNoteSketch, TopicInk& ink);

// The same read from a topic element on its own (`topic`), wherever its text stands.
void ReadTopicInk(const pugi::xml_node& topic, bool readNoteSketch, TopicInk& ink);

// One "ap:InkGroup" element: the text of the first child of each "ap:InkData" child is the caption
// ink, and the caption is handwritten.
void ReadInkGroup(const pugi::xml_node& group, TopicInk& ink);
