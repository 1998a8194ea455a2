// Task memory and global memory blocks. Both live on the C heap of libbncom, so any module may free
// what another allocated.
#include "platform/com/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

void* CoTaskMemAlloc(size_t cb)
{
    return std::malloc(cb ? cb : 1); // a zero-byte request still yields a block the caller can free
}

void* CoTaskMemRealloc(void* pv, size_t cb)
{
    if (!pv) return CoTaskMemAlloc(cb);
    if (cb == 0) {
        std::free(pv);
        return nullptr;
    }
    return std::realloc(pv, cb);
}

void CoTaskMemFree(void* pv)
{
    std::free(pv);
}

// A global block keeps its size and lock count in a header in front of the data, so GlobalSize
// answers the size that was asked for. Blocks never move here, so the handle is the data pointer
// and GlobalLock hands it back; the lock count is kept only for GlobalUnlock's answer.
namespace
{

struct alignas(std::max_align_t) GlobalHeader {
    size_t size;
    uint32_t locks;
};

GlobalHeader* headerOf(HGLOBAL h)
{
    return reinterpret_cast<GlobalHeader*>(h) - 1;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t cb)
{
    if (cb > std::numeric_limits<size_t>::max() - sizeof(GlobalHeader)) return nullptr;
    auto* header = static_cast<GlobalHeader*>(std::malloc(sizeof(GlobalHeader) + cb));
    if (!header) return nullptr;
    header->size = cb;
    header->locks = 0;
    if (flags & GMEM_ZEROINIT) std::memset(header + 1, 0, cb);
    return header + 1;
}

HGLOBAL GlobalFree(HGLOBAL h)
{
    if (h) std::free(headerOf(h));
    return nullptr;
}

void* GlobalLock(HGLOBAL h)
{
    if (!h) return nullptr;
    ++headerOf(h)->locks;
    return h;
}

BOOL GlobalUnlock(HGLOBAL h)
{
    if (!h) return FALSE;
    GlobalHeader* header = headerOf(h);
    if (header->locks) --header->locks;
    return header->locks != 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL h)
{
    return h ? headerOf(h)->size : 0;
}
