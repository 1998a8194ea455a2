// fuzz-libs: bnink
// The serialized-ink reader on arbitrary bytes: decoding must refuse or succeed without a fault,
// and whatever it accepts must encode and decode again to the same strokes.
#include "platform/ink/Isf.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto ink = bn::ink::decodeIsf(std::span(data, size));
    if (!ink) return 0;
    (void)ink->boundingBox();
    for (const auto& s : ink->strokes)
        (void)s.hit(QPointF(0, 0), 100);
    const auto again = bn::ink::decodeIsf(bn::ink::encodeIsf(*ink));
    if (!again || again->strokes.size() != ink->strokes.size()) abort();
    for (size_t i = 0; i < ink->strokes.size(); ++i)
        if (again->strokes[i].points != ink->strokes[i].points) abort();
    return 0;
}
