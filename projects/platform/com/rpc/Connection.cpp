#include "platform/com/rpc/Connection.h"

#include "platform/com/rpc/Connections.h"
#include "platform/com/rpc/DispatchCalls.h"
#include "platform/com/rpc/LocalServer.h"
#include "platform/com/rpc/RemoteObject.h"
#include "platform/com/rpc/Traffic.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>
#include <optional>
#include <unordered_map>

namespace bn::com::rpc {

Connection::Connection(int fd, Role role) : channel_(fd), role_(role) {}

Connection::~Connection()
{
    // Only reached once nothing refers to the connection: the exports are all that may be left.
    auto exports = std::move(exports_);
    for (auto& [id, e] : exports) releaseExport(std::move(e));
}

// ---- objrefs --------------------------------------------------------------------------------

namespace {

// The interfaces peers asked objects of each class for (by QueryInterface), the class told by the
// vtable of the object's identity. An objref for another object of the class announces those it
// has, which spares the peer a round trip for each (a walk over a map's topics gets every topic as
// IDispatch and asks each for the topic's interface).
using ClassKey = const void*;
std::unordered_map<ClassKey, std::vector<IID>>& facesAskedOf()
{
    static std::unordered_map<ClassKey, std::vector<IID>> asked;
    return asked;
}

// None for a proxy of a third process's object: its faces differ from object to object, and asking
// it for one would be a round trip of its own.
std::optional<ClassKey> classOf(IUnknown* identity)
{
    if (!identity || dynamic_cast<RemoteObject*>(identity)) return std::nullopt;
    return *reinterpret_cast<const void* const*>(identity);
}

void learnAskedFace(IUnknown* identity, const IID& iid)
{
    const std::optional<ClassKey> key = classOf(identity);
    if (!key || iid == IID_IUnknown) return;
    std::vector<IID>& asked = facesAskedOf()[*key];
    if (asked.size() < kMaxAnnounced && std::find(asked.begin(), asked.end(), iid) == asked.end())
        asked.push_back(iid);
}

} // namespace

void Connection::announceFaces(Writer& w, Export& e, const IID& iid)
{
    if (const std::optional<ClassKey> key = classOf(e.identity)) {
        const auto asked = facesAskedOf().find(*key);
        for (size_t i = 0; asked != facesAskedOf().end() && i < asked->second.size(); ++i) {
            const IID wanted = asked->second[i];
            bool held = false;
            for (const auto& f : e.faces) held = held || f.first == wanted;
            IUnknown* face = nullptr;
            // In this process: the object's own answer, at no cost to speak of. The export keeps it.
            if (!held && SUCCEEDED(e.identity->QueryInterface(wanted, reinterpret_cast<void**>(&face))) && face)
                e.faces.emplace_back(wanted, face);
        }
    }
    std::vector<IID> announced;
    for (const auto& f : e.faces)
        if (f.first != iid && f.first != IID_IUnknown && announced.size() < kMaxAnnounced) announced.push_back(f.first);
    w.put(static_cast<uint8_t>(announced.size()));
    for (const IID& a : announced) w.putGuid(a);
}

uint32_t Connection::exportObject(IUnknown* itf, const IID& iid)
{
    IUnknown* identity = nullptr;
    if (FAILED(itf->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity) return 0;
    uint32_t id = 0;
    auto known = exportIds_.find(identity);
    if (known != exportIds_.end()) {
        id = known->second;
        identity->Release(); // the entry holds its own reference
    } else {
        // One id for the object on every channel, so that a proxy of it handed on is known again.
        id = connections::exportId(identity);
        if (id == 0) { // every id was used once; ids are never given twice
            identity->Release();
            return 0;
        }
        Export& e = exports_[id];
        e.identity = identity;
        exportIds_[identity] = id;
    }
    Export& e = exports_[id];
    bool hasFace = false;
    for (const auto& f : e.faces) hasFace = hasFace || f.first == iid;
    if (!hasFace) {
        itf->AddRef();
        e.faces.emplace_back(iid, itf);
    }
    ++e.remoteRefs;
    return id;
}

HRESULT Connection::writeObjRef(Writer& w, IUnknown* itf, const IID& iid, ExportLog& log)
{
    if (!itf) {
        w.put(ObjRefKind::Null);
        return S_OK;
    }
    if (!isOpen()) return RPC_E_SERVER_UNAVAILABLE;
    IUnknown* identity = nullptr;
    if (FAILED(itf->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity)
        return E_NOINTERFACE;
    auto imported = importIds_.find(identity);
    const bool peers = imported != importIds_.end();
    const uint32_t peerId = peers ? imported->second : 0;
    auto* remote = peers ? nullptr : dynamic_cast<RemoteObject*>(identity);
    identity->Release(); // `itf` keeps it
    if (peers) { // one of the peer's own objects goes home
        w.put(ObjRefKind::Receiver);
        w.put(peerId);
        return S_OK;
    }
    // A third process's object: when its owner cannot take the peer in, this process serves the
    // peer's calls to it as before, passing them on.
    if (remote && &remote->connection() != this && SUCCEEDED(handOn(w, *remote, iid))) return S_OK;
    const uint32_t id = exportObject(itf, iid);
    if (id == 0) return E_OUTOFMEMORY;
    log.push_back(id);
    w.put(ObjRefKind::Sender);
    w.put(id);
    announceFaces(w, exports_[id], iid);
    return S_OK;
}

HRESULT Connection::importFace(uint32_t id, const IID* announced, uint8_t count, const IID& iid, IUnknown** out)
{
    RemoteObject* object = importObject(id);
    object->announce(announced, count);
    // The same object reached on another channel to its process (one handed on to this one)
    // keeps the proxy it has there; the reference this objref gave goes back.
    RemoteObject* same = object->remoteRefs() == 1 ? connections::findImport(peerPid_, id, this) : nullptr;
    const HRESULT hr = (same ? same : object)->face(iid, out);
    object->Release(); // a proxy that could not be made gives its reference back at once
    return hr;
}

RemoteObject* Connection::findImport(uint32_t id) const
{
    auto it = imports_.find(id);
    return it == imports_.end() ? nullptr : it->second;
}

RemoteObject* Connection::importObject(uint32_t id)
{
    auto it = imports_.find(id);
    if (it != imports_.end()) {
        it->second->AddRef();
        it->second->addRemoteRef();
        return it->second;
    }
    auto* object = new RemoteObject(shared_from_this(), id);
    imports_[id] = object;
    importIds_[object] = id;
    return object;
}

HRESULT Connection::readObjRef(Reader& r, const IID& iid, IUnknown** out)
{
    *out = nullptr;
    ObjRefKind kind{};
    if (!r.get(kind)) return RPC_E_INVALID_DATA;
    if (kind == ObjRefKind::Null) return S_OK;
    if (kind == ObjRefKind::Handed) return readHandedObjRef(r, iid, out);
    uint32_t id = 0;
    if (!r.get(id) || id == 0) return RPC_E_INVALID_DATA;
    if (kind == ObjRefKind::Sender) {
        uint8_t count = 0;
        IID announced[kMaxAnnounced];
        if (!r.get(count) || count > kMaxAnnounced) return RPC_E_INVALID_DATA;
        for (uint8_t i = 0; i < count; ++i)
            if (!r.getGuid(announced[i])) return RPC_E_INVALID_DATA;
        return importFace(id, announced, count, iid, out);
    }
    if (kind == ObjRefKind::Receiver) {
        HRESULT hr = S_OK;
        *out = exportedFace(id, iid, hr);
        return hr;
    }
    return RPC_E_INVALID_DATA;
}

IUnknown* Connection::exportedFace(uint32_t objectId, const IID& iid, HRESULT& hr)
{
    auto it = exports_.find(objectId);
    if (it == exports_.end()) {
        hr = RPC_E_DISCONNECTED;
        return nullptr;
    }
    Export& e = it->second;
    IUnknown* face = nullptr;
    if (iid == IID_IUnknown) face = e.identity;
    for (const auto& f : e.faces)
        if (!face && f.first == iid) face = f.second;
    if (face) {
        face->AddRef();
        hr = S_OK;
        return face;
    }
    // Asked for the first time: the object's own QueryInterface decides, and the answer is kept
    // for the calls that follow. QueryInterface may re-enter, so the entry is looked up again.
    IUnknown* identity = e.identity;
    identity->AddRef();
    hr = identity->QueryInterface(iid, reinterpret_cast<void**>(&face));
    identity->Release();
    if (FAILED(hr) || !face) {
        if (SUCCEEDED(hr)) hr = E_NOINTERFACE;
        return nullptr;
    }
    it = exports_.find(objectId);
    if (it != exports_.end()) {
        face->AddRef();
        it->second.faces.emplace_back(iid, face);
        learnAskedFace(it->second.identity, iid);
    }
    return face;
}

void Connection::rollback(const ExportLog& log)
{
    for (uint32_t id : log) {
        auto it = exports_.find(id);
        if (it == exports_.end() || it->second.remoteRefs == 0) continue;
        if (--it->second.remoteRefs == 0) {
            Export e = std::move(it->second);
            exports_.erase(it);
            exportIds_.erase(e.identity);
            releaseExport(std::move(e));
        }
    }
}

void Connection::releaseExport(Export&& e)
{
    for (auto& f : e.faces) f.second->Release();
    if (e.identity) {
        connections::exportGone(e.identity);
        e.identity->Release();
    }
}

void Connection::forgetImport(uint32_t id, uint64_t remoteRefs)
{
    auto it = imports_.find(id);
    if (it != imports_.end()) {
        importIds_.erase(it->second);
        imports_.erase(it);
    }
    while (isOpen() && remoteRefs > 0) {
        const auto count = static_cast<uint32_t>(
            remoteRefs < std::numeric_limits<uint32_t>::max() ? remoteRefs : std::numeric_limits<uint32_t>::max());
        remoteRefs -= count;
        Writer w(FrameType::Release);
        w.put(id);
        w.put(count);
        w.finish();
        ++detail::trafficCounts().releases;
        releasesOut_.insert(releasesOut_.end(), w.bytes().begin(), w.bytes().end());
        if (!serviceQueued_) serviceQueued_ = connections::serviceSoon(fd());
        // Without an event loop nothing would send it later.
        if (!serviceQueued_ || releasesOut_.size() >= kMaxReleasesOut) sendReleases();
    }
    closeIfIdle();
}

bool Connection::sendFrame(const Writer& frame)
{
    const bool sent = channel_.send(frame, releasesOut_);
    releasesOut_.clear();
    return sent;
}

void Connection::sendReleases()
{
    serviceQueued_ = false; // what it was queued for is done; an event loop replaced drops its queue
    if (releasesOut_.empty() || !isOpen()) return;
    const bool sent = channel_.send(releasesOut_, {});
    releasesOut_.clear();
    if (!sent) close(false);
}

bool Connection::disconnect(IUnknown* identity)
{
    auto known = exportIds_.find(identity);
    if (known == exportIds_.end()) return false;
    auto it = exports_.find(known->second);
    exportIds_.erase(known);
    if (it != exports_.end()) {
        Export e = std::move(it->second);
        exports_.erase(it);
        releaseExport(std::move(e));
    }
    afterServerChange();
    closeIfIdle();
    return true;
}

// ---- calls ----------------------------------------------------------------------------------

namespace {

// Counts a Call frame about to go by its kind, read back from its header.
void countCall(const Writer& frame)
{
    constexpr size_t kIidAt = sizeof(uint32_t) + 1 + 2 * sizeof(uint32_t);
    const std::vector<uint8_t>& bytes = frame.bytes();
    if (bytes.size() <= sizeof(uint32_t) ||
        FrameType(bytes[sizeof(uint32_t)] & uint8_t(~kCarriesDescriptors)) != FrameType::Call)
        return;
    GUID iid{};
    uint16_t slot = 0;
    if (bytes.size() < kIidAt + sizeof iid + sizeof slot) return;
    std::memcpy(&iid, bytes.data() + kIidAt, sizeof iid);
    std::memcpy(&slot, bytes.data() + kIidAt + sizeof iid, sizeof slot);
    Traffic& t = detail::trafficCounts();
    if (iid == IID_IUnknown)
        ++t.queryInterfaces;
    else if ((slot == kSlotGetIDsOfNames || slot == kSlotInvoke) && isDispatchInterface(iid))
        ++t.dispatchCalls;
    else
        ++t.calls;
}

} // namespace

Traffic traffic() { return detail::trafficCounts(); }

Traffic& detail::trafficCounts()
{
    static Traffic counts;
    return counts;
}

Writer Connection::beginCall(uint32_t objectId, const IID& iid, uint16_t slot, uint32_t& callId)
{
    if (nextCallId_ == 0) nextCallId_ = 1;
    callId = nextCallId_++;
    Writer w(FrameType::Call);
    w.put(callId);
    w.put(objectId);
    w.putGuid(iid);
    w.put(slot);
    return w;
}

HRESULT Connection::transact(Writer& frame, uint32_t callId, const ExportLog& log, Reader& reply)
{
    const std::shared_ptr<Connection> self = shared_from_this();
    HRESULT hr = S_OK;
    if (!isOpen())
        hr = RPC_E_SERVER_UNAVAILABLE;
    else if (pending_.size() >= size_t(kMaxCallDepth))
        hr = RPC_E_CALL_REJECTED;
    else if (!frame.finish())
        hr = E_OUTOFMEMORY;
    if (FAILED(hr)) {
        rollback(log);
        return hr;
    }
    countCall(frame);
    pending_.push_back(Pending{callId, false, Reader()});
    const size_t depth = pending_.size();
    if (!sendFrame(frame)) close(false);
    while (isOpen() && !pending_[depth - 1].done) pump();
    Pending mine = std::move(pending_[depth - 1]);
    pending_.pop_back();
    flushDeferred(depth);
    // Frames that came with the reply are already out of the socket. An outer wait or the
    // service loop that dispatched this call goes on with them; otherwise the event loop must.
    if (pending_.empty() && isOpen() && channel_.hasBuffered()) connections::serviceSoon(channel_.fd());
    if (!mine.done) return RPC_E_SERVER_UNAVAILABLE;
    reply = std::move(mine.reply);
    return S_OK;
}

bool Connection::pump()
{
    for (;;) {
        if (!isOpen()) return false;
        Reader frame;
        switch (channel_.next(frame)) {
        case Channel::Next::Frame: dispatch(frame); return true;
        case Channel::Next::Bad: protocolError(); return false;
        case Channel::Next::Incomplete: break;
        }
        if (eof_) {
            close(false);
            return false;
        }
        const Channel::Spin spun = replySpinPays_ ? channel_.readSpinning(kSpinUs) : Channel::Spin::Nothing;
        if (spun == Channel::Spin::Closed) {
            eof_ = true;
        } else if (spun == Channel::Spin::Nothing) {
            const auto asleep = std::chrono::steady_clock::now();
            channel_.waitReadable(-1);
            if (!channel_.readAvailable()) eof_ = true;
            // Reading without sleeping pays while the peer answers within it. One held up (a busy
            // machine, where a process that does not sleep loses its turn, or a long call) is waited
            // for asleep, until it answers at once again.
            replySpinPays_ = std::chrono::steady_clock::now() - asleep < kSpinPaysWithin;
        }
    }
}

void Connection::service()
{
    using Clock = std::chrono::steady_clock;
    const std::shared_ptr<Connection> self = shared_from_this();
    if (!isOpen()) return;
    sendReleases();
    if (!channel_.readAvailable()) eof_ = true;
    const auto start = Clock::now();
    const auto until = start + kMaxServing;
    // A peer calling again right after its last call (woken through the event loop) is one whose
    // next calls are worth waiting for without sleeping.
    if (start - lastServed_ < kSpinPaysWithin) callSpinPays_ = true;
    bool served = false;
    while (isOpen()) {
        Reader frame;
        const Channel::Next next = channel_.next(frame);
        if (next == Channel::Next::Frame) {
            dispatch(frame);
            served = true;
            lastServed_ = Clock::now();
            continue;
        }
        if (next == Channel::Next::Bad) {
            protocolError();
            break;
        }
        if (eof_) {
            close(false);
            break;
        }
        // A peer that just called usually calls again at once (a walk over a map's topics): its
        // next frame is waited for here a moment, rather than through the event loop, whose
        // wake-up costs more than the call. The loop gets its turn at the latest after kMaxServing.
        if (!served || !callSpinPays_ || Clock::now() >= until) break;
        sendReleases(); // what the frames served let go of, before waiting for more
        const Channel::Spin spun = channel_.readSpinning(kSpinUs);
        if (spun == Channel::Spin::Closed) eof_ = true;
        if (spun == Channel::Spin::Nothing) {
            callSpinPays_ = false;
            break;
        }
    }
}

void Connection::dispatch(Reader& frame)
{
    switch (frame.type()) {
    case FrameType::Call: serveCall(frame); return;
    case FrameType::Reply: {
        uint32_t callId = 0;
        // Calls nest strictly: a reply can only answer the innermost call still waiting.
        if (!frame.get(callId) || pending_.empty() || pending_.back().done || pending_.back().callId != callId) {
            protocolError();
            return;
        }
        pending_.back().reply = std::move(frame);
        pending_.back().done = true;
        return;
    }
    case FrameType::Release: onRelease(frame); return;
    case FrameType::Introduce: serveIntroduce(frame); return;
    case FrameType::Bye:
        if (frame.atEnd())
            close(false);
        else
            protocolError();
        return;
    case FrameType::Hello:
        if (role_ == Role::Server)
            serveHello(frame);
        else
            protocolError();
        return;
    default: protocolError(); return;
    }
}

// ---- releases -------------------------------------------------------------------------------

void Connection::onRelease(Reader& frame)
{
    uint32_t id = 0, count = 0;
    if (!frame.get(id) || !frame.get(count) || !frame.atEnd() || count == 0) {
        protocolError();
        return;
    }
    if (pending_.empty()) {
        applyRelease(id, count);
        return;
    }
    // A release that arrives while this side waits for a reply is held until that reply is in:
    // code up the stack may still use the object through a pointer it did not count. One of an
    // object no longer exported would change nothing then either. Held back, the peer still cannot
    // give back more than it was given.
    const auto it = exports_.find(id);
    if (it == exports_.end()) return;
    uint64_t held = count;
    for (size_t depth = 1; depth <= pending_.size(); ++depth) {
        const auto d = deferred_.find({depth, id});
        if (d != deferred_.end()) held += d->second;
    }
    if (held > it->second.remoteRefs) {
        protocolError();
        return;
    }
    deferred_[{pending_.size(), id}] += count;
}

void Connection::flushDeferred(size_t depth)
{
    const auto from = deferred_.lower_bound({depth, 0});
    if (from == deferred_.end()) return;
    std::vector<std::pair<uint32_t, uint64_t>> due;
    for (auto it = from; it != deferred_.end(); ++it) due.emplace_back(it->first.second, it->second);
    deferred_.erase(from, deferred_.end());
    for (const auto& [id, count] : due) applyRelease(id, count);
}

void Connection::applyRelease(uint32_t id, uint64_t count)
{
    auto it = exports_.find(id);
    if (it == exports_.end()) return; // disconnected meanwhile
    if (count > it->second.remoteRefs) { // more than the peer was ever given
        protocolError();
        return;
    }
    it->second.remoteRefs -= count;
    if (it->second.remoteRefs == 0) {
        Export e = std::move(it->second);
        exports_.erase(it);
        exportIds_.erase(e.identity);
        releaseExport(std::move(e));
    }
    afterServerChange();
    closeIfIdle();
}

// ---- closing --------------------------------------------------------------------------------

void Connection::protocolError() { close(false); }

void Connection::close(bool sayBye)
{
    if (!isOpen()) return;
    const std::shared_ptr<Connection> self = shared_from_this();
    if (sayBye) {
        Writer w(FrameType::Bye);
        w.finish();
        sendFrame(w);
    }
    releasesOut_.clear();
    connections::remove(channel_.fd());
    channel_.close();
    // Run the peer's references down. Proxies for its objects stay until released; their calls
    // fail from now on.
    auto exports = std::move(exports_);
    exports_.clear();
    exportIds_.clear();
    deferred_.clear();
    for (auto& [id, e] : exports) releaseExport(std::move(e));
    if (role_ == Role::Server) connections::clientLeft(servingDepth_ > 0);
    if (!sayBye && peerPid_ != 0) connections::peerLeft(peerPid_);
    // Nobody can name the channels this peer introduced any more: each closes once idle.
    for (auto& [token, introduced] : std::exchange(introducedBy_, {}))
        if (const std::shared_ptr<Connection> channel = introduced.lock()) {
            channel->introducerLeft_ = true;
            channel->closeIfIdle();
        }
    afterServerChange();
}

void Connection::closeIfIdle()
{
    if (role_ == Role::Client && (!introduced_ || introducerLeft_) && isOpen() && exports_.empty() &&
        imports_.empty() && pending_.empty())
        close(true);
}

void Connection::afterServerChange()
{
    if ((role_ == Role::Server && (created_ || !isOpen())) || introduced_) connections::serverMayExit();
}

// ---- start ----------------------------------------------------------------------------------

HRESULT Connection::handshake(REFCLSID clsid, REFIID iid, int timeoutMs, void** ppv)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Writer hello(FrameType::Hello);
    hello.put(kHelloMagic);
    hello.put(kWireVersion);
    hello.putGuid(clsid);
    hello.putGuid(iid);
    hello.finish();
    if (!channel_.send(hello)) return CO_E_SERVER_EXEC_FAILURE;
    for (;;) {
        Reader frame;
        const Channel::Next next = channel_.next(frame);
        if (next == Channel::Next::Bad) break;
        if (next == Channel::Next::Frame) {
            HRESULT hr = E_FAIL;
            if (frame.type() != FrameType::Created || !frame.get(hr)) break;
            if (FAILED(hr)) {
                if (!frame.atEnd()) break;
                close(true);
                return hr;
            }
            IUnknown* object = nullptr;
            hr = readObjRef(frame, iid, &object);
            if (SUCCEEDED(hr) && (!object || !frame.atEnd())) hr = RPC_E_INVALID_DATA;
            if (FAILED(hr)) {
                if (object) object->Release();
                if (hr == RPC_E_INVALID_DATA) break;
                close(true); // say, for one, that this process has no proxy for the interface
                return hr;
            }
            *ppv = object;
            if (channel_.hasBuffered()) connections::serviceSoon(channel_.fd());
            return S_OK;
        }
        if (eof_) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        if (channel_.waitReadable(int(left)) && !channel_.readAvailable()) eof_ = true;
    }
    close(false);
    return CO_E_SERVER_EXEC_FAILURE;
}

} // namespace bn::com::rpc
