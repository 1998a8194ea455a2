// The serving half of Connection: the client's Hello, and calls to exported objects.
#include "platform/com/Bstr.h"
#include "platform/com/rpc/ClassObjects.h"
#include "platform/com/rpc/Connection.h"
#include "platform/com/rpc/DispatchCalls.h"
#include "platform/com/rpc/Marshal.h"
#include "platform/com/rpc/Traffic.h"

namespace bn::com::rpc {

namespace {

// The member at vtable slot `slot` of the interface or of one of its bases below IDispatch.
const MethodInfo* findMethod(const InterfaceInfo* info, uint16_t slot)
{
    for (int depth = 0; info && depth < 16; ++depth, info = info->base) {
        if (*info->iid == IID_IDispatch || *info->iid == IID_IUnknown) break;
        for (uint16_t i = 0; i < info->methodCount; ++i)
            if (info->methods[i].slot == slot) return &info->methods[i];
    }
    return nullptr;
}

Writer errorReply(uint32_t callId, HRESULT hr)
{
    Writer w(FrameType::Reply);
    w.put(callId);
    w.put(hr);
    w.put<uint8_t>(0); // no error object
    w.put<uint8_t>(0); // no [out] values
    return w;
}

// Why the member failed: the error object it raised, taken from this thread.
void putErrorInfo(Writer& w)
{
    IErrorInfo* error = nullptr;
    if (GetErrorInfo(0, &error) != S_OK || !error) {
        w.put<uint8_t>(0);
        return;
    }
    BSTR source = nullptr, description = nullptr;
    error->GetSource(&source);
    error->GetDescription(&description);
    error->Release();
    w.put<uint8_t>(1);
    Marshaller::writeBstr(w, source);
    Marshaller::writeBstr(w, description);
    SysFreeString(source);
    SysFreeString(description);
}

} // namespace

bool Connection::sendReply(Writer& reply, const ExportLog& log)
{
    if (!isOpen()) {
        rollback(log);
        return true;
    }
    if (!reply.finish()) {
        rollback(log);
        return false;
    }
    if (!sendFrame(reply)) close(false);
    return true;
}

void Connection::serveHello(Reader& frame)
{
    uint32_t magic = 0;
    uint16_t version = 0;
    GUID clsid{}, iid{};
    if (!frame.get(magic) || !frame.get(version) || !frame.getGuid(clsid) || !frame.getGuid(iid) || !frame.atEnd() ||
        magic != kHelloMagic || version != kWireVersion) {
        protocolError();
        return;
    }
    const std::shared_ptr<Connection> self = shared_from_this();
    ExportLog log;
    Writer created(FrameType::Created);
    if (created_) { // one channel, one creation
        created.put(E_ACCESSDENIED);
        sendReply(created, log);
        return;
    }
    created_ = true;
    IUnknown* object = nullptr;
    HRESULT hr = classobjects::createInstance(clsid, iid, &object);
    if (SUCCEEDED(hr) && !object) hr = E_UNEXPECTED;
    if (SUCCEEDED(hr)) {
        created.put(hr);
        hr = writeObjRef(created, object, iid, log);
        object->Release();
    }
    if (FAILED(hr)) {
        rollback(log);
        log.clear();
        created = Writer(FrameType::Created);
        created.put(hr);
    }
    sendReply(created, log);
    afterServerChange();
}

void Connection::serveCall(Reader& frame)
{
    uint32_t callId = 0, objectId = 0;
    GUID iid{};
    uint16_t slot = 0;
    if (!frame.get(callId) || !frame.get(objectId) || !frame.getGuid(iid) || !frame.get(slot)) {
        protocolError();
        return;
    }
    ++detail::trafficCounts().served;
    const std::shared_ptr<Connection> self = shared_from_this();
    // While the call runs (and any dialog it shows), a closing channel means its caller went away.
    struct Serving {
        explicit Serving(int& depth) : depth(depth) { ++depth; }
        ~Serving() { --depth; }
        int& depth;
    } serving(servingDepth_);
    if (iid == IID_IUnknown) {
        if (slot == 0)
            serveQueryInterface(frame, callId, objectId);
        else
            protocolError();
        return;
    }
    // Slots 5 and 6 are IDispatch's only on interfaces that derive from it; on others they are the
    // interface's own members.
    if ((slot == kSlotGetIDsOfNames || slot == kSlotInvoke) && isDispatchInterface(iid)) {
        serveDispatch(frame, callId, objectId, iid, slot);
        return;
    }
    const InterfaceInfo* info = findInterfaceInfo(iid);
    if (!info) { // this process cannot even read the arguments
        Writer reply = errorReply(callId, E_NOINTERFACE);
        sendReply(reply, {});
        return;
    }
    const MethodInfo* method = findMethod(info, slot);
    if (!method || !method->call) {
        protocolError();
        return;
    }

    Marshaller marshaller(*this);
    std::vector<ArgSlot> slots;
    std::vector<ArgValue> args;
    HRESULT hr = marshaller.readIn(frame, *method, slots, args);
    if (hr == RPC_E_INVALID_DATA || (SUCCEEDED(hr) && !frame.atEnd())) {
        Marshaller::freeSlots(*method, slots);
        protocolError();
        return;
    }
    // The stub's own reference keeps the target alive for the call, whatever the peer releases
    // or this process disconnects meanwhile.
    IUnknown* target = nullptr;
    if (SUCCEEDED(hr)) target = exportedFace(objectId, iid, hr);
    if (target) {
        bool faulted = false;
        SetErrorInfo(0, nullptr); // only what this member raises goes back with its failure
        try {
            hr = method->call(target, args.data());
        } catch (...) { // exceptions never cross an interface: the caller learns that the server failed
            faulted = true;
        }
        target->Release();
        if (faulted) {
            Marshaller::freeSlots(*method, slots);
            Writer error = errorReply(callId, RPC_E_SERVERFAULT);
            sendReply(error, {});
            return;
        }
    }

    Writer reply(FrameType::Reply);
    reply.put(callId);
    reply.put(hr);
    if (FAILED(hr)) putErrorInfo(reply);
    reply.put<uint8_t>(1);
    ExportLog log;
    const HRESULT written = isOpen() ? marshaller.writeOut(reply, *method, slots, log) : S_OK;
    if (FAILED(written) || !sendReply(reply, log)) {
        if (FAILED(written)) rollback(log);
        Writer error = errorReply(callId, FAILED(written) ? written : E_OUTOFMEMORY);
        sendReply(error, {});
    }
    Marshaller::freeSlots(*method, slots);
}

void Connection::serveQueryInterface(Reader& frame, uint32_t callId, uint32_t objectId)
{
    GUID riid{};
    if (!frame.getGuid(riid) || !frame.atEnd()) {
        protocolError();
        return;
    }
    HRESULT hr = S_OK;
    if (IUnknown* face = exportedFace(objectId, riid, hr)) face->Release(); // the entry keeps it
    Writer reply(FrameType::Reply);
    reply.put(callId);
    reply.put(hr);
    sendReply(reply, {});
}

void Connection::serveDispatch(Reader& frame, uint32_t callId, uint32_t objectId, const IID& iid, uint16_t slot)
{
    if (!isDispatchInterface(iid)) {
        protocolError();
        return;
    }
    HRESULT unavailable = S_OK;
    IUnknown* target = exportedFace(objectId, iid, unavailable);
    // The interface derives from IDispatch, so its pointer is one.
    auto* dispatch = static_cast<IDispatch*>(target);
    Writer reply(FrameType::Reply);
    reply.put(callId);
    ExportLog log;
    const HRESULT hr = slot == kSlotInvoke
                           ? serveInvoke(*this, frame, dispatch, unavailable, callId, reply, log)
                           : serveGetIDsOfNames(*this, frame, dispatch, unavailable, reply);
    if (target) target->Release();
    if (hr == RPC_E_INVALID_DATA) {
        rollback(log);
        protocolError();
        return;
    }
    if (!sendReply(reply, log)) {
        Writer error(FrameType::Reply); // a failure without values
        error.put(callId);
        error.put(E_OUTOFMEMORY);
        sendReply(error, {});
    }
}

} // namespace bn::com::rpc
