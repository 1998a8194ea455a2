// A document as JSON: {"properties": {...}, "tasks": [TASK...]} with every topic property, its note,
// attributes, attachments and subtopics. Dates are automation DATE numbers, colours COLORREF
// integers. The lock password is never written out.
#pragma once
#include "typelib/Brennic.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// The host's document properties and topic tree as JSON text.
std::string DocumentToJson(IDocumentData* host);
// The same text handed to `out` in pieces as it is made, never whole.
void WriteDocumentJson(IDocumentData* host, const std::function<void(std::string_view)>& out);

// Adds the topics of `json` to the host's root list and sets the properties it names, through
// ITaskTree, ITask and the objects they hand out. Members left out keep the model's defaults. An
// attachment {"name", "time", "file"} takes its bytes from "file", relative to `baseFolder`. False,
// with `error` set, when the text is no such document or a file cannot be read.
bool DocumentFromJson(const std::string& json, IDocumentData* host, const std::filesystem::path& baseFolder,
                      std::string& error);
