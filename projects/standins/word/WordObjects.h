// What the word-processor stand-in's objects share: the application's documents and the
// conversions of the arguments the object model takes.
#pragma once
#include "platform/com/Variant.h"
#include "standins/word/WordDocument.h"

#include <memory>
#include <string>
#include <vector>

namespace bn::standins::word
{

struct WordState {
    std::vector<std::shared_ptr<WordDocument>> documents;
    bool visible = false;
};

// Raises the stand-in's error object and answers `hr`.
HRESULT fail(HRESULT hr, const std::string& description);

// An optional argument that was left out (a null pointer or a missing-argument marker).
bool isMissing(const VARIANT* value);
// The argument's value in the form asked for; false (the error object raised) when it has none.
bool toLong(const VARIANT& value, LONG& out);
bool toBool(const VARIANT& value, bool& out);
bool toText(const VARIANT& value, std::u16string& out);

} // namespace bn::standins::word
