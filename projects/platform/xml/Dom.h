// Reading XML documents with pugixml: our documents are UTF-16 with a byte-order mark, other files
// (settings, language files) may be UTF-8. pugixml keeps names and texts as UTF-8; these helpers
// hand texts out as UTF-16, the form the rest of the system works in.
//
// Parsing keeps pugixml's safe defaults: a document type declaration is skipped, never acted on,
// and only the predefined entities and character references are expanded.
#pragma once
#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bn::xml {

// Parses `size` bytes; the encoding is taken from the byte-order mark or the first characters
// (UTF-16LE/BE or UTF-8). White space between elements is dropped; an element whose only content
// is blanks keeps them as its text. False when the text is not a well-formed document.
bool load(pugi::xml_document& doc, const void* data, size_t size);
// The same for text held in memory as UTF-16, whatever its declaration names as encoding.
bool loadText(pugi::xml_document& doc, std::u16string_view text);
// The same for a file; the path is UTF-8.
bool loadFile(pugi::xml_document& doc, const std::string& path);

// Why loadRegularFile read nothing, or read a file that is not a document, for messages.
enum class FileRefusal {
    None,
    Missing,    // no such file
    NotAFile,   // a folder, a device or a pipe
    Unreadable, // no right to read it, or a failed read
    Empty,      // no bytes at all
    TooLarge,   // larger than the caller takes
    NotXml,     // read whole, but not a well-formed document
};

// Parses the file at `path` (UTF-8) with the caller's options. Only a regular file is read: a
// folder or a device named like a document gives status_io_error without a byte read (a folder's
// "size" would otherwise become an absurd allocation). A missing file gives status_file_not_found.
// A file larger than `maxSize` bytes is refused (status_out_of_memory) before any memory is taken.
// `refusal`, when given, receives why a file was not read as a document.
pugi::xml_parse_result loadRegularFile(pugi::xml_document& doc, const std::string& path,
                                       unsigned options = pugi::parse_default,
                                       pugi::xml_encoding encoding = pugi::encoding_auto,
                                       uint64_t maxSize = UINT64_MAX, FileRefusal* refusal = nullptr);
// loadFile's parse of a file of at most `maxSize` bytes; why it failed in `refusal`.
bool loadFile(pugi::xml_document& doc, const std::string& path, uint64_t maxSize, FileRefusal& refusal);

// The attribute's value; empty when the node has no such attribute.
std::u16string attribute(const pugi::xml_node& node, const char* name);
// The element's text: its text and CDATA content, also that of nested elements, in document order.
std::u16string text(const pugi::xml_node& node);
// The node's name as UTF-16.
std::u16string name(const pugi::xml_node& node);

} // namespace bn::xml
