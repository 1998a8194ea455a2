// fuzz-libs: bnink
// The serialized-ink writer against its reader: whatever the reader accepts, the writer writes in a
// form the reader accepts again and reads as the same ink (strokes, their attributes, channels and
// properties, and the ink's own properties), and that form writes itself unchanged.
#include "platform/ink/Isf.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto ink = bn::ink::decodeIsf(std::span(data, size));
    if (!ink) return 0;
    const std::vector<uint8_t> written = bn::ink::encodeIsf(*ink);
    const auto again = bn::ink::decodeIsf(written);
    if (!again || !(*again == *ink)) abort();
    if (bn::ink::encodeIsf(*again) != written) abort();
    return 0;
}
