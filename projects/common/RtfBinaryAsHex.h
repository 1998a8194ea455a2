#pragma once
#include <string>
#include <string_view>

// Rich text that an XML document can carry whole. The model keeps RTF one byte per character, and
// the data of a \binN (a picture's or an object's bytes) holds control bytes that XML 1.0 has no
// form for. Where such data stands in a picture, an object or an ignorable destination, it is
// written as the same bytes in hex, which RTF readers take as the same data; in text, where readers
// skip it, the \binN goes with its data. Every other character stays as it is. Returns false, with
// `out` untouched, when nothing needs to change.
bool RtfBinaryAsHex(std::u16string_view rtf, std::u16string& out);
