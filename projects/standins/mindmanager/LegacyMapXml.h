// Document.xml as the stand-in wrote it before it wrote MindManager's own form (its own namespace,
// the central topic straight under the map, notes as RTF): still read, so that maps saved then
// open; they are saved in MindManager's form. Elements it did not know (ink) travel on unchanged.
#pragma once
#include "standins/mindmanager/MapDocument.h"
#include "standins/mindmanager/TopicXml.h"

#include <pugixml.hpp>

#include <string>

namespace bn::standins::mm
{

// As readDocumentXml, for a parsed document whose root is in the stand-in's old namespace; `text`
// is what was parsed.
bool readLegacyDocumentXml(const pugi::xml_document& doc, std::string_view text, MapDocument& map,
                           const AttachmentResolver& resolve, std::string& reason);

} // namespace bn::standins::mm
