#include "platform/com/rpc/Frame.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace bn::com::rpc
{

namespace
{

// A shorter value is copied at once: giving its memory back would cost more than it saves.
constexpr size_t kGiveBackFrom = size_t(1) << 20;
constexpr size_t kPiece = size_t(1) << 20;

} // namespace

bool Reader::copyBytes(size_t size, void* out)
{
    const uint8_t* data = nullptr;
    if (!getBytes(size, data)) return false;
    if (size < kGiveBackFrom) {
        if (size > 0) std::memcpy(out, data, size);
        return true;
    }
    // Only pages wholly inside the value go back: the frame's other bytes and the allocator's
    // bookkeeping around the buffer stay as they are.
    const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    uintptr_t given = (uintptr_t(data) + page - 1) & ~(page - 1);
    for (size_t done = 0; done < size;) {
        const size_t n = std::min(kPiece, size - done);
        std::memcpy(static_cast<uint8_t*>(out) + done, data + done, n);
        done += n;
        const uintptr_t copied = (uintptr_t(data) + done) & ~(page - 1);
        if (copied > given) {
            ::madvise(reinterpret_cast<void*>(given), copied - given, MADV_DONTNEED);
            given = copied;
        }
    }
    return true;
}

} // namespace bn::com::rpc
