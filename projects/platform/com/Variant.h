// VARIANT, DISPPARAMS, EXCEPINFO and a minimal SAFEARRAY of VARIANT.
#pragma once
#include "platform/com/Unknown.h"

enum : VARTYPE {
    VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_CY = 6, VT_DATE = 7, VT_BSTR = 8,
    VT_DISPATCH = 9, VT_ERROR = 10, VT_BOOL = 11, VT_VARIANT = 12, VT_UNKNOWN = 13, VT_I1 = 16, VT_UI1 = 17,
    VT_UI2 = 18, VT_UI4 = 19, VT_I8 = 20, VT_UI8 = 21, VT_INT = 22, VT_UINT = 23, VT_VOID = 24, VT_HRESULT = 25,
    VT_SAFEARRAY = 27, VT_USERDEFINED = 29, VT_RECORD = 36,
    VT_ARRAY = 0x2000, VT_BYREF = 0x4000, VT_TYPEMASK = 0x0FFF
};

struct SAFEARRAY;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1, wReserved2, wReserved3;
    union {
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        int64_t llVal;
        int8_t cVal;
        USHORT uiVal;
        uint64_t ullVal;
        VARIANT* pvarVal;
        void* byref;
        // VT_BYREF | the type: where the value is.
        VARIANT_BOOL* pboolVal;
        SHORT* piVal;
        LONG* plVal;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
    };
};
using VARIANTARG = VARIANT;
static_assert(sizeof(VARIANT) == 16, "VARIANT keeps its 16-byte layout");

struct DISPPARAMS {
    VARIANTARG* rgvarg;          // arguments in reverse order
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;

// VariantChangeType flags.
constexpr USHORT VARIANT_NOVALUEPROP = 0x1;
constexpr USHORT VARIANT_ALPHABOOL = 0x2;

BN_COM_API void VariantInit(VARIANT* v);
BN_COM_API HRESULT VariantClear(VARIANT* v);
BN_COM_API HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Converts between the scalar types, BSTR and the interface types. Text is parsed and written
// without the process locale ("1.5", "True"/"False" are not localised); dates as text take the fixed
// form of Date.h. The full rules head VariantChangeType.cpp.
BN_COM_API HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt);

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

// Only one-dimensional arrays of VARIANT are supported.
BN_COM_API SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
BN_COM_API HRESULT SafeArrayDestroy(SAFEARRAY* psa);
BN_COM_API HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
BN_COM_API HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
BN_COM_API HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv); // copies into a VARIANT
BN_COM_API HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv); // copies a VARIANT in
BN_COM_API HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
// The elements in place (a VARIANT*), without copies; nothing is locked, so the array must outlive the
// access.
BN_COM_API HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
BN_COM_API HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);

namespace bn::com {
// Same type and same value: text compared by content (null equals empty), interfaces by pointer.
BN_COM_API bool variantEqual(const VARIANT& a, const VARIANT& b);
} // namespace bn::com
