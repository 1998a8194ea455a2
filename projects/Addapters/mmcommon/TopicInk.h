// The ink a MindManager topic's XML text carries, as the adapters' property records keep it: the
// caption's ink and the note's ink sketch, each the base64 text of the ink serialized format. Its
// elements are told by namespace, whatever prefix the map binds to MindManager's namespaces or
// whether it makes one of them the default.
#pragma once
#include "platform/xml/ElementNamespaces.h"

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

// The prefixes MindManager's own texts bind ("ap", "cor", "xsi"). A topic's text cut from a map may
// lean on the map's declarations of them; its own declarations take their place.
const bn::xml::ElementNamespaces::Bindings& MindManagerBindings();

// Reads the top-level element's "InkGroup" children (each "InkData" in them gives the caption ink;
// the last one wins) and, with `readNoteSketch`, its "OneInkSketch" (the note ink), all of
// MindManager's application namespace. A note sketch alone leaves the caption a text caption.
// Nothing changes when `xml` does not parse.
void ReadInkXml(std::u16string_view xml, bool readNoteSketch, TopicInk& ink);

// The same read from a topic element of a parsed text (`topic`), whose elements `namespaces` resolves.
void ReadTopicInk(const bn::xml::ElementNamespaces& namespaces, const pugi::xml_node& topic, bool readNoteSketch,
                  TopicInk& ink);
