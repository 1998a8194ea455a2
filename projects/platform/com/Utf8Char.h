// One UTF-8 character at a time, for the readers and writers of UTF-8 text inside libbncom
// (utf8ToUtf16, the registry's names), which differ in what they make of bytes that are none.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace bn::com {

// The length of the UTF-8 character at text[at], 0 when none starts there; `cp` its code point. No
// overlong forms and nothing beyond U+10FFFF; the three bytes of a surrogate's code unit count (some
// writers of UTF-16 text produce them). For a broken sequence, `end` is where the bytes that could
// still have continued it end (its maximal subpart).
size_t utf8CharAt(std::string_view text, size_t at, char32_t& cp, size_t& end);

// `cp` in UTF-8; a surrogate's code unit in its three bytes.
void appendUtf8(std::string& out, char32_t cp);

} // namespace bn::com
