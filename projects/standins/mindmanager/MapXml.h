// Document.xml of a map in MindManager's own form: the ap:Map with its central topic inside
// ap:OneTopic, its relationships and its summary (ap:DocumentGroup), read into a MapDocument and
// written back from one. Everything else the file holds (styles, views, markers, whatever a later
// version adds) is kept as it was read (MapForm) and written back unchanged.
#pragma once
#include "standins/mindmanager/MapDocument.h"
#include "standins/mindmanager/TopicXml.h"

#include <string>
#include <string_view>

namespace bn::standins::mm
{

// Reads Document.xml (`text`, whose shape the caller has weighed) into `map`. False with `reason`
// (a sentence's end, without the file's name: "it holds no map") when it is not a map of a schema
// the stand-in knows, or is damaged; `map` is then unchanged. `resolvePicture` finds the pictures of
// notes (TopicReader::resolvePicture).
bool readDocumentXml(std::string_view text, MapDocument& map, const AttachmentResolver& resolve, std::string& reason,
                     const AttachmentResolver& resolvePicture = {});

// Document.xml of `map`; `entryOf` gives the entry each attachment is written under.
std::string documentXml(const MapDocument& map, const std::function<std::string(const MapAttachment&)>& entryOf);

// The writer of a topic's XML on its own, with the map's namespaces and ways.
TopicWriter topicWriter(const MapDocument& map);
// Reads a topic's XML that a client puts (UTF-8) into `topic`, for a topic of `map`; its subtopics
// are not read. False with `reason` when it is no topic element, or is weighed as Document.xml is
// and found too large or too deep.
bool readTopicXml(std::string_view text, const MapDocument& map, const AttachmentResolver& resolve, MapTopic& topic,
                  std::string& reason);

// A relationship's XML on its own: its element as the map file holds it, declaring the map's
// namespaces.
std::string relationshipXml(const MapDocument& map, const MapRelationship& r);
// Reads a relationship's XML that a client puts (UTF-8) on `own`, a relationship of `map`, into
// `out`: its ends as the text names them, its labels and its form, or the element as it is when an
// end is a topic the map keeps as read (a floating topic); it keeps its own OId. False with `reason`
// when the text is no relationship element or an end names no topic of the map.
bool readRelationshipXml(std::string_view text, const MapDocument& map, const MapRelationship& own,
                         const AttachmentResolver& resolve, MapRelationship& out, std::string& reason);

// The namespace declarations of a map the stand-in makes.
extern const char* const kMapNamespaces;

} // namespace bn::standins::mm
