/*
 * Stands in for one object of the peer process, named by id_ on a shared Connection.
 * QueryInterface hands out one Face per interface: either a generated proxy that calls back into
 * callMethod through ProxyCallSink, or a DispatchProxy. Faces stay in faces_ until the object dies
 * and all share its reference count. callMethod marshals the arguments with a Marshaller, sends
 * them with transact, then reads the member's result, its error info and the [out] values. The
 * last Release reports id_ and remoteRefs_ to the connection through forgetImport before deleting
 * the object.
 */
#include "platform/com/rpc/RemoteObject.h"

#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/rpc/DispatchCalls.h"
#include "platform/com/rpc/DispatchProxy.h"
#include "platform/com/rpc/Marshal.h"

#include <algorithm>

namespace bn::com::rpc {

namespace {
// Count kept while the object is torn down, so a nested AddRef/Release pair cannot destroy twice.
constexpr ULONG kTeardown = 0x40000000;
} // namespace

// One interface of the object: a generated proxy, which calls back through this sink, or the
// generic IDispatch proxy.
struct RemoteObject::Face final : ProxyCallSink {
    // A back pointer. The owner keeps the Face alive in faces_ for as long as the owner itself
    // lives.
    RemoteObject* owner = nullptr;
    IID iid{};
    const InterfaceInfo* info = nullptr; // set for a generated proxy
    IUnknown* proxy = nullptr;
    std::unique_ptr<DispatchProxy> dispatch;

    HRESULT proxyCall(const InterfaceInfo& itf, uint16_t method, ArgValue* args) override
    {
        return owner->callMethod(iid, itf, method, args);
    }
    ~Face()
    {
        // Only a generated proxy is destroyed through its descriptor. A DispatchProxy is freed by
        // its unique_ptr.
        if (info && proxy && info->destroyProxy) info->destroyProxy(proxy);
    }
};

RemoteObject::RemoteObject(std::shared_ptr<Connection> connection, uint32_t id)
    : connection_(std::move(connection)), id_(id)
{
}

RemoteObject::~RemoteObject() = default;

ULONG RemoteObject::AddRef() { return ++refs_; }

ULONG RemoteObject::Release()
{
    const ULONG left = --refs_;
    if (left != 0) return left;
    refs_ = kTeardown;
    connection_->forgetImport(id_, remoteRefs_);
    delete this;
    return 0;
}

// IDispatch can always be proxied. Any other interface needs either a generated proxy or a
// dispatch interface description.
bool RemoteObject::canProxy(const IID& iid)
{
    if (iid == IID_IDispatch) return true;
    const InterfaceInfo* info = findInterfaceInfo(iid);
    return info && (info->makeProxy || isDispatchInterface(iid));
}

HRESULT RemoteObject::makeFace(const IID& iid, IUnknown** out)
{
    auto f = std::make_unique<Face>();
    f->owner = this;
    f->iid = iid;
    const InterfaceInfo* info = findInterfaceInfo(iid);
    if (info && info->makeProxy) {
        f->info = info;
        f->proxy = info->makeProxy(f.get(), this);
    } else if (iid == IID_IDispatch || isDispatchInterface(iid)) {
        f->dispatch = std::make_unique<DispatchProxy>(*this, iid);
        f->proxy = f->dispatch.get();
    }
    // If no proxy could be made, the new Face is discarded and nothing is stored.
    if (!f->proxy) return E_NOINTERFACE;
    *out = f->proxy;
    faces_.push_back(std::move(f));
    return S_OK;
}

// Queries for the listed IIDs are answered locally without asking the peer. Duplicates are
// skipped.
void RemoteObject::announce(const IID* iids, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (std::find(announced_.begin(), announced_.end(), iids[i]) == announced_.end()) announced_.push_back(iids[i]);
}

HRESULT RemoteObject::face(const IID& iid, IUnknown** out)
{
    *out = nullptr;
    if (iid == IID_IUnknown) {
        *out = this;
        AddRef();
        return S_OK;
    }
    for (const auto& f : faces_) {
        if (f->iid == iid) {
            *out = f->proxy;
            AddRef();
            return S_OK;
        }
    }
    const HRESULT hr = makeFace(iid, out);
    // makeFace takes no reference, so face adds the one the caller receives.
    if (SUCCEEDED(hr)) AddRef();
    return hr;
}

HRESULT RemoteObject::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The order is: IUnknown, then an existing face, then whether a proxy can be built at all,
    // then an announced IID. Only if none of these applies is the peer asked.
    if (riid == IID_IUnknown) return face(riid, reinterpret_cast<IUnknown**>(ppv));
    for (const auto& f : faces_)
        if (f->iid == riid) return face(riid, reinterpret_cast<IUnknown**>(ppv));
    if (!canProxy(riid)) return E_NOINTERFACE;
    if (std::find(announced_.begin(), announced_.end(), riid) != announced_.end())
        return face(riid, reinterpret_cast<IUnknown**>(ppv));

    // Keep this object alive across the call: callbacks served meanwhile may release it.
    AddRef();
    uint32_t callId = 0;
    // The query goes out as a call on IUnknown slot 0 with the IID as its only argument. The reply
    // must be exactly one HRESULT.
    Writer w = connection_->beginCall(id_, IID_IUnknown, 0, callId);
    w.putGuid(riid);
    ExportLog log;
    Reader reply;
    HRESULT hr = connection_->transact(w, callId, log, reply);
    if (SUCCEEDED(hr)) {
        HRESULT answer = E_FAIL;
        if (!reply.get(answer) || !reply.atEnd()) {
            connection_->protocolError();
            hr = RPC_E_INVALID_DATA;
        } else {
            // The peer's refusal is returned as is. On success the face made here is kept in
            // faces_, so the next query for this IID finds it without a round trip.
            hr = FAILED(answer) ? answer : face(riid, reinterpret_cast<IUnknown**>(ppv));
        }
    }
    Release();
    return hr;
}

namespace
{

// The reason a failed member gave, as this thread's error object (none when it gave none).
HRESULT TakeErrorInfo(Reader& reply)
{
    // A flag byte of 0 clears this thread's error object, so no stale reason is left from an
    // earlier call.
    uint8_t given = 0;
    if (!reply.get(given) || given > 1) return RPC_E_INVALID_DATA;
    if (!given) {
        SetErrorInfo(0, nullptr);
        return S_OK;
    }
    BSTR source = nullptr, description = nullptr;
    HRESULT hr = Marshaller::readBstr(reply, source);
    if (SUCCEEDED(hr)) hr = Marshaller::readBstr(reply, description);
    // A null BSTR becomes an empty view. Both strings are freed on every path, including after a
    // partial read.
    if (SUCCEEDED(hr))
        setErrorInfo(std::u16string_view(source ? source : u"", SysStringLen(source)),
                     std::u16string_view(description ? description : u"", SysStringLen(description)));
    SysFreeString(source);
    SysFreeString(description);
    return hr;
}

} // namespace

HRESULT RemoteObject::callMethod(const IID& via, const InterfaceInfo& itf, uint16_t method, ArgValue* args)
{
    // An index past the interface's methods is refused before anything is sent.
    if (method >= itf.methodCount) return E_INVALIDARG;
    const MethodInfo& m = itf.methods[method];
    // Outs are cleared first, so every failure path below leaves zeroed [out] targets.
    Marshaller::clearOuts(m, args);

    AddRef();
    Connection& c = *connection_;
    uint32_t callId = 0;
    Writer w = c.beginCall(id_, via, m.slot, callId);
    ExportLog log;
    Marshaller marshaller(c);
    HRESULT hr = marshaller.writeIn(w, m, args, log);
    if (FAILED(hr)) {
        // Arguments that could not be written are never sent, and the objects already exported for
        // them are undone.
        c.rollback(log);
    } else {
        Reader reply;
        hr = c.transact(w, callId, log, reply);
        HRESULT result = E_FAIL;
        // The reply holds the member's HRESULT first. If that failed, its error info follows, and
        // then the [out] section. The member's own failure becomes the result only when the
        // transport and the reply are sound. For example, E_ACCESSDENIED with a description sets
        // this thread's error object and is returned.
        if (SUCCEEDED(hr) && !reply.get(result)) hr = RPC_E_INVALID_DATA;
        if (SUCCEEDED(hr) && FAILED(result)) hr = TakeErrorInfo(reply);
        if (SUCCEEDED(hr)) hr = marshaller.readOut(reply, m, args);
        if (hr == RPC_E_INVALID_DATA) c.protocolError();
        if (SUCCEEDED(hr)) hr = result;
    }
    Release();
    return hr;
}

} // namespace bn::com::rpc
