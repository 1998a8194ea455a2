// Saving the stand-in's document as a .docx package: the paragraph styles with their outline
// levels and sizes, paragraphs of runs with fonts and shading, page breaks, inline pictures, links,
// tables, and each table of contents as a field (with the headings it lists as its result) that the word
// processor updates when the file opens.
#pragma once
#include "standins/word/WordDocument.h"

#include <string>
#include <vector>

namespace bn::standins::word
{

// One part of the package: its name in the zip and its bytes.
struct DocxPart {
    std::string name;
    std::string bytes;
};

// The package's parts, in the order they are stored.
std::vector<DocxPart> docxParts(const WordDocument& document);

// False, with `error` set, when the file cannot be written.
bool writeDocx(const WordDocument& document, const std::string& path, std::string& error);

} // namespace bn::standins::word
