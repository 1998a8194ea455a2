// BSTR: UTF-16 text with a 4-byte byte-length prefix in front of the pointer and a NUL after the text.
// A null BSTR is a valid empty string for readers; writers keep null and "" apart.
#pragma once
#include "platform/com/Types.h"
#include <string>
#include <string_view>

BN_COM_API BSTR SysAllocString(const OLECHAR* text);
BN_COM_API BSTR SysAllocStringLen(const OLECHAR* text, UINT cch);
BN_COM_API BSTR SysAllocStringByteLen(const char* bytes, UINT cb);
BN_COM_API BOOL SysReAllocString(BSTR* pbstr, const OLECHAR* text);
BN_COM_API BOOL SysReAllocStringLen(BSTR* pbstr, const OLECHAR* text, UINT cch);
BN_COM_API UINT SysStringLen(BSTR bstr);
BN_COM_API UINT SysStringByteLen(BSTR bstr);
BN_COM_API void SysFreeString(BSTR bstr);

// Task memory and global memory blocks share the one allocator of libbncom, so a block may be
// freed by a module other than the one that allocated it.
BN_COM_API void* CoTaskMemAlloc(size_t cb);
BN_COM_API void* CoTaskMemRealloc(void* pv, size_t cb);
BN_COM_API void CoTaskMemFree(void* pv);

using HGLOBAL = void*;
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
BN_COM_API HGLOBAL GlobalAlloc(UINT flags, size_t cb);
BN_COM_API HGLOBAL GlobalFree(HGLOBAL h);   // returns nullptr on success
BN_COM_API void* GlobalLock(HGLOBAL h);
BN_COM_API BOOL GlobalUnlock(HGLOBAL h);
BN_COM_API size_t GlobalSize(HGLOBAL h);

namespace bn::com {
// UTF-8 <-> UTF-16 conversions used at the edges (files, command lines, Qt). Invalid sequences
// become U+FFFD; unpaired surrogates are kept as they are when going to UTF-16.
BN_COM_API std::u16string utf8ToUtf16(std::string_view text);
BN_COM_API std::string utf16ToUtf8(std::u16string_view text);
// The UTF-8 of `text`, which it frees (a null one gives the empty string). A long text gives its
// memory back as it is converted, so that it is never held whole beside its UTF-8.
BN_COM_API std::string takeUtf8(BSTR text);
BN_COM_API BSTR allocBstr(std::u16string_view text);
BN_COM_API BSTR allocBstrUtf8(std::string_view text);
// A BSTR of `cb` bytes for the caller to fill: its bytes are left unset (a long one takes no memory
// before they are written), its terminator is set. Null when it cannot be had.
BN_COM_API BSTR allocBstrToFill(UINT cb);
inline std::u16string_view bstrView(BSTR b) { return b ? std::u16string_view(b, SysStringLen(b)) : std::u16string_view(); }
} // namespace bn::com
