// An owned VARIANT. It is a VARIANT (same layout), so its address can be passed wherever a
// VARIANT* is expected.
#pragma once
#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/Variant.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace bn::com
{

class CComVariant : public VARIANT
{
  public:
    CComVariant() noexcept { VariantInit(this); }
    CComVariant(const VARIANT& other) : CComVariant() { Copy(&other); }
    CComVariant(const CComVariant& other) : CComVariant() { Copy(&other); }
    CComVariant(CComVariant&& other) noexcept : VARIANT(other) { VariantInit(&other); }
    // vt may be VT_I4, VT_INT or VT_ERROR.
    CComVariant(LONG value, VARTYPE type = VT_I4) noexcept : CComVariant()
    {
        vt = type;
        lVal = value;
    }
    CComVariant(ULONG value) noexcept : CComVariant()
    {
        vt = VT_UI4;
        ulVal = value;
    }
    CComVariant(SHORT value) noexcept : CComVariant()
    {
        vt = VT_I2;
        iVal = value;
    }
    CComVariant(BYTE value) noexcept : CComVariant()
    {
        vt = VT_UI1;
        bVal = value;
    }
    CComVariant(float value) noexcept : CComVariant()
    {
        vt = VT_R4;
        fltVal = value;
    }
    // vt may be VT_R8 or VT_DATE.
    CComVariant(double value, VARTYPE type = VT_R8) noexcept : CComVariant()
    {
        vt = type;
        dblVal = value;
    }
    CComVariant(bool value) noexcept : CComVariant()
    {
        vt = VT_BOOL;
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
    // Copies the text; a null text gives a VT_BSTR holding a null BSTR.
    CComVariant(LPCOLESTR text) : CComVariant()
    {
        vt = VT_BSTR;
        bstrVal = SysAllocString(text);
    }
    CComVariant(std::u16string_view text) : CComVariant()
    {
        vt = VT_BSTR;
        bstrVal = allocBstr(text);
    }
    CComVariant(const std::u16string& text) : CComVariant(std::u16string_view(text)) {}
    // The exact string: embedded NULs and a null BSTR survive.
    CComVariant(const CComBSTR& text) : CComVariant()
    {
        vt = VT_BSTR;
        bstrVal = text.Copy();
    }
    CComVariant(std::string_view utf8) : CComVariant()
    {
        vt = VT_BSTR;
        bstrVal = allocBstrUtf8(utf8);
    }
    CComVariant(const std::string& utf8) : CComVariant(std::string_view(utf8)) {}
    CComVariant(const char* utf8) : CComVariant(std::string_view(utf8 ? utf8 : "")) {}
    CComVariant(IUnknown* unk) noexcept : CComVariant()
    {
        vt = VT_UNKNOWN;
        punkVal = unk;
        if (unk) unk->AddRef();
    }
    CComVariant(IDispatch* disp) noexcept : CComVariant()
    {
        vt = VT_DISPATCH;
        pdispVal = disp;
        if (disp) disp->AddRef();
    }
    ~CComVariant() { VariantClear(this); }

    CComVariant& operator=(const CComVariant& other)
    {
        Copy(&other);
        return *this;
    }
    CComVariant& operator=(const VARIANT& other)
    {
        Copy(&other);
        return *this;
    }
    CComVariant& operator=(CComVariant&& other) noexcept
    {
        if (this != std::addressof(other)) {
            VariantClear(this);
            static_cast<VARIANT&>(*this) = other;
            VariantInit(&other);
        }
        return *this;
    }
    // Any value the constructors take.
    template <class V>
    requires(!std::is_base_of_v<VARIANT, std::remove_cvref_t<V>>) CComVariant& operator=(V&& value)
    {
        return *this = CComVariant(std::forward<V>(value));
    }

    HRESULT Clear() { return VariantClear(this); }
    HRESULT Copy(const VARIANT* src) { return VariantCopy(this, src); }
    // Converts in place, or from `src` into this one.
    HRESULT ChangeType(VARTYPE type, const VARIANT* src = nullptr)
    {
        return VariantChangeType(this, src ? src : this, 0, type);
    }
    // Takes over `src`'s value; `src` is left VT_EMPTY.
    HRESULT Attach(VARIANT* src)
    {
        if (!src) return E_INVALIDARG;
        const HRESULT hr = Clear();
        if (FAILED(hr)) return hr;
        static_cast<VARIANT&>(*this) = *src;
        src->vt = VT_EMPTY;
        return S_OK;
    }
    // Moves this value into `dest` (cleared first); this one is left VT_EMPTY.
    HRESULT Detach(VARIANT* dest)
    {
        if (!dest) return E_POINTER;
        const HRESULT hr = VariantClear(dest);
        if (FAILED(hr)) return hr;
        *dest = static_cast<const VARIANT&>(*this);
        vt = VT_EMPTY;
        return S_OK;
    }

    friend bool operator==(const CComVariant& a, const VARIANT& b) { return variantEqual(a, b); }
};

} // namespace bn::com
