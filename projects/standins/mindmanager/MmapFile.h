// Map files (.mmap): a zip archive whose entry "Document.xml" (UTF-8, no indentation) holds the map,
// with each attachment's bytes in an entry "attachments/N".
#pragma once
#include "standins/mindmanager/MapDocument.h"
#include "standins/mindmanager/TopicXml.h"

#include <string>

namespace bn::standins::mm {

// Reads the map at `path` into `map`. False with `error` naming the file and the reason (missing,
// a folder, no map, damaged, too large, too deep); `map` is then unchanged.
bool readMmap(const std::string& path, MapDocument& map, std::string& error);
// Saves `map` to `path` atomically: the old file stays whole until the new one is complete.
bool writeMmap(const std::string& path, const MapDocument& map, std::string& error);

// Document.xml of a map, and the attachments it names, in order.
std::string documentXml(const MapDocument& map, AttachmentEntries& entries);

} // namespace bn::standins::mm
