// The display name of a template: the "name" attribute of the document element of a native
// document, read from the entry "Document.xml" of a ".bnp" archive or from a ".bn" file as it is.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// Documents larger than this give no name: a template list reads every file of a folder, and a
// damaged or hostile archive must not make it allocate without bound.
inline constexpr uint64_t kMaxTemplateDocument = 32u * 1024u * 1024u;

// True when the document yields a name. A path whose last three characters are "bnp" (any case)
// is read as a zip archive, anything else as plain XML.
bool GetTemplateName(const std::filesystem::path& path, std::u16string& name);

// The same on bytes in memory: `zipped` for the bytes of an archive, otherwise the bytes of an
// XML file.
bool ReadTemplateName(const void* data, size_t size, bool zipped, std::u16string& name);
// The text of an archive's "Document.xml" entry: UTF-16LE after a two-byte byte-order mark, or
// UTF-8 when it starts with the UTF-8 byte-order mark; the text ends at its first null character.
bool ReadTemplateNameFromEntry(const void* data, size_t size, std::u16string& name);
