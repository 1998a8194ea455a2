// Entry names and paths arrive as UTF-16; archives and the file system take this platform's narrow
// encoding, UTF-8.
#pragma once
#include <cstddef>
#include <string>

// False, with `out` empty, for text holding an unpaired surrogate (it has no narrow form) or
// converting to more than maxBytes bytes. A null text is the empty text.
bool ZipNarrow(const char16_t* text, size_t maxBytes, std::string& out);
