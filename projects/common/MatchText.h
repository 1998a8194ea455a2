#pragma once
#include <string_view>

// The text search of the topic find and of the notes editor's find: true when `text` contains
// `pattern`. Without matchCase both are compared in lower case. With wholeWord only the first
// occurrence counts, and the characters before and after it (unless it starts or ends the text)
// must each be a blank, "(", ")", ",", "." or ";".
bool MatchText(std::u16string_view text, std::u16string_view pattern, bool matchCase, bool wholeWord);

// Where MatchText finds `pattern` (the first occurrence with the same case rule), or npos.
size_t FindMatch(std::u16string_view text, std::u16string_view pattern, bool matchCase);
