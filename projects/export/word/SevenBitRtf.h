// Rich text as it is handed to the word processor: 7-bit RTF. The model keeps RTF one byte per
// character; bytes above 127 become \'hh escapes (their meaning in the document's code page is
// kept), characters beyond a byte become \uN escapes, and the data of \binN stays as it is. Text
// that is not RTF is wrapped into a minimal RTF document.
#pragma once
#include <string>
#include <string_view>

std::string SevenBitRtf(std::u16string_view text);
