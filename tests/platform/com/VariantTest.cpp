/*
 * Tests the VARIANT runtime: VariantChangeType across numbers, booleans, text, dates, empty, null,
 * error codes and interfaces, plus copying, clearing, the CComVariant wrapper and VARIANT safe
 * arrays. A table of source value, target type, expected result and expected value drives most of
 * the conversion checks. The destination is preset, so a failed conversion can be seen to leave it
 * alone. Small COM objects supply a default property or lack IDispatch, and reference counts are
 * read back to show that each conversion releases what it took.
 */
#include "platform/com/Variant.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComVariant.h"
#include "platform/com/Object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{

using bn::com::CComPtr;
using bn::com::CComVariant;

// Builds any type with an exact bit pattern by writing the 64-bit member. For VT_I1, -128 masked
// with 0xFF leaves the byte 0x80.
CComVariant typed(VARTYPE vt, int64_t bits)
{
    CComVariant v;
    v.vt = vt;
    v.llVal = bits;
    return v;
}
CComVariant boolean(bool b)
{
    return CComVariant(b);
}
CComVariant date(DATE d)
{
    return CComVariant(d, VT_DATE);
}
// A VT_NULL value, as distinct from the empty default.
CComVariant null()
{
    CComVariant v;
    v.vt = VT_NULL;
    return v;
}
CComVariant error(SCODE code)
{
    return CComVariant(LONG(code), VT_ERROR);
}

struct ChangeCase {
    CComVariant from;
    VARTYPE to;
    HRESULT hr;
    CComVariant expected; // checked when hr succeeds
};

// Strings are shown in quotes. Other values go through a BSTR conversion with VARIANT_NOVALUEPROP,
// so describing an object never calls its default property; if that fails, only the vt number is
// shown.
std::string describe(const VARIANT& v)
{
    CComVariant text;
    if (v.vt == VT_BSTR) return "\"" + bn::com::utf16ToUtf8(bn::com::bstrView(v.bstrVal)) + "\"";
    if (SUCCEEDED(VariantChangeType(&text, &v, VARIANT_NOVALUEPROP, VT_BSTR)))
        return "vt " + std::to_string(v.vt) + " " + bn::com::utf16ToUtf8(bn::com::bstrView(text.bstrVal));
    return "vt " + std::to_string(v.vt);
}

TEST(VariantChangeType, ConversionTable)
{
    // NaN has no integer value, so converting it to an integer overflows.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 2147483647.5 rounds up to 2147483648, one past LONG's maximum, so it overflows, while .4
    // fits; -2.6 rounds to -3. True converts to -1, or to 255 as a byte, and any nonzero number
    // converts to true. Text parsing ignores surrounding spaces and accepts exponents, but never
    // commas, hex, 'inf' or a bare 'e'. '1e-999' underflows to 0, while '1e999' overflows. 0.1 +
    // 0.2 prints as 0.3, so text output does not show every binary digit. Text is read as a date
    // only in date form, so '2.5' is refused.
    const ChangeCase cases[] = {
        // between numbers; doubles round half to even
        {CComVariant(5), VT_R8, S_OK, CComVariant(5.0)},
        {CComVariant(2.5), VT_I4, S_OK, CComVariant(2)},
        {CComVariant(3.5), VT_I4, S_OK, CComVariant(4)},
        {CComVariant(-2.5), VT_I4, S_OK, CComVariant(-2)},
        {CComVariant(-2.6), VT_I2, S_OK, CComVariant(SHORT(-3))},
        {CComVariant(2147483647.4), VT_I4, S_OK, CComVariant(2147483647)},
        {CComVariant(2147483647.5), VT_I4, DISP_E_OVERFLOW, {}},
        {CComVariant(1e10), VT_I4, DISP_E_OVERFLOW, {}},
        {CComVariant(nan), VT_I4, DISP_E_OVERFLOW, {}},
        {CComVariant(300), VT_UI1, DISP_E_OVERFLOW, {}},
        {CComVariant(255), VT_UI1, S_OK, CComVariant(BYTE(255))},
        {CComVariant(-1), VT_UI4, DISP_E_OVERFLOW, {}},
        {CComVariant(70000), VT_I2, DISP_E_OVERFLOW, {}},
        {CComVariant(ULONG(0xFFFFFFFFu)), VT_I4, DISP_E_OVERFLOW, {}},
        {typed(VT_I8, int64_t(1) << 40), VT_I4, DISP_E_OVERFLOW, {}},
        {CComVariant(-128), VT_I1, S_OK, typed(VT_I1, int8_t(-128) & 0xFF)},
        {CComVariant(1e300), VT_R4, DISP_E_OVERFLOW, {}},
        {CComVariant(7), VT_INT, S_OK, CComVariant(7, VT_INT)},
        {CComVariant(7, VT_INT), VT_UINT, S_OK, typed(VT_UINT, 7)},
        // booleans
        {boolean(true), VT_I4, S_OK, CComVariant(-1)},
        {boolean(true), VT_UI1, S_OK, CComVariant(BYTE(255))},
        {CComVariant(2), VT_BOOL, S_OK, boolean(true)},
        {CComVariant(0.0), VT_BOOL, S_OK, boolean(false)},
        {boolean(true), VT_BSTR, S_OK, CComVariant("True")},
        {boolean(false), VT_BSTR, S_OK, CComVariant("False")},
        {CComVariant("True"), VT_BOOL, S_OK, boolean(true)},
        {CComVariant(" false "), VT_BOOL, S_OK, boolean(false)},
        {CComVariant("-1"), VT_BOOL, S_OK, boolean(true)},
        {CComVariant("0"), VT_BOOL, S_OK, boolean(false)},
        {CComVariant("yes"), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
        {CComVariant("True"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        // text to numbers, never through the locale
        {CComVariant("1.5"), VT_R8, S_OK, CComVariant(1.5)},
        {CComVariant(" 42 "), VT_I4, S_OK, CComVariant(42)},
        {CComVariant("+7"), VT_I2, S_OK, CComVariant(SHORT(7))},
        {CComVariant("1e3"), VT_I4, S_OK, CComVariant(1000)},
        {CComVariant("2.5"), VT_I4, S_OK, CComVariant(2)},
        {CComVariant("-0.5"), VT_I4, S_OK, CComVariant(0)},
        {CComVariant(".5"), VT_R8, S_OK, CComVariant(0.5)},
        {CComVariant("4294967295"), VT_UI4, S_OK, CComVariant(ULONG(0xFFFFFFFFu))},
        {CComVariant("4294967296"), VT_UI4, DISP_E_OVERFLOW, {}},
        {CComVariant("99999999999999999999"), VT_I4, DISP_E_OVERFLOW, {}},
        {CComVariant("1e999"), VT_R8, DISP_E_OVERFLOW, {}},
        {CComVariant("1e-999"), VT_R8, S_OK, CComVariant(0.0)},
        {CComVariant("1,5"), VT_R8, DISP_E_TYPEMISMATCH, {}},
        {CComVariant("abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {CComVariant(""), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {CComVariant("inf"), VT_R8, DISP_E_TYPEMISMATCH, {}},
        {CComVariant("0x10"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {CComVariant("1e"), VT_R8, DISP_E_TYPEMISMATCH, {}},
        // numbers to text
        {CComVariant(1.5), VT_BSTR, S_OK, CComVariant("1.5")},
        {CComVariant(0.1 + 0.2), VT_BSTR, S_OK, CComVariant("0.3")},
        {CComVariant(1e20), VT_BSTR, S_OK, CComVariant("1E+20")},
        {CComVariant(-0.0), VT_BSTR, S_OK, CComVariant("0")},
        {CComVariant(1.1f), VT_BSTR, S_OK, CComVariant("1.1")},
        {CComVariant(-7), VT_BSTR, S_OK, CComVariant("-7")},
        {CComVariant(BYTE(200)), VT_BSTR, S_OK, CComVariant("200")},
        {CComVariant(HUGE_VAL), VT_BSTR, DISP_E_OVERFLOW, {}},
        // dates
        {date(2.5), VT_BSTR, S_OK, CComVariant("1900-01-01 12:00:00")},
        {date(-1.25), VT_BSTR, S_OK, CComVariant("1899-12-29 06:00:00")},
        {CComVariant("1900-01-01 12:00:00"), VT_DATE, S_OK, date(2.5)},
        {CComVariant("2.5"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
        {CComVariant(2), VT_DATE, S_OK, date(2.0)},
        {CComVariant(1e9), VT_DATE, DISP_E_OVERFLOW, {}},
        {date(2.5), VT_I4, S_OK, CComVariant(2)},
        {date(3.5), VT_R8, S_OK, CComVariant(3.5)},
        {date(1e9), VT_BSTR, DISP_E_OVERFLOW, {}},
        // empty and null
        {CComVariant(), VT_I4, S_OK, CComVariant(0)},
        {CComVariant(), VT_R8, S_OK, CComVariant(0.0)},
        {CComVariant(), VT_BOOL, S_OK, boolean(false)},
        {CComVariant(), VT_BSTR, S_OK, CComVariant("")},
        {CComVariant(), VT_DATE, S_OK, date(0)},
        {CComVariant(), VT_NULL, S_OK, null()},
        {CComVariant(), VT_DISPATCH, DISP_E_TYPEMISMATCH, {}},
        {null(), VT_NULL, S_OK, null()},
        {null(), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {null(), VT_BSTR, DISP_E_TYPEMISMATCH, {}},
        {null(), VT_EMPTY, DISP_E_TYPEMISMATCH, {}},
        {CComVariant(5), VT_EMPTY, S_OK, CComVariant()},
        // error codes are statuses
        {error(E_FAIL), VT_I4, S_OK, CComVariant(LONG(E_FAIL))},
        {CComVariant(LONG(E_FAIL)), VT_ERROR, S_OK, error(E_FAIL)},
        {error(E_FAIL), VT_BSTR, DISP_E_TYPEMISMATCH, {}},
        {error(E_FAIL), VT_R8, DISP_E_TYPEMISMATCH, {}},
        {CComVariant(1.0), VT_ERROR, DISP_E_TYPEMISMATCH, {}},
        // types not carried here
        {CComVariant(5), VT_CY, DISP_E_BADVARTYPE, {}},
        {CComVariant(5), VT_I4 | VT_BYREF, DISP_E_TYPEMISMATCH, {}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(describe(c.from) + " -> vt " + std::to_string(c.to));
        // The destination starts as the integer 123, so a failed conversion can be checked to have
        // left it exactly so.
        CComVariant out(123);
        const HRESULT hr = VariantChangeType(&out, &c.from, 0, c.to);
        EXPECT_EQ(hr, c.hr);
        if (SUCCEEDED(hr) && SUCCEEDED(c.hr))
            EXPECT_TRUE(bn::com::variantEqual(out, c.expected)) << "got " << describe(out);
        else
            EXPECT_TRUE(bn::com::variantEqual(out, CComVariant(123))) << "a failed conversion leaves dest alone";
    }
    // EMPTY to text is an empty string, not a null one.
    CComVariant text;
    CComVariant empty;
    ASSERT_EQ(VariantChangeType(&text, &empty, 0, VT_BSTR), S_OK);
    EXPECT_NE(text.bstrVal, nullptr);
}

TEST(VariantChangeType, InPlaceAndByReference)
{
    CComVariant v("12");
    // Source and destination may be the same VARIANT; the BSTR is replaced by the integer.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 12);
    CComVariant kept("abc");
    // A failed in-place change leaves both the type and the text as they were.
    EXPECT_EQ(kept.ChangeType(VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(kept.vt, VT_BSTR);
    EXPECT_EQ(bn::com::bstrView(kept.bstrVal), u"abc");

    LONG number = 77;
    VARIANT ref;
    ref.vt = VT_I4 | VT_BYREF;
    ref.byref = &number;
    CComVariant out;
    // A by-reference source is read through its pointer, so the LONG 77 becomes "77".
    ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
    EXPECT_EQ(bn::com::bstrView(out.bstrVal), u"77");

    CComVariant inner("2.5");
    VARIANT refVariant;
    refVariant.vt = VT_VARIANT | VT_BYREF;
    refVariant.pvarVal = &inner;
    // VT_VARIANT | VT_BYREF is followed to the inner VARIANT, and the conversion starts from
    // there.
    ASSERT_EQ(VariantChangeType(&out, &refVariant, 0, VT_R8), S_OK);
    EXPECT_EQ(out.dblVal, 2.5);
    EXPECT_EQ(inner.vt, VT_BSTR) << "the referenced value is not touched";
}

// An object whose default property is 42 and which counts its references.
class CValue final : public bn::com::ObjectRoot<CValue>, public IDispatch
{
    BN_INTERFACE_MAP(CValue, IDispatch)
    HRESULT GetTypeInfoCount(UINT* n) override { return *n = 0, S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    // Only a property get of DISPID_VALUE with no arguments succeeds, returning the I4 value 42.
    // Anything else gets DISP_E_MEMBERNOTFOUND.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        if (id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || params->cArgs) return DISP_E_MEMBERNOTFOUND;
        result->vt = VT_I4;
        result->lVal = 42;
        return S_OK;
    }

  private:
    ~CValue() = default;
};

// Implements no IDispatch, so converting it to VT_DISPATCH must fail at the query.
class CNoDispatch final : public bn::com::ObjectRoot<CNoDispatch>, public ISupportErrorInfo
{
    BN_INTERFACE_MAP(CNoDispatch, ISupportErrorInfo)
    HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_FALSE; }

  private:
    ~CNoDispatch() = default;
};

// AddRef followed by Release returns the count as it stood before the call.
ULONG refs(IUnknown* p)
{
    p->AddRef();
    return p->Release();
}

TEST(VariantChangeType, InterfacesGoThroughQueryInterfaceAndDefaultValue)
{
    CComPtr<CValue> value;
    ASSERT_EQ(bn::com::createObject(&value), S_OK);
    IUnknown* identity = static_cast<IDispatch*>(value.p);

    CComVariant unk(identity);
    EXPECT_EQ(unk.vt, VT_UNKNOWN);
    // The CComVariant took its own reference, which together with value's makes 2.
    EXPECT_EQ(refs(identity), 2u);
    CComVariant disp;
    // The conversion queries for IDispatch and keeps the reference it gets, raising the count to
    // 3.
    ASSERT_EQ(VariantChangeType(&disp, &unk, 0, VT_DISPATCH), S_OK);
    EXPECT_EQ(disp.vt, VT_DISPATCH);
    EXPECT_EQ(disp.pdispVal, static_cast<IDispatch*>(value.p));
    EXPECT_EQ(refs(identity), 3u);
    CComVariant back;
    ASSERT_EQ(VariantChangeType(&back, &disp, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(back.punkVal, identity);

    CComVariant text;
    // Text from an object comes from its default property, here 42. VARIANT_NOVALUEPROP forbids
    // that. A VT_UNKNOWN source is refused for numbers even though this object has the property.
    ASSERT_EQ(VariantChangeType(&text, &disp, 0, VT_BSTR), S_OK);
    EXPECT_EQ(bn::com::bstrView(text.bstrVal), u"42");
    EXPECT_EQ(VariantChangeType(&text, &disp, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VariantChangeType(&text, &unk, 0, VT_I4), DISP_E_TYPEMISMATCH);

    CComPtr<CNoDispatch> plain;
    ASSERT_EQ(bn::com::createObject(&plain), S_OK);
    CComVariant plainUnk(static_cast<IUnknown*>(plain.p));
    // The failed query's E_NOINTERFACE is passed straight through.
    EXPECT_EQ(VariantChangeType(&disp, &plainUnk, 0, VT_DISPATCH), E_NOINTERFACE);

    CComVariant nothing(static_cast<IUnknown*>(nullptr));
    // A null interface converts to a null IDispatch. Writing it into disp also replaces disp's
    // earlier value and the reference that value held.
    ASSERT_EQ(VariantChangeType(&disp, &nothing, 0, VT_DISPATCH), S_OK);
    EXPECT_EQ(disp.vt, VT_DISPATCH);
    EXPECT_EQ(disp.pdispVal, nullptr);

    // Only back and unk still held references, so value's own reference is what makes the final 1.
    back.Clear();
    unk.Clear();
    EXPECT_EQ(refs(identity), 1u) << "every conversion's reference was released";
}

TEST(Variant, CopyAndClearOwnTheirValues)
{
    // A BSTR with a NUL inside, made by byte length. The copy must be a new allocation holding all
    // three bytes, and copying it onto itself keeps them.
    CComVariant odd;
    odd.vt = VT_BSTR;
    odd.bstrVal = SysAllocStringByteLen("a\0b", 3);
    CComVariant copy(odd);
    EXPECT_NE(copy.bstrVal, odd.bstrVal);
    EXPECT_EQ(SysStringByteLen(copy.bstrVal), 3u);
    EXPECT_EQ(std::memcmp(copy.bstrVal, "a\0b", 3), 0);
    EXPECT_EQ(VariantCopy(&copy, &copy), S_OK);
    EXPECT_EQ(SysStringByteLen(copy.bstrVal), 3u);

    CComVariant nullText;
    nullText.vt = VT_BSTR;
    nullText.bstrVal = nullptr;
    // A null BSTR stays a null BSTR in the copy.
    CComVariant nullCopy(nullText);
    EXPECT_EQ(nullCopy.vt, VT_BSTR);
    EXPECT_EQ(nullCopy.bstrVal, nullptr);

    VARIANT bad;
    // An unknown vt is refused by both clearing and copying.
    bad.vt = 0x0FFF;
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantCopy(&copy, &bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(ComVariant, ConstructorsPickTheAutomationTypes)
{
    struct Case {
        CComVariant v;
        VARTYPE vt;
    };
    // Each constructor picks the automation type for its C++ argument, for example SHORT to I2,
    // BYTE to UI1 and float to R4. Every text form becomes a BSTR.
    const Case cases[] = {
        {CComVariant(LONG(1)), VT_I4},        {CComVariant(1.0), VT_R8},
        {CComVariant(true), VT_BOOL},         {CComVariant(u"t"), VT_BSTR},
        {CComVariant("t"), VT_BSTR},          {CComVariant(std::string("t")), VT_BSTR},
        {CComVariant(SHORT(1)), VT_I2},       {CComVariant(BYTE(1)), VT_UI1},
        {CComVariant(ULONG(1)), VT_UI4},      {CComVariant(1.0f), VT_R4},
        {CComVariant(1.0, VT_DATE), VT_DATE}, {CComVariant(), VT_EMPTY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.v.vt, c.vt);
    EXPECT_EQ(CComVariant(true).boolVal, VARIANT_TRUE);
    // The BSTR keeps its explicit length, embedded NUL included.
    const CComVariant exact(bn::com::CComBSTR(std::u16string(u"a\0b", 3)));
    EXPECT_EQ(bn::com::bstrView(exact.bstrVal), std::u16string(u"a\0b", 3));

    CComVariant v;
    // Assignment changes the type along with the value.
    v = 5;
    EXPECT_EQ(v.vt, VT_I4);
    v = "now text";
    EXPECT_EQ(v.vt, VT_BSTR);
    VARIANT raw;
    VariantInit(&raw);
    // Detach moves the value into raw and leaves v empty. Attach takes it back and empties raw, so
    // only one side holds the string at any time.
    ASSERT_EQ(v.Detach(&raw), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(bn::com::bstrView(raw.bstrVal), u"now text");
    ASSERT_EQ(v.Attach(&raw), S_OK);
    EXPECT_EQ(raw.vt, VT_EMPTY);
    EXPECT_TRUE(v == CComVariant("now text"));
    EXPECT_FALSE(v == CComVariant("other"));
}

TEST(SafeArray, VectorOfVariantsHoldsCopies)
{
    // Vectors are only made for VT_VARIANT elements.
    EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0, 3), nullptr) << "only arrays of VARIANT";
    // The lower bound is 1 with three elements, so the valid indices are 1 to 3. Asking about a
    // second dimension fails.
    SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 1, 3);
    ASSERT_NE(psa, nullptr);
    LONG lower = 0, upper = 0;
    EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(psa, 1, &upper), S_OK);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 3);
    EXPECT_EQ(SafeArrayGetUBound(psa, 2, &upper), DISP_E_BADINDEX);

    CComVariant text("first");
    LONG index = 1;
    // Putting an element stores a copy, so later changes to text don't reach the array. Indices 0
    // and 4 fall outside the bounds.
    ASSERT_EQ(SafeArrayPutElement(psa, &index, &text), S_OK);
    text = "changed later";
    index = 0;
    EXPECT_EQ(SafeArrayPutElement(psa, &index, &text), DISP_E_BADINDEX);
    index = 4;
    EXPECT_EQ(SafeArrayGetElement(psa, &index, &text), DISP_E_BADINDEX);

    SAFEARRAY* copy = nullptr;
    // The copy is deep, so replacing element 1 in the original leaves the copy's string in place.
    // Elements never set read as VT_EMPTY.
    ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
    index = 1;
    CComVariant replaced(9);
    ASSERT_EQ(SafeArrayPutElement(psa, &index, &replaced), S_OK);

    VARIANT got;
    ASSERT_EQ(SafeArrayGetElement(copy, &index, &got), S_OK);
    EXPECT_EQ(bn::com::bstrView(got.bstrVal), u"first") << "the copy is deep";
    VariantClear(&got);
    index = 3;
    ASSERT_EQ(SafeArrayGetElement(copy, &index, &got), S_OK);
    EXPECT_EQ(got.vt, VT_EMPTY);

    // A VARIANT holding the array owns it: copying copies the elements, clearing destroys them.
    CComVariant holder;
    // holder now owns copy and destroys it when cleared, so copy is never destroyed by hand; only
    // psa is destroyed explicitly, at the end.
    holder.vt = VT_ARRAY | VT_VARIANT;
    holder.parray = copy;
    CComVariant holderCopy(holder);
    EXPECT_NE(holderCopy.parray, copy);
    index = 1;
    ASSERT_EQ(SafeArrayGetElement(holderCopy.parray, &index, &got), S_OK);
    EXPECT_EQ(bn::com::bstrView(got.bstrVal), u"first");
    VariantClear(&got);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

} // namespace
