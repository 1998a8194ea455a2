#pragma once
#include <string>
#include <string_view>

// The text with every CR LF, then every remaining LF, as one blank: a map's description is one line.
std::u16string ReplaceLineBreaks(std::u16string_view text);
