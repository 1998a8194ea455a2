// Base64 (the standard alphabet with padding) for the vector drawings of notes, which cross the
// note interface as text.
#pragma once
#include "platform/com/Types.h"

#include <string>
#include <string_view>

// Appends the base64 form of `length` bytes to `text`; no line breaks.
void EncodeBase64(const BYTE* bytes, size_t length, std::u16string& text);
// Decodes `text` into `buffer`, which holds at least text.size() bytes, and sets `count` to the
// bytes written. Only whole groups of four characters are read, decoding ends at the first padding
// character, and characters outside the alphabet count as 0: nothing is reported as an error.
void DecodeBase64(std::u16string_view text, BYTE* buffer, size_t& count);
