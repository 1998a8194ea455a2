// Fixed-width COM types. Interfaces never use `long` or `wchar_t`: both differ in size between
// the platform the contract was written for and this one.
#pragma once
#include <cstddef>
#include <cstdint>

#if defined(BN_COM_BUILD)
// Symbols are exported only while libbncom itself is built with BN_COM_BUILD; elsewhere the same
// declarations carry no attribute.
#define BN_COM_API __attribute__((visibility("default")))
#else
#define BN_COM_API
#endif

using LONG = int32_t;
using ULONG = uint32_t;
using DWORD = uint32_t;
using WORD = uint16_t;
using BYTE = uint8_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using INT = int32_t;
using UINT = uint32_t;
using BOOL = int32_t;
using HRESULT = int32_t;
using SCODE = int32_t;
using VARIANT_BOOL = int16_t;
using DATE = double;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
using DISPID = int32_t;
using LCID = uint32_t;
using VARTYPE = uint16_t;
using CLSCTX = uint32_t;

// True is -1, every bit of the 16-bit VARIANT_BOOL set, not 1; comparing a value to 1 would miss
// it.
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;
#ifndef TRUE
// Defined only when no other header has defined TRUE, so an existing definition wins.
#define TRUE 1
#define FALSE 0
#endif

// Success is any non-negative value, so S_FALSE (1) succeeds; every error code below has its top
// bit set and is negative.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr HRESULT HRESULT_FROM_WIN32(uint32_t e)
{
    // Only the low 16 bits of e are kept, under facility 7 with the failure bit: error 5 becomes
    // 0x80070005, which is E_ACCESSDENIED, and 0 stays S_OK.
    return e == 0 ? 0 : static_cast<HRESULT>((e & 0x0000FFFFu) | 0x80070000u);
}

// A literal such as 0x80004005 is unsigned and above INT32_MAX; passing it through uint32_t into
// HRESULT keeps its bits and gives the negative value FAILED expects.
#define BN_HR(x) static_cast<HRESULT>(static_cast<uint32_t>(x))
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = BN_HR(0x80004001);
constexpr HRESULT E_NOINTERFACE = BN_HR(0x80004002);
constexpr HRESULT E_POINTER = BN_HR(0x80004003);
constexpr HRESULT E_ABORT = BN_HR(0x80004004);
constexpr HRESULT E_FAIL = BN_HR(0x80004005);
constexpr HRESULT E_UNEXPECTED = BN_HR(0x8000FFFF);
constexpr HRESULT E_ACCESSDENIED = BN_HR(0x80070005);
constexpr HRESULT E_HANDLE = BN_HR(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = BN_HR(0x8007000E);
constexpr HRESULT E_INVALIDARG = BN_HR(0x80070057);
constexpr HRESULT CLASS_E_NOAGGREGATION = BN_HR(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = BN_HR(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = BN_HR(0x80040154);
constexpr HRESULT REGDB_E_READREGDB = BN_HR(0x80040150);
constexpr HRESULT REGDB_E_WRITEREGDB = BN_HR(0x80040151);
constexpr HRESULT CO_E_CLASSSTRING = BN_HR(0x800401F3);
constexpr HRESULT CO_E_NOTINITIALIZED = BN_HR(0x800401F0);
constexpr HRESULT CO_E_DLLNOTFOUND = BN_HR(0x8004018C);
constexpr HRESULT CO_E_ERRORINDLL = BN_HR(0x800401F9);
constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = BN_HR(0x80080005);
constexpr HRESULT CO_E_OBJNOTCONNECTED = BN_HR(0x800401FD);
constexpr HRESULT RPC_E_DISCONNECTED = BN_HR(0x80010108);
constexpr HRESULT RPC_E_CONNECTION_TERMINATED = BN_HR(0x80010006);
constexpr HRESULT RPC_E_SERVER_UNAVAILABLE = BN_HR(0x800706BA); // "the RPC server is unavailable": peer gone
constexpr HRESULT RPC_E_INVALID_DATA = BN_HR(0x8001010F);
constexpr HRESULT RPC_E_SERVERFAULT = BN_HR(0x80010105); // the server failed inside the call
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = BN_HR(0x80020001);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = BN_HR(0x80020003);
constexpr HRESULT DISP_E_PARAMNOTFOUND = BN_HR(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = BN_HR(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = BN_HR(0x80020006);
constexpr HRESULT DISP_E_NONAMEDARGS = BN_HR(0x80020007);
constexpr HRESULT DISP_E_BADVARTYPE = BN_HR(0x80020008);
constexpr HRESULT DISP_E_EXCEPTION = BN_HR(0x80020009);
constexpr HRESULT DISP_E_OVERFLOW = BN_HR(0x8002000A);
constexpr HRESULT DISP_E_BADINDEX = BN_HR(0x8002000B);
constexpr HRESULT DISP_E_UNKNOWNLCID = BN_HR(0x8002000C);
constexpr HRESULT DISP_E_ARRAYISLOCKED = BN_HR(0x8002000D);
constexpr HRESULT DISP_E_BADPARAMCOUNT = BN_HR(0x8002000E);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = BN_HR(0x8002000F);
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = BN_HR(0x8002802B);
constexpr HRESULT SELFREG_E_CLASS = BN_HR(0x80040201);
#undef BN_HR

// Four plus two plus two plus eight bytes, sixteen in all with no padding between the fields.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
// Compared field by field; two GUIDs are equal only when all sixteen bytes match, so the order of
// the bytes within Data4 counts too.
inline bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
// The IsEqual names are aliases of operator== for code written against the automation names.
inline bool IsEqualGUID(const GUID& a, const GUID& b) { return a == b; }
inline bool IsEqualIID(const IID& a, const IID& b) { return a == b; }
inline bool IsEqualCLSID(const CLSID& a, const CLSID& b) { return a == b; }

// Class contexts.
constexpr CLSCTX CLSCTX_INPROC_SERVER = 0x1;
constexpr CLSCTX CLSCTX_INPROC_HANDLER = 0x2;
constexpr CLSCTX CLSCTX_LOCAL_SERVER = 0x4;
constexpr CLSCTX CLSCTX_REMOTE_SERVER = 0x10;
// In-process server or handler: 0x1 | 0x2 is 0x3.
constexpr CLSCTX CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
// Every context defined here: 0x1 | 0x2 | 0x4 | 0x10 is 0x17.
constexpr CLSCTX CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
// All contexts but the in-process handler: 0x1 | 0x4 | 0x10 is 0x15.
constexpr CLSCTX CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

// Registration flags for class objects.
constexpr DWORD REGCLS_SINGLEUSE = 0;
// Single use is 0 and multiple use 1, so a flags value of zero asks for single use.
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
