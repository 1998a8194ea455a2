/*
 * Turns a member's arguments into frame bytes and back, driven by the ParamInfo of each parameter.
 * On the calling side writeIn writes the [in] values plus one presence byte per [out] pointer,
 * clearOuts zeroes the pure [out] targets first, and readOut reads the reply, storing results only
 * after the whole reply and its block sizes check out. On the serving side readIn fills ArgSlots
 * that own the received values and points the ArgValues at them, writeOut sends the callee's [out]
 * values back, and freeSlots releases whatever the slots still own. depth_ bounds nested arrays in
 * both directions, and interface pointers cross as objrefs through the Connection.
 */
#include "platform/com/rpc/Marshal.h"

#include "platform/com/Bstr.h"

namespace bn::com::rpc {

namespace {

// supported() refuses a record of zero bytes or of more than this many, so a record's bytes always
// come from a bounded read.
constexpr uint16_t kMaxRecordSize = 4096;
// Memory a value read from a frame takes beyond its bytes there (Reader::takeMemory): a block on the
// heap costs its bookkeeping, and a new object of the peer a proxy and its entries in the tables.
constexpr size_t kBlockCost = 32;
// readVariant charges this to the reader before it reads a VARIANT's objref.
constexpr size_t kObjRefCost = 512;

// Bytes of a value of the type in memory; 0 for types that are not plain bytes.
size_t scalarSize(ParamType t)
{
    // VARIANT_BOOL takes 2 bytes, Enum is carried as a 4-byte integer and Date as an 8-byte
    // double. A result of 0 makes readValue's default case reject the type as invalid data.
    switch (t) {
    case ParamType::I1: case ParamType::UI1: return 1;
    case ParamType::I2: case ParamType::UI2: case ParamType::Bool: return 2;
    case ParamType::I4: case ParamType::UI4: case ParamType::INT: case ParamType::UINT: case ParamType::Enum:
    case ParamType::R4: return 4;
    case ParamType::I8: case ParamType::UI8: case ParamType::R8: case ParamType::Date: return 8;
    default: return 0;
    }
}

// Bytes an [out] pointer of the parameter points at.
size_t outSize(const ParamInfo& p)
{
    // clearOuts zeroes this many bytes, and readOut copies this many into the caller's target. For
    // Bytes this is only the pointer to the block, not the block itself.
    switch (p.type) {
    case ParamType::Bstr: return sizeof(BSTR);
    case ParamType::Variant: return sizeof(VARIANT);
    case ParamType::Guid: return sizeof(GUID);
    case ParamType::Unknown: case ParamType::Dispatch: return sizeof(IUnknown*);
    case ParamType::Bytes: return sizeof(unsigned char*);
    case ParamType::Array: return sizeof(SAFEARRAY*);
    case ParamType::Record: return p.recordSize;
    default: return scalarSize(p.type);
    }
}

// These are the integer types that may carry a byte block's length. scalarSize gives all four as 4
// bytes, which is the width sizeValue reads.
bool isIntegerSize(ParamType t)
{
    return t == ParamType::I4 || t == ParamType::UI4 || t == ParamType::INT || t == ParamType::UINT;
}

// Types this marshaller carries, in the directions it carries them. A byte block needs its length
// in an integer parameter of the same direction.
bool supported(const MethodInfo& m, const ParamInfo& p)
{
    // A record must be 1 to kMaxRecordSize bytes. A byte block is accepted only when it goes one
    // way and its sizeParam indexes a parameter of the method. For example, a sizeParam of -1, or
    // one equal to paramCount, makes the whole method unsupported.
    if (p.type == ParamType::Void) return false;
    if (p.type == ParamType::Record) return p.recordSize > 0 && p.recordSize <= kMaxRecordSize;
    if (p.type != ParamType::Bytes) return true;
    if (isInParam(p) && isOutParam(p)) return false;
    if (p.sizeParam < 0 || p.sizeParam >= m.paramCount) return false;
    const ParamInfo& size = m.params[p.sizeParam];
    // The length must travel in the same frame as its block: the same direction flags put both in
    // one set of slots, where checkBlockSizes compares them.
    return isIntegerSize(size.type) && isInParam(size) == isInParam(p) && isOutParam(size) == isOutParam(p);
}

// Reads the length parameter from the first four bytes of its storage. memcpy copies it without
// regard to how that storage is aligned.
uint32_t sizeValue(const void* src)
{
    uint32_t v;
    std::memcpy(&v, src, sizeof v);
    return v;
}

} // namespace

bool isInParam(const ParamInfo& p) { return (p.dir & DirIn) != 0; }
// A parameter with no direction flags at all counts as [out], as do [retval] parameters.
bool isOutParam(const ParamInfo& p) { return (p.dir & (DirOut | DirRetval)) != 0 || p.dir == DirNone; }

// An explicit iid in the description wins. Otherwise a Dispatch parameter crosses as IDispatch and
// any other as IUnknown.
const IID& paramIid(const ParamInfo& p)
{
    if (p.iid) return *p.iid;
    return p.type == ParamType::Dispatch ? IID_IDispatch : IID_IUnknown;
}

// A null BSTR is written as kNullLength with no bytes after it, which keeps it distinct from an
// empty string of length 0. The length is in bytes, not characters, so odd byte lengths survive
// the trip.
void Marshaller::writeBstr(Writer& w, BSTR b)
{
    if (!b) {
        w.put(kNullLength);
        return;
    }
    const uint32_t cb = SysStringByteLen(b);
    w.put(cb);
    w.putBytes(b, cb);
}

void Marshaller::writeText(Writer& w, BSTR b) const
{
    // The text is referred to in place only while a Referring guard is active (writeIn or
    // writeOut). Otherwise writeBstr copies its bytes into the frame.
    if (!b || !referring_) return writeBstr(w, b);
    const uint32_t cb = SysStringByteLen(b);
    w.put(cb);
    w.putReferred(b, cb);
}

// b is null on every failure path, so the caller never has to free a half-read string.
HRESULT Marshaller::readBstr(Reader& r, BSTR& b)
{
    b = nullptr;
    uint32_t cb = 0;
    if (!r.get(cb)) return RPC_E_INVALID_DATA;
    if (cb == kNullLength) return S_OK;
    // The remaining bytes are checked before anything is allocated, so a huge length in a short
    // frame costs nothing.
    if (r.remaining() < cb || !r.takeMemory(kBlockCost)) return RPC_E_INVALID_DATA;
    b = allocBstrToFill(cb);
    if (!b) return E_OUTOFMEMORY;
    // If the copy fails, the new string is freed and b is nulled again.
    if (r.copyBytes(cb, b)) return S_OK;
    SysFreeString(b);
    b = nullptr;
    return RPC_E_INVALID_DATA;
}

// Writes the vt first, then a payload of 1, 2, 4 or 8 bytes chosen by type. VT_R4 and VT_ERROR
// travel as lVal's bits, and VT_R8, VT_DATE and VT_CY travel as llVal's bits.
HRESULT Marshaller::writeVariant(Writer& w, const VARIANT& v, ExportLog& log)
{
    w.put(v.vt);
    switch (v.vt) {
    case VT_EMPTY: case VT_NULL: return S_OK;
    case VT_I1: case VT_UI1: w.put(v.bVal); return S_OK;
    case VT_I2: case VT_UI2: case VT_BOOL: w.put(v.iVal); return S_OK;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: case VT_R4: w.put(v.lVal); return S_OK;
    case VT_R8: case VT_DATE: case VT_CY: case VT_I8: case VT_UI8: w.put(v.llVal); return S_OK;
    case VT_BSTR: writeText(w, v.bstrVal); return S_OK;
    case VT_UNKNOWN: return c_.writeObjRef(w, v.punkVal, IID_IUnknown, log);
    case VT_DISPATCH: return c_.writeObjRef(w, v.pdispVal, IID_IDispatch, log);
    case VT_ARRAY | VT_VARIANT: return writeArray(w, v.parray, log);
    default: return DISP_E_BADVARTYPE; // references cross only as Invoke's arguments (DispatchCalls.h)
    }
}

HRESULT Marshaller::readVariant(Reader& r, VARIANT& v)
{
    // v.vt is set only after its value is fully read, so a VARIANT that failed stays VT_EMPTY, and
    // VariantClear on it frees nothing.
    VariantInit(&v);
    VARTYPE vt = 0;
    if (!r.get(vt)) return RPC_E_INVALID_DATA;
    bool ok = true;
    switch (vt) {
    case VT_EMPTY: case VT_NULL: break;
    case VT_I1: case VT_UI1: ok = r.get(v.bVal); break;
    case VT_I2: case VT_UI2: case VT_BOOL: ok = r.get(v.iVal); break;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: case VT_R4: ok = r.get(v.lVal); break;
    case VT_R8: case VT_DATE: case VT_CY: case VT_I8: case VT_UI8: ok = r.get(v.llVal); break;
    case VT_BSTR: {
        const HRESULT hr = readBstr(r, v.bstrVal);
        if (FAILED(hr)) return hr;
        break;
    }
    case VT_UNKNOWN: case VT_DISPATCH: {
        // The memory cost of a new peer object is charged before the objref is read.
        if (!r.takeMemory(kObjRefCost)) return RPC_E_INVALID_DATA;
        IUnknown* p = nullptr;
        const HRESULT hr = c_.readObjRef(r, vt == VT_UNKNOWN ? IID_IUnknown : IID_IDispatch, &p);
        if (FAILED(hr)) return hr;
        v.punkVal = p;
        break;
    }
    case VT_ARRAY | VT_VARIANT: {
        const HRESULT hr = readArray(r, v.parray);
        if (FAILED(hr)) return hr;
        break;
    }
    default: return RPC_E_INVALID_DATA;
    }
    if (!ok) return RPC_E_INVALID_DATA;
    v.vt = vt;
    return S_OK;
}

HRESULT Marshaller::writeArray(Writer& w, SAFEARRAY* a, ExportLog& log)
{
    if (!a) {
        w.put(kNullLength);
        return S_OK;
    }
    LONG lower = 0, upper = 0;
    VARIANT* elements = nullptr;
    if (FAILED(SafeArrayGetLBound(a, 1, &lower)) || FAILED(SafeArrayGetUBound(a, 1, &upper)) ||
        FAILED(SafeArrayAccessData(a, reinterpret_cast<void**>(&elements))))
        return DISP_E_BADVARTYPE;
    // The count is computed in 64 bits from dimension 1's bounds: lower -2 and upper 3 give 6, and
    // an empty vector, where upper is lower - 1, gives 0. kNullLength is reserved for a null
    // array, so a count equal to it cannot be sent.
    const uint32_t count = uint32_t(int64_t(upper) - lower + 1);
    if (depth_ >= kMaxArrayDepth || count == kNullLength) return DISP_E_BADVARTYPE;
    w.put(count);
    w.put(lower);
    // An element that is itself an array comes back through writeVariant into writeArray one level
    // deeper, where kMaxArrayDepth is checked. Writing stops at the first element that fails.
    ++depth_;
    HRESULT hr = S_OK;
    for (uint32_t i = 0; i < count && SUCCEEDED(hr); ++i) hr = writeVariant(w, elements[i], log);
    --depth_;
    SafeArrayUnaccessData(a);
    return hr;
}

HRESULT Marshaller::readArray(Reader& r, SAFEARRAY*& a)
{
    a = nullptr;
    uint32_t count = 0;
    if (!r.get(count)) return RPC_E_INVALID_DATA;
    if (count == kNullLength) return S_OK;
    // The lower bound plus count - 1 must still fit a LONG. For example, lower INT32_MAX with
    // count 2 is refused. The memory charged covers the array's bookkeeping and data blocks plus
    // one VARIANT per element.
    LONG lower = 0;
    // Every element takes at least its two type bytes: a count the frame cannot hold is a lie, and
    // nothing is allocated for it. Nor for more elements than the frame may make.
    if (!r.get(lower) || count > r.remaining() / sizeof(VARTYPE) || depth_ >= kMaxArrayDepth ||
        (count > 0 && int64_t(lower) + count - 1 > INT32_MAX) ||
        !r.takeMemory(2 * kBlockCost + size_t(count) * sizeof(VARIANT)))
        return RPC_E_INVALID_DATA;
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, lower, count);
    if (!array) return E_OUTOFMEMORY;
    VARIANT* elements = nullptr;
    SafeArrayAccessData(array, reinterpret_cast<void**>(&elements));
    // As for arguments: an element naming a vanished object fails the value, the rest is still read.
    HRESULT first = S_OK;
    ++depth_;
    for (uint32_t i = 0; i < count; ++i) {
        const HRESULT hr = readVariant(r, elements[i]);
        // Malformed data means the reader's position can no longer be trusted, so reading stops at
        // once. Other failures are kept, and the loop goes on.
        if (hr == RPC_E_INVALID_DATA) {
            first = hr;
            break;
        }
        if (FAILED(hr) && SUCCEEDED(first)) first = hr;
    }
    --depth_;
    SafeArrayUnaccessData(array);
    // On any failure the array is destroyed along with the elements read so far and their objects,
    // and a stays null.
    if (FAILED(first)) {
        SafeArrayDestroy(array);
        return first;
    }
    a = array;
    return S_OK;
}

// src points at the value itself. For an interface it points at the pointer, and for a record at
// its recordSize bytes.
HRESULT Marshaller::writeValue(Writer& w, const ParamInfo& p, const void* src, ExportLog& log)
{
    switch (p.type) {
    case ParamType::Bstr: writeText(w, *static_cast<const BSTR*>(src)); return S_OK;
    case ParamType::Variant: return writeVariant(w, *static_cast<const VARIANT*>(src), log);
    case ParamType::Array: return writeArray(w, *static_cast<SAFEARRAY* const*>(src), log);
    case ParamType::Guid: w.putBytes(src, sizeof(GUID)); return S_OK;
    case ParamType::Unknown: case ParamType::Dispatch:
        return c_.writeObjRef(w, *static_cast<IUnknown* const*>(src), paramIid(p), log);
    case ParamType::Record: w.putBytes(src, p.recordSize); return S_OK;
    default: w.putBytes(src, scalarSize(p.type)); return S_OK;
    }
}

// `in` decides where a received byte block lives. An [in] block is copied into the slot's vector,
// and an [out] block into a new GlobalAlloc block that the caller owns.
HRESULT Marshaller::readValue(Reader& r, const ParamInfo& p, bool in, ArgSlot& s)
{
    switch (p.type) {
    case ParamType::Bstr: return readBstr(r, *reinterpret_cast<BSTR*>(s.value));
    case ParamType::Variant: return readVariant(r, *reinterpret_cast<VARIANT*>(s.value));
    case ParamType::Array: return readArray(r, *reinterpret_cast<SAFEARRAY**>(s.value));
    case ParamType::Unknown: case ParamType::Dispatch:
        return c_.readObjRef(r, paramIid(p), reinterpret_cast<IUnknown**>(s.value));
    case ParamType::Guid: {
        const uint8_t* data = nullptr;
        if (!r.getBytes(sizeof(GUID), data)) return RPC_E_INVALID_DATA;
        std::memcpy(s.value, data, sizeof(GUID));
        return S_OK;
    }
    case ParamType::Record: {
        const uint8_t* data = nullptr;
        if (!r.getBytes(p.recordSize, data)) return RPC_E_INVALID_DATA;
        // A record goes into the slot's vector rather than into value, since it may be up to
        // kMaxRecordSize bytes and value holds only a VARIANT's size.
        s.block.assign(data, data + p.recordSize);
        return S_OK;
    }
    case ParamType::Bytes: {
        uint32_t cb = 0;
        if (!r.get(cb)) return RPC_E_INVALID_DATA;
        // A null block is only marked. checkBlockSizes then requires its length parameter to be 0.
        s.blockNull = cb == kNullLength;
        if (s.blockNull) return S_OK;
        const uint8_t* data = nullptr;
        if (!r.getBytes(cb, data)) return RPC_E_INVALID_DATA;
        if (in) {
            s.block.assign(data, data + cb);
            return S_OK;
        }
        // An [out] block belongs to the caller, who frees it with GlobalFree.
        void* block = GlobalAlloc(GMEM_FIXED, cb ? cb : 1);
        if (!block) return E_OUTOFMEMORY;
        std::memcpy(block, data, cb);
        *reinterpret_cast<void**>(s.value) = block;
        s.block.resize(cb); // remembers the length for the size check
        return S_OK;
    }
    default: {
        const size_t n = scalarSize(p.type);
        const uint8_t* data = nullptr;
        // A type with no scalar size that reaches here is malformed for this reader.
        if (n == 0 || !r.getBytes(n, data)) return RPC_E_INVALID_DATA;
        std::memcpy(s.value, data, n);
        return S_OK;
    }
    }
}

// Every case nulls what it frees, so freeing a slot twice does nothing the second time. A pure
// [in] byte block lives in the slot's vector and is freed along with the slot. Records, GUIDs and
// scalars own nothing.
void Marshaller::freeValue(const ParamInfo& p, bool in, ArgSlot& s)
{
    switch (p.type) {
    case ParamType::Bstr: {
        auto& b = *reinterpret_cast<BSTR*>(s.value);
        SysFreeString(b);
        b = nullptr;
        break;
    }
    case ParamType::Variant: VariantClear(reinterpret_cast<VARIANT*>(s.value)); break;
    case ParamType::Array: {
        auto& a = *reinterpret_cast<SAFEARRAY**>(s.value);
        SafeArrayDestroy(a);
        a = nullptr;
        break;
    }
    case ParamType::Unknown: case ParamType::Dispatch: {
        auto& u = *reinterpret_cast<IUnknown**>(s.value);
        if (u) u->Release();
        u = nullptr;
        break;
    }
    case ParamType::Bytes:
        if (!in) {
            auto& block = *reinterpret_cast<void**>(s.value);
            GlobalFree(block);
            block = nullptr;
        }
        break;
    default: break;
    }
}

// A byte block travels with its length in another parameter: both must agree, or the receiver
// would read past the block.
HRESULT Marshaller::checkBlockSizes(const MethodInfo& m, const std::vector<ArgSlot>& slots, bool in)
{
    // For [out] blocks, only those the caller passed a pointer for are checked, and then the
    // length parameter must also have been passed. For example, a 10-byte block with a length of
    // 12 fails, and so does a null block with a length of 3.
    for (uint8_t i = 0; i < m.paramCount; ++i) {
        const ParamInfo& p = m.params[i];
        if (p.type != ParamType::Bytes || isInParam(p) != in) continue;
        const auto sp = uint8_t(p.sizeParam);
        if (!in && !slots[i].present) continue;
        if (!in && !slots[sp].present) return RPC_E_INVALID_DATA;
        const uint32_t size = sizeValue(slots[sp].value);
        if (slots[i].blockNull ? size != 0 : size != slots[i].block.size()) return RPC_E_INVALID_DATA;
    }
    return S_OK;
}

namespace {

// Sets the flag for the guard's scope and clears it on every way out, including early returns.
struct Referring {
    bool& flag;
    explicit Referring(bool& f) : flag(f) { flag = true; }
    ~Referring() { flag = false; }
};

} // namespace

// Each [out] parameter gets a presence byte, and an [in,out] parameter's current value follows it.
// Pure [in] values are written by type. On failure part of the frame is already written, and
// callMethod then rolls back the exports in log.
HRESULT Marshaller::writeIn(Writer& w, const MethodInfo& m, const ArgValue* args, ExportLog& log)
{
    const Referring referring(referring_); // the caller's arguments outlive the call
    for (uint8_t i = 0; i < m.paramCount; ++i) {
        const ParamInfo& p = m.params[i];
        if (!supported(m, p)) return E_NOTIMPL;
        const bool in = isInParam(p), out = isOutParam(p);
        if (out) {
            w.put<uint8_t>(args[i].ptr ? 1 : 0);
            if (in && args[i].ptr) {
                const HRESULT hr = writeValue(w, p, args[i].ptr, log);
                if (FAILED(hr)) return hr;
            }
            continue;
        }
        HRESULT hr = S_OK;
        switch (p.type) {
        case ParamType::Variant:
            // A null pointer for an [in] VARIANT, GUID or record fails the call with E_POINTER.
            if (!args[i].var) return E_POINTER;
            hr = writeVariant(w, *args[i].var, log);
            break;
        case ParamType::Guid:
            if (!args[i].guid) return E_POINTER;
            w.putGuid(*args[i].guid);
            break;
        case ParamType::Record:
            if (!args[i].record) return E_POINTER;
            w.putBytes(args[i].record, p.recordSize);
            break;
        case ParamType::Bytes: {
            const auto sp = uint8_t(p.sizeParam);
            // The length comes from the size parameter's ArgValue. supported() makes that
            // parameter a pure [in] 4-byte integer like the block itself.
            const uint32_t size = args[sp].ui4;
            if (!args[i].ptr) {
                // A null block is allowed only with length 0, and it is sent as kNullLength.
                if (size != 0) return E_POINTER;
                w.put(kNullLength);
                break;
            }
            // A block as large as a whole frame is refused before any of it is written.
            if (size >= kMaxFrameSize) return E_OUTOFMEMORY;
            w.put(size);
            w.putReferred(args[i].ptr, size);
            break;
        }
        // Scalars, BSTRs, arrays and interface pointers are read straight out of the ArgValue
        // union, whose members all start at its first byte.
        default: hr = writeValue(w, p, &args[i], log); break;
        }
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Only pure [out] targets are zeroed, so a failed call leaves zeros and null pointers in them.
// [in,out] targets keep the caller's value, which readOut frees once it replaces it.
void Marshaller::clearOuts(const MethodInfo& m, ArgValue* args)
{
    for (uint8_t i = 0; i < m.paramCount; ++i) {
        const ParamInfo& p = m.params[i];
        if (isOutParam(p) && !isInParam(p) && args[i].ptr) std::memset(args[i].ptr, 0, outSize(p));
    }
}

HRESULT Marshaller::readIn(Reader& r, const MethodInfo& m, std::vector<ArgSlot>& slots, std::vector<ArgValue>& args)
{
    // Fresh slots, so no value left over from an earlier call is read or freed.
    slots.assign(m.paramCount, ArgSlot{});
    args.assign(m.paramCount, ArgValue{});
    // A value that names a vanished object fails the call, but the rest is still read: objects
    // the frame passes must be taken, so their references can be given back.
    HRESULT first = S_OK;
    for (uint8_t i = 0; i < m.paramCount; ++i) {
        const ParamInfo& p = m.params[i];
        ArgSlot& s = slots[i];
        if (!supported(m, p)) return E_NOTIMPL;
        const bool in = isInParam(p), out = isOutParam(p);
        if (out) {
            uint8_t present = 0;
            // The presence byte must be exactly 0 or 1.
            if (!r.get(present) || present > 1) return RPC_E_INVALID_DATA;
            s.present = present != 0;
            if (!s.present) continue;
            if (in) {
                const HRESULT hr = readValue(r, p, true, s);
                if (hr == RPC_E_INVALID_DATA) return hr;
                if (FAILED(hr) && SUCCEEDED(first)) first = hr;
            }
            // The callee writes its [out] result into slot storage: a record into the vector sized
            // to recordSize, anything else into value.
            if (p.type == ParamType::Record) {
                s.block.resize(p.recordSize);
                args[i].ptr = s.block.data();
            } else {
                args[i].ptr = s.value;
            }
            continue;
        }
        // An object that has vanished is noted as the call's failure, but its slot and pointer are
        // still set, so freeSlots can release everything taken.
        const HRESULT hr = readValue(r, p, true, s);
        if (hr == RPC_E_INVALID_DATA) return hr;
        if (FAILED(hr) && SUCCEEDED(first)) first = hr;
        switch (p.type) {
        case ParamType::Variant: args[i].var = reinterpret_cast<const VARIANT*>(s.value); break;
        case ParamType::Guid: args[i].guid = reinterpret_cast<const GUID*>(s.value); break;
        case ParamType::Record: args[i].record = s.block.data(); break;
        // A null block reaches the callee as a null pointer.
        case ParamType::Bytes: args[i].ptr = s.blockNull ? nullptr : s.block.data(); break;
        default:
            // The union's members all start at its first byte.
            std::memcpy(&args[i], s.value, sizeof(ArgValue));
            break;
        }
    }
    // Block sizes are checked even after an earlier failure, and a size mismatch takes precedence
    // over that failure.
    const HRESULT sizes = checkBlockSizes(m, slots, true);
    return FAILED(sizes) ? sizes : first;
}

// Only [out] parameters the caller passed a pointer for are written, in parameter order, which is
// the order readOut reads them in.
HRESULT Marshaller::writeOut(Writer& w, const MethodInfo& m, std::vector<ArgSlot>& slots, ExportLog& log)
{
    const Referring referring(referring_); // the slots are freed once the reply is sent
    for (uint8_t i = 0; i < m.paramCount; ++i) {
        const ParamInfo& p = m.params[i];
        ArgSlot& s = slots[i];
        if (!isOutParam(p) || !s.present) continue;
        if (p.type == ParamType::Bytes) {
            const auto sp = uint8_t(p.sizeParam);
            const void* block = *reinterpret_cast<void* const*>(s.value);
            if (!block) {
                w.put(kNullLength);
                continue;
            }
            // A size parameter the caller did not pass counts as length 0.
            const uint32_t size = slots[sp].present ? sizeValue(slots[sp].value) : 0;
            // GlobalSize bounds the length by what the callee really allocated: an 8-byte block
            // reported as 16 bytes fails with E_OUTOFMEMORY instead of being read past.
            if (size >= kMaxFrameSize || size > GlobalSize(const_cast<void*>(block))) return E_OUTOFMEMORY;
            w.put(size);
            w.putReferred(block, size);
            continue;
        }
        const void* src = p.type == ParamType::Record ? static_cast<const void*>(s.block.data()) : s.value;
        const HRESULT hr = writeValue(w, p, src, log);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

void Marshaller::freeSlots(const MethodInfo& m, std::vector<ArgSlot>& slots)
{
    // Only a pure [in] byte block is treated as owned by the slot's vector. Every other byte block
    // is GlobalFree'd. The loop is bounded by both sizes, so a shorter vector is handled.
    for (size_t i = 0; i < slots.size() && i < m.paramCount; ++i)
        freeValue(m.params[i], isInParam(m.params[i]) && !isOutParam(m.params[i]), slots[i]);
}

HRESULT Marshaller::readOut(Reader& r, const MethodInfo& m, ArgValue* args)
{
    uint8_t hasOuts = 0;
    if (!r.get(hasOuts) || hasOuts > 1) return RPC_E_INVALID_DATA;
    // A reply without outs must end right after the flag.
    if (!hasOuts) return r.atEnd() ? S_OK : RPC_E_INVALID_DATA;

    std::vector<ArgSlot> slots(m.paramCount);
    HRESULT hr = S_OK;
    for (uint8_t i = 0; i < m.paramCount; ++i) {
        const ParamInfo& p = m.params[i];
        // Only the [out] parameters the caller passed a pointer for were sent, so only those are
        // read.
        if (!isOutParam(p) || !args[i].ptr) continue;
        slots[i].present = true;
        const HRESULT one = readValue(r, p, false, slots[i]);
        if (one == RPC_E_INVALID_DATA) {
            hr = one;
            break;
        }
        if (FAILED(one) && SUCCEEDED(hr)) hr = one;
    }
    // Bytes left over after the last value make the reply malformed.
    if (hr != RPC_E_INVALID_DATA && !r.atEnd()) hr = RPC_E_INVALID_DATA;
    if (SUCCEEDED(hr)) hr = checkBlockSizes(m, slots, false);
    // On any failure every value read so far is freed, and the caller's targets keep what
    // clearOuts left in them.
    if (FAILED(hr)) {
        freeSlots(m, slots);
        return hr;
    }
    for (uint8_t i = 0; i < m.paramCount; ++i) {
        const ParamInfo& p = m.params[i];
        if (!slots[i].present) continue;
        if (isInParam(p)) { // [in,out]: the callee replaced the value the caller passed in
            ArgSlot old;
            // The old value is copied into a scratch slot only if it fits; otherwise nothing is
            // copied. Records do not fit, and freeValue frees nothing for a record anyway. For
            // example, an [in,out] BSTR has its old string freed before the new pointer replaces
            // it.
            std::memcpy(old.value, args[i].ptr, outSize(p) <= sizeof old.value ? outSize(p) : 0);
            freeValue(p, false, old);
        }
        if (p.type == ParamType::Record)
            std::memcpy(args[i].ptr, slots[i].block.data(), p.recordSize);
        else
            std::memcpy(args[i].ptr, slots[i].value, outSize(p));
    }
    return S_OK;
}

} // namespace bn::com::rpc
