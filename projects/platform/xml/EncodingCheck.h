// Whether the bytes of an XML document are characters in the encoding a parser read them in. pugixml
// takes them as they come: a UTF-8 byte that starts or continues no character stays in a name or a
// value (and becomes U+FFFD when the text turns into UTF-16), an unpaired surrogate of UTF-16 text is
// dropped. XML takes such bytes for a fatal error, so a reader that must not change or lose text in
// silence refuses the document with them.
#pragma once
#include <pugixml.hpp>

#include <cstddef>
#include <optional>

namespace bn::xml
{

// The offset of the first byte that is no character of `encoding` (the one pugixml reports in its
// parse result: UTF-8, UTF-16 or UTF-32 of either order, or Latin-1, where every byte is one);
// nothing when every byte is. Surrogate code points and values beyond U+10FFFF are no characters, nor
// is a unit cut short at the end of the text.
std::optional<size_t> firstInvalidByte(const void* data, size_t size, pugi::xml_encoding encoding);

} // namespace bn::xml
