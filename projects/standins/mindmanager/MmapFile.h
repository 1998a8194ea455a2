// Map files (.mmap) as MindManager writes them: a zip archive whose entry "Document.xml" holds the
// map, attachments and pictures in entries under "bin/" that Document.xml names ("mmarch://..."),
// the schema under "xsd/" and previews. Reading keeps every entry as it was stored; writing puts
// Document.xml anew in its place, writes the bytes of new attachments and of new pictures in notes,
// copies every other entry as stored and leaves out only the entries of attachments and of pictures
// in notes that nothing names any more.
//
// Nothing read is trusted: Document.xml is weighed (its nodes and how deep its elements nest) while
// it unpacks, before it is parsed; each entry is weighed against its packed bytes before it is
// unpacked; an entry that many attachments name is unpacked once; and all an open unpacks and
// holds together is bounded as the program bounds its own documents.
#pragma once
#include "standins/mindmanager/MapDocument.h"

#include <cstdint>
#include <string>

namespace bn::standins::mm
{

struct MmapLimits {
    static constexpr uint64_t DocumentXml = uint64_t(256) << 20;
    static constexpr uint64_t Attachment = 209715200; // 200 MiB, as the program takes one
    // All one open may hold: Document.xml counts three times (its parsed tree and the kept text),
    // every unpacked attachment entry once, every entry kept as stored once.
    static constexpr uint64_t Memory = uint64_t(4) << 30;
    static constexpr uint64_t DocumentFactor = 3;
    // Elements, attributes and text of Document.xml: far beyond the 32,767 topics a map may hold.
    static constexpr uint64_t Nodes = 4000000;
    // How deep any element may nest: the topics' 1,000 levels (two elements each) and room inside.
    static constexpr uint64_t Depth = 2 * 1000 + 100;
};

// Reads the map at `path` into `map`. False with `error` naming the file and the reason (missing,
// a folder, no map, a schema it does not know, damaged, too large, too deep); `map` is then
// unchanged. A map it reads but could not keep whole (an attachment its archive lacks) opens with
// `map.incomplete` saying why. Either names the copy of the map an interrupted save over it kept,
// where there is one.
bool readMmap(const std::string& path, MapDocument& map, std::string& error);
// Saves `map` to `path` atomically: the old file stays whole until the new one is complete.
bool writeMmap(const std::string& path, const MapDocument& map, std::string& error);

} // namespace bn::standins::mm
