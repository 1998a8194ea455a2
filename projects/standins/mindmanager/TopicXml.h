// A topic as the XML element of a map file ("ap:Topic"): written for Document.xml and for a client's
// Topic.Xml, and read back. Ink elements and elements this stand-in does not know travel as the exact
// text they were given.
#pragma once
#include "standins/mindmanager/MapTopic.h"

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace bn::standins::mm {

constexpr int kMaxMapDepth = 1000;
extern const char* const kNamespaces; // the xmlns attributes of ap, cor and xsi

// The attachments of a file: entry names ("attachments/N") and their bytes, in the order written.
struct AttachmentEntries {
    std::vector<std::pair<std::string, const std::vector<uint8_t>*>> entries;
};

// Appends the element of `topic` to `out`. With `entries`, attachments name their zip entries and
// the subtopics follow (ap:SubTopics); without, the element stands alone, as Topic.Xml gives it.
void writeTopic(std::string& out, const MapTopic& topic, AttachmentEntries* entries, bool declareNamespaces);

// Where an element's text lies in the document it was parsed from: [begin, end).
struct ElementSpan {
    size_t begin = 0, end = 0;
};
bool elementSpan(std::string_view source, const pugi::xml_node& element, ElementSpan& span);

// Reads an ap:Topic element parsed from `source` into `topic` (its own properties; subtopics only
// with `readSubtopics`). Attachments are looked up by entry through `attachmentBytes` (may be
// null: the element then carries none). False with `error` for a malformed element.
using AttachmentLoader = bool (*)(void* context, std::string_view entry, std::vector<uint8_t>& bytes,
                                  std::string& error);
struct TopicReader {
    std::string_view source;
    AttachmentLoader loadAttachment = nullptr;
    void* context = nullptr;
    std::string error;

    bool read(const pugi::xml_node& element, MapTopic& topic, bool readSubtopics, int depth = 0);
};

// Attribute text helpers shared with the map file.
void appendAttribute(std::string& out, const char* name, std::u16string_view value);
std::u16string attributeText(const pugi::xml_node& node, const char* name);

} // namespace bn::standins::mm
