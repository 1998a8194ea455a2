#include "platform/com/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

// Layout of one block: [uint32 byte length][text bytes][two zero bytes]. The BSTR points at the text.
// The byte length may be odd (SysAllocStringByteLen); the two zero bytes after it keep even an odd
// string NUL-terminated for readers that scan for a terminator.
namespace
{

constexpr size_t kPrefix = sizeof(uint32_t);
constexpr size_t kTerminator = sizeof(OLECHAR);
constexpr size_t kMaxBytes = std::numeric_limits<uint32_t>::max() - kPrefix - kTerminator;

char* blockOf(BSTR b)
{
    return reinterpret_cast<char*>(b) - kPrefix;
}

uint32_t byteLength(BSTR b)
{
    uint32_t cb;
    std::memcpy(&cb, blockOf(b), sizeof cb);
    return cb;
}

// A fresh block of cb bytes with its prefix and terminator, the bytes themselves not set.
char* allocBlock(size_t cb)
{
    if (cb > kMaxBytes) return nullptr;
    char* block = static_cast<char*>(std::malloc(kPrefix + cb + kTerminator));
    if (!block) return nullptr;
    const uint32_t len = static_cast<uint32_t>(cb);
    std::memcpy(block, &len, sizeof len);
    std::memset(block + kPrefix + cb, 0, kTerminator);
    return block + kPrefix;
}

// Copies min(cb, available) bytes of `src` into a fresh block of cb bytes; the rest is zero.
BSTR allocBytes(const void* src, size_t srcBytes, size_t cb)
{
    char* text = allocBlock(cb);
    if (!text) return nullptr;
    const size_t copied = src ? (srcBytes < cb ? srcBytes : cb) : 0;
    if (copied) std::memmove(text, src, copied);
    std::memset(text + copied, 0, cb - copied);
    return reinterpret_cast<BSTR>(text);
}

size_t textLength(const OLECHAR* text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

} // namespace

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text) return nullptr;
    const size_t n = textLength(text);
    return allocBytes(text, n * sizeof(OLECHAR), n * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT cch)
{
    const size_t cb = size_t(cch) * sizeof(OLECHAR);
    return allocBytes(text, cb, cb);
}

BSTR SysAllocStringByteLen(const char* bytes, UINT cb)
{
    return allocBytes(bytes, cb, cb);
}

BOOL SysReAllocString(BSTR* pbstr, const OLECHAR* text)
{
    if (!pbstr) return FALSE;
    // A null text gives an empty string: the caller asked for a string, not for "no string".
    return SysReAllocStringLen(pbstr, text, text ? static_cast<UINT>(textLength(text)) : 0);
}

BOOL SysReAllocStringLen(BSTR* pbstr, const OLECHAR* text, UINT cch)
{
    if (!pbstr) return FALSE;
    // `text` may point into the old string, so the new block is filled before the old one is freed.
    // Without a text the old contents are kept as far as they fit.
    const size_t cb = size_t(cch) * sizeof(OLECHAR);
    BSTR fresh = text ? allocBytes(text, cb, cb) : allocBytes(*pbstr, *pbstr ? byteLength(*pbstr) : 0, cb);
    if (!fresh) return FALSE;
    SysFreeString(*pbstr);
    *pbstr = fresh;
    return TRUE;
}

UINT SysStringLen(BSTR bstr)
{
    return bstr ? byteLength(bstr) / sizeof(OLECHAR) : 0;
}

UINT SysStringByteLen(BSTR bstr)
{
    return bstr ? byteLength(bstr) : 0;
}

void SysFreeString(BSTR bstr)
{
    if (bstr) std::free(blockOf(bstr));
}

namespace bn::com
{

BSTR allocBstrToFill(UINT cb)
{
    return reinterpret_cast<BSTR>(allocBlock(cb));
}

BSTR allocBstr(std::u16string_view text)
{
    const size_t cb = text.size() * sizeof(OLECHAR);
    return allocBytes(text.data(), cb, cb);
}

BSTR allocBstrUtf8(std::string_view text)
{
    // Most texts of documents are ASCII: widened straight into the string, without a UTF-16 copy.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return allocBstr(utf8ToUtf16(text));
    BSTR out = allocBytes(nullptr, 0, text.size() * sizeof(OLECHAR));
    if (out)
        for (size_t i = 0; i < text.size(); ++i)
            out[i] = static_cast<OLECHAR>(text[i]);
    return out;
}

} // namespace bn::com
