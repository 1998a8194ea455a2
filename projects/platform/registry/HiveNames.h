// Key and value names, and the text of string values, as a hive file holds them. Names are UTF-16 and need not be valid, and a file
// made elsewhere (a .reg import) may hold bytes that are no UTF-8: each form is read into a name that
// writes back as the same bytes, so that names which differ in the file stay apart, whatever they hold.
//
// In the file, a valid name is plain UTF-8. A byte that starts no UTF-8 character reads as the lone
// surrogate U+DC00 + byte (U+DC80 to U+DCFF), which is written back as that byte. Any other lone
// surrogate is written as the three bytes its code unit would take, and read back so, unless what
// follows it would pair with it. Only names a caller makes of lone U+DC80 to U+DCFF in a row that
// spells UTF-8 do not come back as given: they are the bytes they stand for.
#pragma once
#include <string>
#include <string_view>

namespace bn::reg {

std::string nameToText(std::u16string_view name);
std::u16string nameFromText(std::string_view text);

} // namespace bn::reg
