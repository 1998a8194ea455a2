// VARIANT lifetime: initialising, clearing, copying, comparing. Conversions are in VariantChangeType.cpp.
#include "platform/com/Variant.h"
#include "platform/com/Bstr.h"

namespace
{

// Accepts only the type tags the functions here can handle: arrays only of VARIANT, optionally by
// reference (VT_ARRAY|VT_I4 is rejected); VT_EMPTY and VT_NULL never by reference; VT_VARIANT only
// by reference.
bool knownType(VARTYPE vt)
{
    if (vt & VT_ARRAY) return (vt & ~(VT_ARRAY | VT_BYREF)) == VT_VARIANT;
    switch (vt & ~VT_BYREF) {
    case VT_EMPTY:
    case VT_NULL:
        return !(vt & VT_BYREF);
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_BOOL:
    case VT_ERROR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return true;
    case VT_VARIANT:
        return (vt & VT_BYREF) != 0;
    default:
        return false;
    }
}

} // namespace

void VariantInit(VARIANT* v)
{
    // Only the tag is set; the value bytes keep whatever they held.
    if (v) v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v)
{
    if (!v) return E_INVALIDARG;
    // An unknown tag leaves the variant untouched, so nothing it may own is freed.
    if (!knownType(v->vt)) return DISP_E_BADVARTYPE;
    // The variant is emptied before anything is released: a Release may run code that reads it.
    const VARIANT old = *v;
    v->vt = VT_EMPTY;
    // A by-reference variant does not own what it points at, so nothing is released.
    if (old.vt & VT_BYREF) return S_OK;
    if (old.vt & VT_ARRAY) return SafeArrayDestroy(old.parray);
    switch (old.vt) {
    case VT_BSTR:
        SysFreeString(old.bstrVal);
        break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        if (old.punkVal) old.punkVal->Release();
        break;
    default:
        break;
    }
    return S_OK;
}

// Builds a full copy first (new array, new BSTR, or an extra AddRef), and clears dest only once
// that copy succeeded; on failure dest is unchanged.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src)
{
    if (!dest || !src) return E_INVALIDARG;
    // Needed because clearing dest first would free the very values about to be copied.
    if (dest == src) return S_OK;
    if (!knownType(src->vt)) return DISP_E_BADVARTYPE;
    VARIANT copy = *src; // by-reference values are copied as the same reference
    if (!(src->vt & VT_BYREF)) {
        if (src->vt & VT_ARRAY) {
            // A null array stays null rather than failing.
            copy.parray = nullptr;
            if (src->parray) {
                const HRESULT hr = SafeArrayCopy(src->parray, &copy.parray);
                if (FAILED(hr)) return hr;
            }
        } else if (src->vt == VT_BSTR && src->bstrVal) {
            // By byte length, so odd lengths and embedded NULs survive.
            copy.bstrVal =
                SysAllocStringByteLen(reinterpret_cast<const char*>(src->bstrVal), SysStringByteLen(src->bstrVal));
            if (!copy.bstrVal) return E_OUTOFMEMORY;
        } else if ((src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) && src->punkVal) {
            src->punkVal->AddRef();
        }
    }
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

namespace bn::com
{

bool variantEqual(const VARIANT& a, const VARIANT& b)
{
    if (a.vt != b.vt) return false;
    // For arrays, byref shares storage with parray, so two arrays with equal contents compare
    // unequal unless they are the same SAFEARRAY.
    if (a.vt & (VT_BYREF | VT_ARRAY)) return a.byref == b.byref;
    switch (a.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_I1:
        return a.cVal == b.cVal;
    case VT_UI1:
        return a.bVal == b.bVal;
    case VT_I2:
        return a.iVal == b.iVal;
    case VT_UI2:
        return a.uiVal == b.uiVal;
    case VT_BOOL:
        return a.boolVal == b.boolVal;
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
        return a.lVal == b.lVal;
    case VT_UI4:
    case VT_UINT:
        return a.ulVal == b.ulVal;
    case VT_I8:
    case VT_UI8:
    case VT_CY:
        // CY shares the 64-bit storage, so currency compares by its raw integer.
        return a.llVal == b.llVal;
    case VT_R4:
        // Plain floating comparison: a NaN never equals itself, while 0.0 equals -0.0.
        return a.fltVal == b.fltVal;
    case VT_R8:
    case VT_DATE:
        return a.dblVal == b.dblVal;
    case VT_BSTR:
        return bstrView(a.bstrVal) == bstrView(b.bstrVal);
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return a.punkVal == b.punkVal;
    default:
        return false;
    }
}

} // namespace bn::com
