// Text as it goes into XML so that a parser reads back exactly that text: markup characters become
// references, characters XML 1.0 does not allow (C0 controls other than TAB, LF and CR, U+FFFE,
// U+FFFF, unpaired surrogates) are dropped, CR is written as a reference, and in attribute values
// also LF and TAB (a parser's normalisation would turn them into blanks).
#pragma once
#include <string>
#include <string_view>

namespace bn::xml {

void appendEscaped(std::u16string& out, std::u16string_view text, bool inAttribute);
// The text content of an element.
std::u16string escapedText(std::u16string_view text);

} // namespace bn::xml
