// Conversions between VARIANT types, as automation makes them:
// - numbers to integers round half to even (2.5 -> 2, 3.5 -> 4); a value outside the target's range
//   is DISP_E_OVERFLOW; VARIANT_TRUE (-1) into an unsigned type keeps its bits (255 for VT_UI1);
// - text is read and written without the process locale: "1.5", "1E+20" (15 significant digits for
//   doubles, 7 for floats); booleans are "True"/"False" and read back from those words (any case) or
//   from a number; dates use the fixed form of Date.h; text that does not read is DISP_E_TYPEMISMATCH;
// - VT_EMPTY is 0, False or ""; VT_NULL converts to nothing but itself;
// - VT_UNKNOWN <-> VT_DISPATCH go through QueryInterface; an IDispatch converts to a value through
//   its default property unless VARIANT_NOVALUEPROP is given;
// - VT_ERROR converts only to and from 32-bit integers.
#include "platform/com/Bstr.h"
#include "platform/com/Date.h"
#include "platform/com/TrimBlanks.h"
#include "platform/com/Variant.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace
{

struct Number {
    enum Kind { Signed, Unsigned, Real, Boolean } kind = Signed;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
};

Number signedNumber(int64_t v)
{
    return {Number::Signed, v, 0, 0};
}
Number unsignedNumber(uint64_t v)
{
    return {Number::Unsigned, 0, v, 0};
}
Number realNumber(double v)
{
    return {Number::Real, 0, 0, v};
}

// Calls `f` with the member of `v` that holds an integer of type `vt` (a reference when `v` is
// writable); false, without a call, for any other type.
template <class V, class F> bool withIntegerMember(V& v, VARTYPE vt, F&& f)
{
    switch (vt) {
    case VT_I1:
        f(v.cVal);
        return true;
    case VT_I2:
        f(v.iVal);
        return true;
    case VT_I4:
    case VT_INT:
        f(v.lVal);
        return true;
    case VT_I8:
        f(v.llVal);
        return true;
    case VT_UI1:
        f(v.bVal);
        return true;
    case VT_UI2:
        f(v.uiVal);
        return true;
    case VT_UI4:
    case VT_UINT:
        f(v.ulVal);
        return true;
    case VT_UI8:
        f(v.ullVal);
        return true;
    default:
        return false;
    }
}

bool equalsIgnoringCase(std::u16string_view text, std::string_view word)
{
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<char16_t>(word[i])) return false;
    }
    return true;
}

// [+-]digits[.digits][(e|E)[+-]digits], or [+-].digits...; nothing else (no "inf", no hex).
HRESULT parseNumber(std::u16string_view text, Number& out)
{
    constexpr HRESULT bad = DISP_E_TYPEMISMATCH;
    text = bn::com::trimBlanks(text);
    if (text.empty() || text.size() > 400) return bad;
    std::string ascii;
    size_t i = 0, mantissaDigits = 0;
    bool integral = true;
    if (text[i] == u'+' || text[i] == u'-') {
        if (text[i] == u'-') ascii.push_back('-');
        ++i;
    }
    auto digits = [&] {
        size_t n = 0;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ascii.push_back(char(text[i++])), ++n;
        return n;
    };
    mantissaDigits += digits();
    if (i < text.size() && text[i] == u'.') {
        integral = false;
        ascii.push_back('.');
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0) return bad;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        integral = false;
        ascii.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ascii.push_back(char(text[i++]));
        if (digits() == 0) return bad;
    }
    if (i != text.size()) return bad;

    const char* first = ascii.data();
    const char* last = first + ascii.size();
    if (integral) {
        int64_t s;
        if (auto r = std::from_chars(first, last, s); r.ec == std::errc() && r.ptr == last) {
            out = signedNumber(s);
            return S_OK;
        }
        uint64_t u;
        if (auto r = std::from_chars(first, last, u); r.ec == std::errc() && r.ptr == last) {
            out = unsignedNumber(u);
            return S_OK;
        }
    }
    double d;
    const auto r = std::from_chars(first, last, d);
    if (r.ptr != last) return bad;
    if (r.ec == std::errc::result_out_of_range) {
        // Out of a double's range: too small reads as zero, too large overflows every target.
        const size_t e = ascii.find('e');
        if (e == std::string::npos || ascii[e + 1] != '-') return DISP_E_OVERFLOW;
        d = 0.0;
    } else if (r.ec != std::errc()) {
        return bad;
    }
    out = realNumber(d);
    return S_OK;
}

double roundHalfEven(double d)
{
    const double f = std::floor(d);
    const double diff = d - f;
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

template <class I> HRESULT toInteger(const Number& n, I& out)
{
    using L = std::numeric_limits<I>;
    switch (n.kind) {
    case Number::Boolean:
        out = static_cast<I>(n.i);
        return S_OK;
    case Number::Signed:
        if (!std::in_range<I>(n.i)) return DISP_E_OVERFLOW;
        out = static_cast<I>(n.i);
        return S_OK;
    case Number::Unsigned:
        if (!std::in_range<I>(n.u)) return DISP_E_OVERFLOW;
        out = static_cast<I>(n.u);
        return S_OK;
    case Number::Real: {
        const double r = roundHalfEven(n.d);
        const double above = std::ldexp(1.0, L::digits); // first value past the top, exactly representable
        const double lowest = L::is_signed ? -above : 0.0;
        if (!(r >= lowest && r < above)) return DISP_E_OVERFLOW; // also NaN
        out = static_cast<I>(r);
        return S_OK;
    }
    }
    return DISP_E_TYPEMISMATCH;
}

double toDouble(const Number& n)
{
    switch (n.kind) {
    case Number::Unsigned:
        return static_cast<double>(n.u);
    case Number::Real:
        return n.d;
    default:
        return static_cast<double>(n.i);
    }
}

bool isZero(const Number& n)
{
    switch (n.kind) {
    case Number::Unsigned:
        return n.u == 0;
    case Number::Real:
        return n.d == 0;
    default:
        return n.i == 0;
    }
}

// The numeric value of a scalar source; text is read as a number.
HRESULT readNumber(const VARIANT& v, Number& n)
{
    const bool integer = withIntegerMember(v, v.vt, [&n](auto value) {
        if constexpr (std::is_signed_v<decltype(value)>)
            n = signedNumber(value);
        else
            n = unsignedNumber(value);
    });
    if (integer) return S_OK;
    switch (v.vt) {
    case VT_EMPTY:
        n = signedNumber(0);
        return S_OK;
    case VT_R4:
        n = realNumber(v.fltVal);
        return S_OK;
    case VT_R8:
    case VT_DATE:
        n = realNumber(v.dblVal);
        return S_OK;
    case VT_BOOL:
        n = {Number::Boolean, v.boolVal, 0, 0};
        return S_OK; // the exact 16 bits, as automation keeps them
    case VT_BSTR:
        return parseNumber(bn::com::bstrView(v.bstrVal), n);
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

template <class T> std::string numberText(T value)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

template <class F> HRESULT realText(F value, int precision, std::string& out)
{
    if (!std::isfinite(value)) return DISP_E_OVERFLOW;
    if (value == 0) value = 0; // no "-0"
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    out.assign(buf, r.ptr);
    for (char& c : out)
        if (c == 'e') c = 'E';
    return S_OK;
}

HRESULT toText(const VARIANT& v, std::string& out)
{
    // Unary plus: the 8-bit members are written as numbers, not as characters.
    if (withIntegerMember(v, v.vt, [&out](auto value) { out = numberText(+value); })) return S_OK;
    switch (v.vt) {
    case VT_EMPTY:
        out.clear();
        return S_OK;
    case VT_R4:
        return realText(v.fltVal, 7, out);
    case VT_R8:
        return realText(v.dblVal, 15, out);
    case VT_BOOL:
        out = v.boolVal ? "True" : "False";
        return S_OK;
    case VT_DATE: {
        auto text = bn::com::formatDate(v.date);
        if (!text) return DISP_E_OVERFLOW;
        out = std::move(*text);
        return S_OK;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

HRESULT coerce(VARIANT& out, const VARIANT& src, USHORT flags, VARTYPE vt);

// An IDispatch's value is its default property.
HRESULT coerceFromDispatch(VARIANT& out, IDispatch* disp, USHORT flags, VARTYPE vt)
{
    if (!disp || (flags & VARIANT_NOVALUEPROP)) return DISP_E_TYPEMISMATCH;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = disp->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    hr = coerce(out, value, flags | VARIANT_NOVALUEPROP, vt); // one level: a value that is an object again stops
    VariantClear(&value);
    return hr;
}

HRESULT coerceInterface(VARIANT& out, const VARIANT& src, VARTYPE vt)
{
    if (src.vt != VT_UNKNOWN && src.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
    out.vt = vt;
    out.punkVal = nullptr;
    if (!src.punkVal) return S_OK;
    const HRESULT hr = src.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                                   reinterpret_cast<void**>(&out.punkVal));
    if (FAILED(hr)) {
        out.vt = VT_EMPTY;
        out.punkVal = nullptr;
    }
    return hr;
}

HRESULT coerceScalar(VARIANT& out, const VARIANT& src, VARTYPE vt)
{
    if (vt == VT_BSTR) {
        std::string text;
        const HRESULT hr = toText(src, text);
        if (FAILED(hr)) return hr;
        out.bstrVal = bn::com::allocBstrUtf8(text);
        if (!out.bstrVal) return E_OUTOFMEMORY;
        out.vt = VT_BSTR;
        return S_OK;
    }
    if (src.vt == VT_BSTR && vt == VT_DATE) {
        const auto date = bn::com::parseDate(bn::com::utf16ToUtf8(bn::com::bstrView(src.bstrVal)));
        if (!date) return DISP_E_TYPEMISMATCH;
        out.vt = VT_DATE;
        out.date = *date;
        return S_OK;
    }
    if (src.vt == VT_BSTR && vt == VT_BOOL) {
        const std::u16string_view text = bn::com::trimBlanks(bn::com::bstrView(src.bstrVal));
        if (equalsIgnoringCase(text, "true") || equalsIgnoringCase(text, "false")) {
            out.vt = VT_BOOL;
            out.boolVal = equalsIgnoringCase(text, "true") ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
    }
    if (src.vt == VT_ERROR || vt == VT_ERROR) {
        // An error code is a status, not a number: it crosses only to and from 32-bit integers.
        const bool fromInt = src.vt == VT_I4 || src.vt == VT_INT || src.vt == VT_ERROR;
        const bool toInt = vt == VT_I4 || vt == VT_INT || vt == VT_ERROR;
        if (!fromInt || !toInt) return DISP_E_TYPEMISMATCH;
        out.vt = vt;
        out.lVal = src.lVal;
        return S_OK;
    }

    Number n;
    HRESULT hr = readNumber(src, n);
    if (FAILED(hr)) return hr;
    if (withIntegerMember(out, vt, [&](auto& member) { hr = toInteger(n, member); })) {
        if (FAILED(hr)) return hr;
        out.vt = vt;
        return S_OK;
    }
    switch (vt) {
    case VT_R4: {
        const double d = toDouble(n);
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
        out.fltVal = static_cast<float>(d);
        break;
    }
    case VT_R8:
        out.dblVal = toDouble(n);
        break;
    case VT_DATE:
        out.date = toDouble(n);
        if (!bn::com::dateToParts(out.date)) return DISP_E_OVERFLOW;
        break;
    case VT_BOOL:
        out.boolVal = isZero(n) ? VARIANT_FALSE : VARIANT_TRUE;
        break;
    default:
        return DISP_E_BADVARTYPE;
    }
    out.vt = vt;
    return S_OK;
}

// A non-owning VARIANT holding the value a by-reference VARIANT points at.
bool dereference(const VARIANT& src, VARIANT& value)
{
    VariantInit(&value);
    if (!src.byref) return false;
    const VARTYPE base = src.vt & ~VT_BYREF;
    if (src.vt & VT_ARRAY) {
        value.vt = base;
        value.parray = *static_cast<SAFEARRAY**>(src.byref);
        return true;
    }
    switch (base) {
    case VT_I1:
    case VT_UI1:
        value.bVal = *static_cast<BYTE*>(src.byref);
        break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        value.uiVal = *static_cast<USHORT*>(src.byref);
        break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
        value.ulVal = *static_cast<ULONG*>(src.byref);
        break;
    case VT_R4:
        value.fltVal = *static_cast<float*>(src.byref);
        break;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
    case VT_CY:
        value.ullVal = *static_cast<uint64_t*>(src.byref);
        break;
    case VT_BSTR:
        value.bstrVal = *static_cast<BSTR*>(src.byref);
        break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        value.punkVal = *static_cast<IUnknown**>(src.byref);
        break;
    default:
        return false;
    }
    value.vt = base;
    return true;
}

HRESULT coerce(VARIANT& out, const VARIANT& src, USHORT flags, VARTYPE vt)
{
    if (src.vt == (VT_VARIANT | VT_BYREF)) {
        if (!src.pvarVal || src.pvarVal->vt == (VT_VARIANT | VT_BYREF)) return DISP_E_BADVARTYPE;
        return coerce(out, *src.pvarVal, flags, vt);
    }
    if ((src.vt & VT_BYREF) && !(vt & VT_BYREF)) {
        VARIANT value;
        if (!dereference(src, value)) return DISP_E_BADVARTYPE;
        return coerce(out, value, flags, vt);
    }
    if (src.vt == vt) return VariantCopy(&out, &src);
    if (src.vt == VT_NULL) return DISP_E_TYPEMISMATCH;
    if (vt & (VT_ARRAY | VT_BYREF)) return DISP_E_TYPEMISMATCH;
    if (src.vt & VT_ARRAY) return DISP_E_TYPEMISMATCH;
    switch (vt) {
    case VT_EMPTY:
        return S_OK; // out is already VT_EMPTY
    case VT_NULL:
        if (src.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
        out.vt = VT_NULL;
        return S_OK;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return coerceInterface(out, src, vt);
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
    case VT_DATE:
    case VT_BOOL:
    case VT_BSTR:
    case VT_ERROR:
        if (src.vt == VT_DISPATCH) return coerceFromDispatch(out, src.pdispVal, flags, vt);
        return coerceScalar(out, src, vt);
    default:
        return DISP_E_BADVARTYPE;
    }
}

} // namespace

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt)
{
    if (!dest || !src) return E_INVALIDARG;
    // Convert into a fresh variant first: on failure dest stays as it was, and dest may be src.
    VARIANT result;
    VariantInit(&result);
    HRESULT hr;
    try {
        hr = coerce(result, *src, flags, vt);
    } catch (...) {
        hr = E_OUTOFMEMORY; // std::string growth is the only thing that throws here
    }
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    VariantClear(dest);
    *dest = result;
    return S_OK;
}
