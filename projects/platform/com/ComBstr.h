// An owned BSTR. A null string and an empty one stay apart (Copy, Detach and operator! show it);
// comparisons treat null as empty, as automation does.
#pragma once
#include "platform/com/Bstr.h"

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace bn::com
{

class CComBSTR
{
  public:
    CComBSTR() noexcept = default;
    // Holds null, which readers treat as empty but which operator! and Copy still tell apart from
    // a string made from empty text.
    CComBSTR(std::nullptr_t) noexcept {}
    CComBSTR(LPCOLESTR text) : m_str(SysAllocString(text)) {}
    // The length is counted in UTF-16 units; a null text gives that many zero units, because the
    // unfilled bytes are zeroed.
    CComBSTR(int length, LPCOLESTR text) : m_str(SysAllocStringLen(text, static_cast<UINT>(length))) {}
    CComBSTR(std::u16string_view text) : m_str(allocBstr(text)) {}
    CComBSTR(const std::u16string& text) : m_str(allocBstr(text)) {}
    CComBSTR(std::string_view utf8) : m_str(allocBstrUtf8(utf8)) {}
    CComBSTR(const std::string& utf8) : m_str(allocBstrUtf8(utf8)) {}
    // A null pointer stays a null string, while the view overloads always allocate, so an empty
    // view gives an empty but non-null string.
    CComBSTR(const char* utf8) : m_str(utf8 ? allocBstrUtf8(utf8) : nullptr) {}
    CComBSTR(const CComBSTR& other) : m_str(other.Copy()) {}
    CComBSTR(CComBSTR&& other) noexcept : m_str(std::exchange(other.m_str, nullptr)) {}
    ~CComBSTR() { SysFreeString(m_str); }

    CComBSTR& operator=(const CComBSTR& other)
    {
        // Copy allocates before Attach frees anything; if the copy fails, this string ends up null
        // rather than unchanged.
        if (this != std::addressof(other)) Attach(other.Copy());
        return *this;
    }
    CComBSTR& operator=(CComBSTR&& other) noexcept
    {
        if (this != std::addressof(other)) Attach(std::exchange(other.m_str, nullptr));
        return *this;
    }
    CComBSTR& operator=(LPCOLESTR text)
    {
        Attach(SysAllocString(text)); // text may point into the current string: allocate first
        return *this;
    }
    CComBSTR& operator=(std::u16string_view text)
    {
        Attach(allocBstr(text));
        return *this;
    }
    CComBSTR& operator=(std::string_view utf8)
    {
        Attach(allocBstrUtf8(utf8));
        return *this;
    }
    // Goes through the constructor, so a null pointer leaves the string null instead of making it
    // empty.
    CComBSTR& operator=(const char* utf8) { return *this = CComBSTR(utf8); }
    CComBSTR& operator=(std::nullptr_t) noexcept
    {
        Empty();
        return *this;
    }

    // Hands out the held pointer itself, which stays owned here and may be null.
    operator BSTR() const noexcept { return m_str; }
    // For out parameters: the string must be empty, or it would leak.
    BSTR* operator&() noexcept
    {
        assert(!m_str);
        return &m_str;
    }
    bool operator!() const noexcept { return m_str == nullptr; }

    unsigned int Length() const noexcept { return SysStringLen(m_str); }
    unsigned int ByteLength() const noexcept { return SysStringByteLen(m_str); }
    std::u16string_view view() const noexcept { return bstrView(m_str); }
    std::string toUtf8() const { return utf16ToUtf8(view()); }
    // The text in UTF-8, the string left null: a long text is not held whole beside its UTF-8.
    std::string takeUtf8() { return bn::com::takeUtf8(Detach()); }

    void Empty() noexcept
    {
        SysFreeString(m_str);
        m_str = nullptr;
    }
    void Attach(BSTR other) noexcept
    {
        // Attaching the string already held must not free it, or this object would keep a dangling
        // pointer.
        if (other == m_str) return;
        SysFreeString(m_str);
        m_str = other;
    }
    BSTR Detach() noexcept { return std::exchange(m_str, nullptr); }
    // A copy with the same byte length (odd lengths and embedded NULs survive); null stays null.
    BSTR Copy() const
    {
        return m_str ? SysAllocStringByteLen(reinterpret_cast<const char*>(m_str), SysStringByteLen(m_str)) : nullptr;
    }
    HRESULT CopyTo(BSTR* out) const
    {
        if (!out) return E_POINTER;
        *out = Copy();
        // A null result is a failure only when there was something to copy; copying a null string
        // gives S_OK with *out null.
        return (*out || !m_str) ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT Append(std::u16string_view text)
    {
        // Appending nothing keeps a held string as it is; on a null string it still allocates, and
        // the result becomes an empty non-null string.
        if (text.empty() && m_str) return S_OK;
        const size_t have = Length();
        // The new block starts zero-filled and is then overwritten, old units first and new units
        // after, so "ab" plus "cd" gives the four units "abcd".
        BSTR joined = SysAllocStringLen(nullptr, static_cast<UINT>(have + text.size()));
        if (!joined) return E_OUTOFMEMORY;
        // Both parts are copied into the fresh block before Attach frees the old one, which lets
        // text point into this very string, as in s.Append(s.view()).
        std::u16string_view(m_str ? m_str : u"", have).copy(joined, have);
        text.copy(joined + have, text.size());
        Attach(joined);
        return S_OK;
    }
    // A null pointer appends nothing and leaves even a null string null, unlike an empty view.
    HRESULT Append(LPCOLESTR text) { return text ? Append(std::u16string_view(text)) : S_OK; }
    HRESULT Append(const CComBSTR& other) { return Append(other.view()); }
    HRESULT AppendBSTR(BSTR other) { return Append(bstrView(other)); }
    // The HRESULT is dropped; when memory runs out, the string stays as it was.
    CComBSTR& operator+=(const CComBSTR& other)
    {
        Append(other.view());
        return *this;
    }
    CComBSTR& operator+=(LPCOLESTR text)
    {
        Append(text);
        return *this;
    }
    CComBSTR& operator+=(std::u16string_view text)
    {
        Append(text);
        return *this;
    }

    // Null and empty compare equal here because both views are empty.
    friend bool operator==(const CComBSTR& a, const CComBSTR& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const CComBSTR& a, LPCOLESTR b) noexcept
    {
        return a.view() == (b ? std::u16string_view(b) : std::u16string_view());
    }
    friend bool operator==(const CComBSTR& a, std::u16string_view b) noexcept { return a.view() == b; }
    // Orders by UTF-16 code units, so "B" (0x42) sorts before "a" (0x61); null sorts as empty,
    // first of all.
    friend bool operator<(const CComBSTR& a, const CComBSTR& b) noexcept { return a.view() < b.view(); }

    // Public, so whoever writes it directly must leave either null or a string from the Sys*
    // allocator, since the destructor frees it with SysFreeString.
    BSTR m_str = nullptr;
};

} // namespace bn::com
