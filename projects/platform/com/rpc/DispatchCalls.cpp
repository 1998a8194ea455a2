#include "platform/com/rpc/DispatchCalls.h"

#include "platform/com/Bstr.h"
#include "platform/com/ByRef.h"
#include "platform/com/Metadata.h"
#include "platform/com/rpc/Marshal.h"
#include "platform/com/rpc/RemoteObject.h"

#include <algorithm>
#include <string>
#include <vector>

// GetIDsOfNames   call:  GUID riid, u32 lcid, u32 count, count x name (u32 byte length, UTF-16)
//                 reply: i32 hr, count x i32 id
// Invoke          call:  i32 member, GUID riid, u32 lcid, u16 flags, u32 args, u32 named,
//                        args x argument (in DISPPARAMS order), named x i32, u8 want result,
//                        u8 want exception, u8 want argument error
//                 reply: i32 hr, then for each wanted out: u8 present and its value, then u8 refs
//                        and, when it is 1, the value of each by-reference argument in DISPPARAMS
//                        order; a failure may come with no values at all
// An argument is u8 ArgKind, then a VARIANT: the value itself, or the value the reference points at
// (for a typed reference the VARIANT has the reference's type). The server calls with references to
// values of its own and sends them back; the client stores them where its references point.
namespace bn::com::rpc {

namespace {

constexpr uint32_t kMaxNames = 64;
constexpr uint32_t kMaxArgs = 256;

void clearVariants(std::vector<VARIANT>& list)
{
    for (VARIANT& v : list) VariantClear(&v);
}

enum ArgKind : uint8_t {
    kByValue = 0,
    kTypedRef = 1,   // VT_BYREF | a value type (VT_BOOL, VT_I4, VT_BSTR, VT_ARRAY | VT_VARIANT...)
    kVariantRef = 2, // VT_BYREF | VT_VARIANT
};

ArgKind kindOf(const VARIANT& arg)
{
    if (!(arg.vt & VT_BYREF)) return kByValue;
    return (arg.vt & ~VT_BYREF) == VT_VARIANT ? kVariantRef : kTypedRef;
}

HRESULT writeArg(Marshaller& m, Writer& w, const VARIANT& arg, ExportLog& log)
{
    const ArgKind kind = kindOf(arg);
    w.put<uint8_t>(kind);
    if (kind == kByValue) return m.writeVariant(w, arg, log);
    if (!arg.byref) return E_POINTER;
    if (kind == kVariantRef) return m.writeVariant(w, *arg.pvarVal, log); // a reference inside is refused there
    VARIANT view;
    if (!byref::readThrough(arg, view)) return DISP_E_BADVARTYPE;
    return m.writeVariant(w, view, log);
}

// `holder` receives the referenced value and must stay where it is for the call.
HRESULT readArg(Marshaller& m, Reader& r, VARIANT& arg, VARIANT& holder)
{
    uint8_t kind = 0;
    if (!r.get(kind) || kind > kVariantRef) return RPC_E_INVALID_DATA;
    if (kind == kByValue) return m.readVariant(r, arg);
    const HRESULT hr = m.readVariant(r, holder);
    if (FAILED(hr)) return hr;
    if (kind == kVariantRef) {
        arg.vt = VT_BYREF | VT_VARIANT;
        arg.pvarVal = &holder;
        return S_OK;
    }
    if (byref::valueSize(holder.vt) == 0) return RPC_E_INVALID_DATA;
    arg.vt = VT_BYREF | holder.vt;
    arg.byref = &holder.llVal; // every member of the union starts here
    return S_OK;
}

// The values of the by-reference arguments in a reply, stored where the caller's references point
// once all of them are read and sound. False when the reply is malformed.
bool readRefs(Marshaller& m, Reader& r, DISPPARAMS& params, HRESULT& late)
{
    uint8_t present = 0;
    if (!r.get(present) || present > 1) return false;
    if (!present) return true;
    std::vector<VARIANT> values;
    bool ok = true;
    for (UINT i = 0; i < params.cArgs && ok; ++i) {
        const VARIANT& arg = params.rgvarg[i];
        const ArgKind kind = kindOf(arg);
        if (kind == kByValue) continue;
        VARIANT v;
        const HRESULT hr = m.readVariant(r, v);
        ok = hr != RPC_E_INVALID_DATA && (kind == kVariantRef || FAILED(hr) || v.vt == (arg.vt & ~VT_BYREF));
        if (FAILED(hr) && SUCCEEDED(late)) late = hr;
        values.push_back(v);
    }
    if (!ok || FAILED(late)) {
        clearVariants(values);
        return ok;
    }
    size_t k = 0;
    for (UINT i = 0; i < params.cArgs; ++i)
        if (kindOf(params.rgvarg[i]) != kByValue) byref::assign(params.rgvarg[i], values[k++]);
    return true;
}

// Sends the call and reads the member's result from the reply.
HRESULT call(RemoteObject& object, Writer& w, uint32_t callId, const ExportLog& log, Reader& reply, HRESULT& result)
{
    const HRESULT hr = object.connection().transact(w, callId, log, reply);
    if (FAILED(hr)) return hr;
    if (!reply.get(result)) {
        object.connection().protocolError();
        return RPC_E_INVALID_DATA;
    }
    return S_OK;
}

// One optional value of a reply: u8 0 or 1.
bool readPresent(Reader& r, bool wanted, bool& present)
{
    present = false;
    if (!wanted) return true;
    uint8_t flag = 0;
    if (!r.get(flag) || flag > 1) return false;
    present = flag != 0;
    return true;
}

} // namespace

bool isDispatchInterface(const IID& iid)
{
    if (iid == IID_IDispatch) return true;
    const InterfaceInfo* info = findInterfaceInfo(iid);
    for (int depth = 0; info && depth < 16; ++depth) {
        if (info->dual || info->dispinterface) return true;
        if (!info->base) return info->firstSlot == 7; // the root derives from IDispatch
        info = info->base;
    }
    return false;
}

HRESULT remoteGetIDsOfNames(RemoteObject& object, const IID& via, REFIID riid, LPOLESTR* names, UINT count,
                            LCID lcid, DISPID* ids)
{
    if (!names || !ids) return E_POINTER;
    if (count == 0 || count > kMaxNames) return E_INVALIDARG;
    uint32_t callId = 0;
    Writer w = object.connection().beginCall(object.id(), via, kSlotGetIDsOfNames, callId);
    w.putGuid(riid);
    w.put(lcid);
    w.put(uint32_t(count));
    for (UINT i = 0; i < count; ++i) {
        if (!names[i]) return E_POINTER;
        const std::u16string_view name(names[i]);
        w.put(uint32_t(name.size() * sizeof(char16_t)));
        w.putBytes(name.data(), name.size() * sizeof(char16_t));
    }
    Reader reply;
    HRESULT result = E_FAIL;
    object.AddRef();
    HRESULT hr = call(object, w, callId, {}, reply, result);
    if (SUCCEEDED(hr) && FAILED(result) && reply.atEnd()) { // a failure may come without values
        hr = result;
    } else if (SUCCEEDED(hr)) {
        std::vector<DISPID> got(count);
        for (UINT i = 0; i < count; ++i)
            if (!reply.get(got[i])) hr = RPC_E_INVALID_DATA;
        if (SUCCEEDED(hr) && !reply.atEnd()) hr = RPC_E_INVALID_DATA;
        if (FAILED(hr)) {
            object.connection().protocolError();
        } else {
            for (UINT i = 0; i < count; ++i) ids[i] = got[i];
            hr = result;
        }
    }
    object.Release();
    return hr;
}

HRESULT remoteInvoke(RemoteObject& object, const IID& via, DISPID member, REFIID riid, LCID lcid, WORD flags,
                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep, UINT* argErr)
{
    if (!params) return E_INVALIDARG;
    if (params->cArgs > kMaxArgs || params->cNamedArgs > params->cArgs) return E_INVALIDARG;
    if ((params->cArgs && !params->rgvarg) || (params->cNamedArgs && !params->rgdispidNamedArgs)) return E_POINTER;
    if (result) VariantInit(result);
    if (excep) *excep = EXCEPINFO{};

    Connection& c = object.connection();
    uint32_t callId = 0;
    Writer w = c.beginCall(object.id(), via, kSlotInvoke, callId);
    w.put(member);
    w.putGuid(riid);
    w.put(lcid);
    w.put(flags);
    w.put(uint32_t(params->cArgs));
    w.put(uint32_t(params->cNamedArgs));
    ExportLog log;
    Marshaller m(c);
    for (UINT i = 0; i < params->cArgs; ++i) {
        const HRESULT hr = writeArg(m, w, params->rgvarg[i], log);
        if (FAILED(hr)) {
            c.rollback(log);
            return hr;
        }
    }
    for (UINT i = 0; i < params->cNamedArgs; ++i) w.put(params->rgdispidNamedArgs[i]);
    w.put<uint8_t>(result ? 1 : 0);
    w.put<uint8_t>(excep ? 1 : 0);
    w.put<uint8_t>(argErr ? 1 : 0);

    object.AddRef();
    Reader reply;
    HRESULT answer = E_FAIL;
    HRESULT hr = call(object, w, callId, log, reply, answer);
    if (SUCCEEDED(hr) && FAILED(answer) && reply.atEnd()) { // a failure may come without values
        hr = answer;
    } else if (SUCCEEDED(hr)) {
        VARIANT value;
        VariantInit(&value);
        EXCEPINFO info{};
        uint32_t err = 0;
        bool hasValue = false, hasInfo = false, hasErr = false;
        HRESULT late = S_OK; // a sound reply naming a vanished object
        bool ok = readPresent(reply, result != nullptr, hasValue);
        if (ok && hasValue) {
            const HRESULT h = m.readVariant(reply, value);
            ok = h != RPC_E_INVALID_DATA;
            if (FAILED(h)) late = h;
        }
        ok = ok && readPresent(reply, excep != nullptr, hasInfo);
        if (ok && hasInfo)
            ok = reply.get(info.wCode) && reply.get(info.scode) &&
                 SUCCEEDED(Marshaller::readBstr(reply, info.bstrSource)) &&
                 SUCCEEDED(Marshaller::readBstr(reply, info.bstrDescription)) &&
                 SUCCEEDED(Marshaller::readBstr(reply, info.bstrHelpFile)) && reply.get(info.dwHelpContext);
        ok = ok && readPresent(reply, argErr != nullptr, hasErr);
        if (ok && hasErr) ok = reply.get(err);
        ok = ok && readRefs(m, reply, *params, late) && reply.atEnd();
        if (!ok || FAILED(late)) {
            VariantClear(&value);
            SysFreeString(info.bstrSource);
            SysFreeString(info.bstrDescription);
            SysFreeString(info.bstrHelpFile);
            if (!ok) c.protocolError();
            hr = ok ? late : RPC_E_INVALID_DATA;
        } else {
            if (hasValue) *result = value;
            if (hasInfo) *excep = info;
            if (hasErr) *argErr = err;
            hr = answer;
        }
    }
    object.Release();
    return hr;
}

HRESULT serveGetIDsOfNames(Connection&, Reader& r, IDispatch* target, HRESULT unavailable, Writer& reply)
{
    GUID riid{};
    LCID lcid = 0;
    uint32_t count = 0;
    if (!r.getGuid(riid) || !r.get(lcid) || !r.get(count) || count == 0 || count > kMaxNames)
        return RPC_E_INVALID_DATA;
    std::vector<std::u16string> names(count);
    for (auto& name : names) {
        uint32_t cb = 0;
        const uint8_t* data = nullptr;
        if (!r.get(cb) || cb % sizeof(char16_t) != 0 || !r.getBytes(cb, data)) return RPC_E_INVALID_DATA;
        name.resize(cb / sizeof(char16_t));
        std::memcpy(name.data(), data, cb);
    }
    if (!r.atEnd()) return RPC_E_INVALID_DATA;
    std::vector<LPOLESTR> pointers;
    for (auto& name : names) pointers.push_back(name.data());
    std::vector<DISPID> ids(count, DISPID_UNKNOWN);
    HRESULT hr = unavailable;
    if (target) {
        try {
            hr = target->GetIDsOfNames(riid, pointers.data(), count, lcid, ids.data());
        } catch (...) { // exceptions never cross an interface
            hr = RPC_E_SERVERFAULT;
            std::fill(ids.begin(), ids.end(), DISPID_UNKNOWN);
        }
    }
    reply.put(hr);
    for (DISPID id : ids) reply.put(id);
    return S_OK;
}

HRESULT serveInvoke(Connection& c, Reader& r, IDispatch* target, HRESULT unavailable, uint32_t callId, Writer& reply,
                    ExportLog& log)
{
    DISPID member = 0;
    GUID riid{};
    LCID lcid = 0;
    WORD flags = 0;
    uint32_t count = 0, named = 0;
    if (!r.get(member) || !r.getGuid(riid) || !r.get(lcid) || !r.get(flags) || !r.get(count) || !r.get(named) ||
        count > kMaxArgs || named > count)
        return RPC_E_INVALID_DATA;
    Marshaller m(c);
    std::vector<VARIANT> args(count), holders(count);
    for (VARIANT& v : args) VariantInit(&v);
    for (VARIANT& v : holders) VariantInit(&v);
    HRESULT first = S_OK;
    for (uint32_t i = 0; i < count; ++i) {
        const HRESULT hr = readArg(m, r, args[i], holders[i]);
        if (hr == RPC_E_INVALID_DATA) {
            clearVariants(args);
            clearVariants(holders);
            return hr;
        }
        if (FAILED(hr) && SUCCEEDED(first)) first = hr;
    }
    std::vector<DISPID> ids(named);
    uint8_t wantResult = 0, wantExcep = 0, wantErr = 0;
    bool ok = true;
    for (DISPID& id : ids) ok = ok && r.get(id);
    ok = ok && r.get(wantResult) && r.get(wantExcep) && r.get(wantErr) && r.atEnd() && wantResult <= 1 &&
         wantExcep <= 1 && wantErr <= 1;
    if (!ok) {
        clearVariants(args);
        clearVariants(holders);
        return RPC_E_INVALID_DATA;
    }

    DISPPARAMS params{args.data(), ids.data(), count, named};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO excep{};
    UINT argErr = 0;
    HRESULT hr = FAILED(first) ? first : unavailable;
    bool faulted = false;
    if (target && SUCCEEDED(first)) {
        try {
            hr = target->Invoke(member, riid, lcid, flags, &params, wantResult ? &result : nullptr,
                                wantExcep ? &excep : nullptr, wantErr ? &argErr : nullptr);
            if (excep.pfnDeferredFillIn) excep.pfnDeferredFillIn(&excep);
        } catch (...) { // exceptions never cross an interface: the caller learns that the server failed
            faulted = true;
        }
    }
    // By-reference arguments point into the holders, which are cleared once their values are sent.
    std::vector<size_t> refs;
    for (uint32_t i = 0; i < count; ++i)
        if (args[i].vt & VT_BYREF) refs.push_back(i);
    for (VARIANT& v : args)
        if (!(v.vt & VT_BYREF)) VariantClear(&v);
    if (faulted) {
        clearVariants(holders);
        VariantClear(&result);
        SysFreeString(excep.bstrSource);
        SysFreeString(excep.bstrDescription);
        SysFreeString(excep.bstrHelpFile);
        reply = Writer(FrameType::Reply); // a failure carries no values
        reply.put(callId);
        reply.put(RPC_E_SERVERFAULT);
        return S_OK;
    }

    reply.put(hr);
    HRESULT written = S_OK;
    if (wantResult) {
        reply.put<uint8_t>(1);
        written = m.writeVariant(reply, result, log);
    }
    if (wantExcep) {
        reply.put<uint8_t>(1);
        reply.put(excep.wCode);
        reply.put(excep.scode);
        Marshaller::writeBstr(reply, excep.bstrSource);
        Marshaller::writeBstr(reply, excep.bstrDescription);
        Marshaller::writeBstr(reply, excep.bstrHelpFile);
        reply.put(excep.dwHelpContext);
    }
    if (wantErr) {
        reply.put<uint8_t>(1);
        reply.put(uint32_t(argErr));
    }
    reply.put<uint8_t>(refs.empty() ? 0 : 1);
    for (size_t i = 0; i < refs.size() && SUCCEEDED(written); ++i) written = m.writeVariant(reply, holders[refs[i]], log);
    clearVariants(holders);
    VariantClear(&result);
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    if (FAILED(written)) { // the result cannot cross: a failure carries no values
        c.rollback(log);
        log.clear();
        reply = Writer(FrameType::Reply);
        reply.put(callId);
        reply.put(written);
    }
    return S_OK;
}

} // namespace bn::com::rpc
