// Run-time description of interfaces, produced by the IDL generator for every interface it reads.
// The table-driven IDispatch and the out-of-process proxies and stubs both work from it, so a
// member's types and directions are written down once, in the IDL.
#pragma once
#include "platform/com/Variant.h"

namespace bn::com {

enum class ParamType : uint8_t {
    Void,      // no value (methods without parameters have none)
    I1, UI1, I2, UI2, I4, UI4, INT, UINT, I8, UI8,
    R4, R8,
    Date,      // DATE
    Bool,      // VARIANT_BOOL: the exact 16-bit value crosses, not a normalised one
    Bstr,
    Variant,
    Guid,
    Unknown,   // interface pointer; ParamInfo::iid names the interface
    Dispatch,
    Record,    // a record passed by value (tagRECT); ParamInfo::recordSize in bytes
    Enum,      // 32-bit signed enumeration
    Bytes,     // raw byte block, its length in bytes in the parameter ParamInfo::sizeParam names (see below)
    Array,     // SAFEARRAY(VARIANT): a one-dimensional array of VARIANT (SAFEARRAY*), see below
};

// Byte blocks. [in] Bytes (unsigned char*): ArgValue::ptr points at the caller's block, borrowed for the
// call; its length is the [in] integer parameter sizeParam. [out] Bytes (unsigned char**): ArgValue::ptr
// is the caller's BYTE* slot; the callee stores a block allocated with GlobalAlloc there and writes its
// length through the [out] integer parameter sizeParam; the caller frees the block with GlobalFree. A
// proxy therefore hands its caller a new GlobalAlloc block holding the bytes that crossed.
//
// Arrays. [in] SAFEARRAY(VARIANT) and [in] SAFEARRAY(VARIANT)*: ArgValue::array holds the array itself
// (borrowed for the call); the thunk passes it, or the address of the slot to a member declared with
// the pointer. [out] and [in,out] SAFEARRAY(VARIANT)*: ArgValue::ptr is the caller's SAFEARRAY* slot;
// the caller destroys what the callee stored there.

enum ParamDir : uint8_t {
    DirNone = 0,    // declared without a direction: behaves as [out] for vtable callers
    DirIn = 1,
    DirOut = 2,
    DirRetval = 4,
};

enum class MemberKind : uint8_t { Method, PropGet, PropPut, PropPutRef };

// A value of any parameter type, as one slot of an argument vector. For an [out] parameter the slot
// holds the caller's pointer (ptr); for [in] the value itself.
union ArgValue {
    // The widest member comes first: value-initialising a union (ArgValue{}) zero-fills only its
    // first member, and a slot left partly uninitialised would pass garbage as an absent [out]
    // pointer.
    uint64_t ui8;
    int8_t i1;
    uint8_t ui1;
    int16_t i2;
    uint16_t ui2;
    int32_t i4;
    uint32_t ui4;
    int64_t i8;
    float r4;
    double r8;
    VARIANT_BOOL vb;
    BSTR bstr;
    IUnknown* unk;
    const VARIANT* var;   // [in] VARIANT, passed by value in the vtable; the thunk copies the 16 bytes
    const GUID* guid;
    const void* record;   // [in] record by value; the thunk copies recordSize bytes
    void* ptr;            // any [out] or [in,out] parameter, and Bytes
    SAFEARRAY* array;     // [in] Array
};

static_assert(sizeof(ArgValue) == sizeof(uint64_t), "ArgValue{} must zero every byte of the slot");

struct ParamInfo {
    const char* name;
    ParamType type;
    uint8_t dir;          // ParamDir bits
    const IID* iid;       // Unknown/Dispatch: the interface; nullptr otherwise
    uint16_t recordSize;  // Record: size in bytes
    int8_t sizeParam;     // Bytes: index of the parameter that holds the length; -1 otherwise
    bool optional = false; // [in, optional] VARIANT: a missing argument arrives as VT_ERROR/DISP_E_PARAMNOTFOUND
};

struct InterfaceInfo;

// Calls the member on `target` (which must point at the interface the member belongs to) with
// args[0..paramCount): one generated thunk per member, so no calling convention is emulated.
using CallThunk = HRESULT (*)(void* target, ArgValue* args);

struct MethodInfo {
    const char* name;
    MemberKind kind;
    uint16_t slot;        // vtable slot, counting IUnknown's three; 0 for a dispinterface member
    DISPID dispid;
    uint8_t paramCount;
    const ParamInfo* params;
    CallThunk call;       // nullptr for a dispinterface member (reached through Invoke only)
};

// Implemented by a proxy: every member of a generated proxy forwards here with its method index.
struct ProxyCallSink {
    virtual HRESULT proxyCall(const InterfaceInfo& itf, uint16_t method, ArgValue* args) = 0;
};

// Builds a proxy object whose vtable is the interface's and whose members call `sink`.
// The proxy keeps no reference count of its own: `controller` answers IUnknown for it.
using ProxyFactory = IUnknown* (*)(ProxyCallSink* sink, IUnknown* controller);
// Destroys a proxy made by the same interface's ProxyFactory; the controller calls it when its own
// last reference goes (the proxy cannot, having no count of its own).
using ProxyDestroyer = void (*)(IUnknown* proxy);

struct InterfaceInfo {
    const char* name;
    const IID* iid;
    const InterfaceInfo* base;   // the described interface this one derives from; nullptr when it derives
                                 // directly from IUnknown or IDispatch (firstSlot 3 or 7)
    bool dual;                   // derives from IDispatch and carries DISPIDs
    bool dispinterface;          // pure dispinterface: no vtable beyond IDispatch
    uint16_t firstSlot;          // slot of methods[0]
    uint16_t methodCount;
    const MethodInfo* methods;
    ProxyFactory makeProxy;
    ProxyDestroyer destroyProxy = nullptr;   // set whenever makeProxy is
};

// Generated code registers every interface it describes at static initialisation.
BN_COM_API void registerInterfaceInfo(const InterfaceInfo* info);
BN_COM_API const InterfaceInfo* findInterfaceInfo(REFIID iid);

} // namespace bn::com
