/*
 * Copies bytes out of a received frame piece by piece.
 */
#include "platform/com/rpc/Frame.h"
#include "platform/com/PagesGivenBack.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace bn::com::rpc
{

bool Reader::copyBytes(size_t size, void* out)
{
    const uint8_t* data = nullptr;
    if (!getBytes(size, data)) return false;
    PagesGivenBack pages(data, size);
    for (size_t done = 0; done < size;) {
        const size_t n = std::min(PagesGivenBack::kPiece, size - done);
        std::memcpy(static_cast<uint8_t*>(out) + done, data + done, n);
        done += n;
        // Called after each piece rather than once at the end, so copied memory can go back while
        // the rest is still copied.
        pages.ReadUpTo(data + done);
    }
    return true;
}

} // namespace bn::com::rpc
