// The part of Connection that hands a third process's object on: the channel made between its owner
// and the receiver, and the objrefs that name it (Frame.h). Without it a call of the receiver would
// pass through this process, and wait for it while it is busy or serves no channel at all (a script
// that calls and then sleeps), or be served inside whatever call of the receiver it is waiting for.
#include "platform/com/rpc/Connection.h"

#include "platform/com/rpc/Connections.h"
#include "platform/com/rpc/RemoteObject.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bn::com::rpc {

namespace {

// The announcement after an objref's id: a count and that many interface ids.
bool readAnnouncement(Reader& r, uint8_t& count, IID (&announced)[kMaxAnnounced])
{
    if (!r.get(count) || count > kMaxAnnounced) return false;
    for (uint8_t i = 0; i < count; ++i)
        if (!r.getGuid(announced[i])) return false;
    return true;
}

bool isProxy(IUnknown* face)
{
    IUnknown* identity = nullptr;
    if (FAILED(face->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity) return false;
    const bool proxy = dynamic_cast<RemoteObject*>(identity) != nullptr;
    identity->Release();
    return proxy;
}

// Whether the other end of a socket closed its side (a channel whose frame never went out).
bool hungUp(int fd)
{
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL));
}

} // namespace

std::shared_ptr<Connection> Connection::introducedChannel(uint32_t token)
{
    auto it = introducedBy_.find(token);
    if (it == introducedBy_.end()) return nullptr;
    std::shared_ptr<Connection> channel = it->second.lock();
    if (!channel || !channel->isOpen()) {
        introducedBy_.erase(it);
        return nullptr;
    }
    return channel;
}

HRESULT Connection::handOn(Writer& w, RemoteObject& object, const IID& iid)
{
    Connection& owner = object.connection();
    if (!owner.isOpen() || !isOpen()) return RPC_E_DISCONNECTED;
    // The owner may call back while it is asked, and those calls may change what the frame refers to.
    w.copyReferred();
    const std::shared_ptr<Connection> ownerRef = owner.shared_from_this();
    uint32_t known = 0;
    for (auto it = introductions_.begin(); it != introductions_.end();) {
        const std::shared_ptr<Connection> other = it->first.lock();
        if (!other || !other->isOpen()) {
            it = introductions_.erase(it);
            continue;
        }
        if (other == ownerRef) known = it->second;
        ++it;
    }
    uint32_t pid = 0;
    Reader objref;
    HRESULT hr = E_FAIL;
    int theirs = -1; // the receiver's end of a new channel
    uint32_t token = known;
    if (known) hr = owner.introduce(object.id(), iid, known, -1, pid, objref);
    if (hr == RPC_E_CONNECTION_TERMINATED && known) { // the channel of the two ended: make another
        std::erase_if(introductions_, [&](const auto& i) { return i.second == known; });
        known = 0;
    }
    if (!known) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return E_FAIL;
        token = connections::nextIntroductionToken();
        theirs = pair[1];
        hr = owner.introduce(object.id(), iid, token, pair[0], pid, objref); // passes pair[0] on
        if (FAILED(hr)) {
            ::close(theirs);
            return hr;
        }
        introductions_.emplace_back(ownerRef, token);
    }
    if (FAILED(hr)) return hr;
    ObjRefKind kind{};
    uint32_t id = 0;
    uint8_t count = 0;
    IID announced[kMaxAnnounced];
    if (!objref.get(kind) || kind != ObjRefKind::Sender || !objref.get(id) || id == 0 ||
        !readAnnouncement(objref, count, announced) || !objref.atEnd()) {
        if (theirs >= 0) ::close(theirs);
        return RPC_E_INVALID_DATA; // the owner's export runs down with the channel or its release
    }
    w.put(ObjRefKind::Handed);
    w.put(token);
    w.put<uint8_t>(theirs >= 0 ? 1 : 0);
    w.put(pid);
    w.put(id);
    w.put(count);
    for (uint8_t i = 0; i < count; ++i) w.putGuid(announced[i]);
    if (theirs >= 0) w.attach(theirs);
    return S_OK;
}

HRESULT Connection::introduce(uint32_t objectId, const IID& iid, uint32_t token, int fd, uint32_t& pid, Reader& objref)
{
    if (nextCallId_ == 0) nextCallId_ = 1;
    const uint32_t callId = nextCallId_++;
    Writer frame(FrameType::Introduce);
    frame.put(callId);
    frame.put(objectId);
    frame.putGuid(iid);
    frame.put(token);
    frame.put<uint8_t>(fd >= 0 ? 1 : 0);
    if (fd >= 0) frame.attach(fd);
    Reader reply;
    HRESULT hr = transact(frame, callId, {}, reply);
    if (FAILED(hr)) return hr;
    HRESULT answer = E_FAIL;
    if (!reply.get(answer)) return RPC_E_INVALID_DATA;
    if (FAILED(answer)) return answer;
    if (!reply.get(pid)) return RPC_E_INVALID_DATA;
    objref = std::move(reply);
    return S_OK;
}

void Connection::serveIntroduce(Reader& frame)
{
    uint32_t callId = 0, objectId = 0, token = 0;
    GUID iid{};
    uint8_t withChannel = 0;
    if (!frame.get(callId) || !frame.get(objectId) || !frame.getGuid(iid) || !frame.get(token) ||
        !frame.get(withChannel) || !frame.atEnd() || withChannel > 1 || token == 0) {
        protocolError();
        return;
    }
    const std::shared_ptr<Connection> self = shared_from_this();
    int fd = withChannel ? frame.takeDescriptor() : -1;
    if (withChannel && fd < 0) {
        protocolError();
        return;
    }
    // Only an object the peer holds a reference on can be handed on by it.
    HRESULT hr = S_OK;
    IUnknown* face = exportedFace(objectId, iid, hr);
    if (face && isProxy(face)) hr = E_NOTIMPL; // not ours either: the peer goes on passing calls on
    std::shared_ptr<Connection> channel;
    if (face && SUCCEEDED(hr)) {
        if (!withChannel) {
            channel = introducedChannel(token);
            if (!channel || hungUp(channel->fd())) hr = RPC_E_CONNECTION_TERMINATED;
        } else if (introducedChannel(token) || !Channel::isOwnSocket(fd)) {
            hr = E_INVALIDARG;
        } else {
            channel = std::make_shared<Connection>(fd, Role::Peer);
            fd = -1;
            channel->introduced_ = true;
            introducedBy_[token] = channel;
            connections::add(channel);
        }
    }
    if (fd >= 0) ::close(fd);
    Writer reply(FrameType::Reply);
    reply.put(callId);
    ExportLog exported;
    if (face && SUCCEEDED(hr) && channel) {
        Writer answer(FrameType::Reply);
        answer.put(callId);
        answer.put(S_OK);
        answer.put(uint32_t(::getpid()));
        hr = channel->writeObjRef(answer, face, iid, exported);
        if (SUCCEEDED(hr)) reply = std::move(answer);
    }
    if (face) face->Release();
    if (FAILED(hr)) {
        if (channel) channel->rollback(exported);
        exported.clear();
        reply.put(hr);
    }
    const bool open = isOpen();
    if (!sendReply(reply, {}) || !open || !isOpen()) {
        if (channel) channel->rollback(exported);
    }
}

HRESULT Connection::readHandedObjRef(Reader& r, const IID& iid, IUnknown** out)
{
    uint32_t token = 0, pid = 0, id = 0;
    uint8_t withChannel = 0, count = 0;
    IID announced[kMaxAnnounced];
    if (!r.get(token) || !r.get(withChannel) || withChannel > 1) return RPC_E_INVALID_DATA;
    // Taken before anything else is read, so that it is closed whatever follows.
    const int fd = withChannel ? r.takeDescriptor() : -1;
    const bool valid = (!withChannel || fd >= 0) && r.get(pid) && r.get(id) && id != 0 && token != 0 &&
                       readAnnouncement(r, count, announced);
    std::shared_ptr<Connection> channel;
    if (valid && withChannel && !introducedChannel(token) && Channel::isOwnSocket(fd)) {
        channel = std::make_shared<Connection>(fd, Role::Client);
        channel->introduced_ = true;
        channel->setPeerPid(pid_t(pid));
        introducedBy_[token] = channel;
        connections::add(channel);
    } else if (fd >= 0) {
        ::close(fd);
        return RPC_E_INVALID_DATA;
    } else if (!valid) {
        return RPC_E_INVALID_DATA;
    } else {
        channel = introducedChannel(token);
        if (!channel) return RPC_E_DISCONNECTED;
    }
    return channel->importFace(id, announced, count, iid, out);
}

} // namespace bn::com::rpc
