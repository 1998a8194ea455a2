// A new document made on a template takes the template's styles: its paragraph styles join the
// document's (so a style of the same name cannot be added again), and the saved document keeps
// the template's styles part with its defaults. Templates are read when they are Office Open XML
// packages (.dotx, .docx, or a .dot saved in that form).
#pragma once
#include "standins/word/WordDocument.h"

#include <string>

namespace bn::standins::word
{

// False, with `error` set, when the file holds no styles this program can read (the document is
// then left as it was).
bool applyTemplateStyles(const std::string& path, WordDocument& document, std::string& error);

} // namespace bn::standins::word
