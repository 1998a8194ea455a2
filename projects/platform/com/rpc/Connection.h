// One channel between two processes and the objects that cross it: the objects this side exports
// (with the number of references the peer holds on each) and the proxies it holds for the peer's
// objects. Calls are synchronous and strictly nested: while a side waits for its reply it serves
// the calls that arrive, and releases that arrive meanwhile wait until the reply is in.
//
// Everything runs on the one thread that owns the objects; nothing here locks.
#pragma once
#include "platform/com/Unknown.h"
#include "platform/com/rpc/Channel.h"

#include <chrono>
#include <map>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace bn::com::rpc {

class RemoteObject;

// Export ids added while a frame is built, taken back when the frame is not sent.
using ExportLog = std::vector<uint32_t>;

constexpr int kMaxCallDepth = 32; // calls waiting at once on one channel (nested callbacks)
// How long a side waiting for the peer's next frame reads without sleeping first (Channel::readSpinning),
// while the peer has answered within kSpinPaysWithin lately.
constexpr int kSpinUs = 50;
constexpr std::chrono::microseconds kSpinPaysWithin{2 * kSpinUs};
// Bytes of release frames held back at most before they are sent on their own.
constexpr size_t kMaxReleasesOut = 16u << 10;
// How long serving a channel may keep the event loop waiting while frames keep coming.
constexpr std::chrono::milliseconds kMaxServing{10};

// Exported for the fuzz target of the wire, which serves frames on a channel of its own.
class BN_COM_API Connection : public std::enable_shared_from_this<Connection> {
public:
    // Peer: this process's end of a channel that a client of it made to a third process, to which
    // it handed on one of this process's objects (Frame.h, Handed objrefs).
    enum class Role { Client, Server, Peer };

    Connection(int fd, Role role);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Role role() const { return role_; }
    bool isOpen() const { return channel_.isOpen(); }
    int fd() const { return channel_.fd(); }
    pid_t peerPid() const { return peerPid_; }
    void setPeerPid(pid_t pid) { peerPid_ = pid; }

    // Objrefs. writeObjRef exports `itf` (an interface pointer of `iid`) or names the peer's own
    // object when `itf` is one of its proxies. readObjRef gives interface `iid` of what the objref
    // names, with one reference: S_OK (null for a null objref), RPC_E_INVALID_DATA for a
    // malformed objref, RPC_E_DISCONNECTED for an object of ours that is no longer exported.
    // A proxy of a third process's object goes to the peer as a reference to that process, on a
    // channel between the two of them (Frame.h), so the peer's calls do not pass through here.
    HRESULT writeObjRef(Writer& w, IUnknown* itf, const IID& iid, ExportLog& log);
    HRESULT readObjRef(Reader& r, const IID& iid, IUnknown** out);
    // Takes back the references a frame that was never sent would have given.
    void rollback(const ExportLog& log);

    // A call to the peer's object. The frame is a Call frame started by beginCall, `log` the
    // exports its arguments made (taken back when it is not sent); on S_OK `reply` stands after
    // the call id of the reply. Failures: RPC_E_SERVER_UNAVAILABLE when the peer is gone or the
    // channel closed, RPC_E_CALL_REJECTED when too many calls are nested.
    Writer beginCall(uint32_t objectId, const IID& iid, uint16_t slot, uint32_t& callId);
    HRESULT transact(Writer& frame, uint32_t callId, const ExportLog& log, Reader& reply);

    // Client start: sends Hello and waits at most timeoutMs for Created.
    HRESULT handshake(REFCLSID clsid, REFIID iid, int timeoutMs, void** ppv);

    // Handles whatever has arrived, without blocking (the event loop calls it).
    void service();
    // The channel broke its rules: close it and run everything down.
    void protocolError();
    // Closes the channel (saying Bye first when asked) and runs the peer's references down.
    void close(bool sayBye);

    // Called by a proxy manager when its last local reference goes. The release goes with the
    // next frame sent or when the event loop serves the channel next, at once without a loop.
    void forgetImport(uint32_t id, uint64_t remoteRefs);
    // Sends the releases waiting to go.
    void sendReleases();
    // Drops the export of this object identity, whatever the peer still holds.
    bool disconnect(IUnknown* identity);
    // Whether `identity` is the proxy manager of one of the peer's objects.
    bool imports(IUnknown* identity) const { return importIds_.count(identity) != 0; }
    // Whether the peer holds a reference on one of this side's objects.
    bool exportsObjects() const { return !exports_.empty(); }

private:
    struct Export {
        IUnknown* identity = nullptr;                  // one reference
        std::vector<std::pair<IID, IUnknown*>> faces;  // one reference each
        uint64_t remoteRefs = 0;
    };
    struct Pending {
        uint32_t callId;
        bool done = false;
        Reader reply;
    };

    bool pump();                 // handles one frame, waiting for it; false when closed
    // Writes a Handed objref for `object`, a proxy on another connection (the owner's), after the
    // owner has exported it on a channel to this connection's peer.
    HRESULT handOn(Writer& w, RemoteObject& object, const IID& iid);
    // Asks this connection's peer, the owner of `objectId`, to export it on the channel `token`
    // names (made now from `fd` when it is not -1); gives the owner's pid and the objref.
    HRESULT introduce(uint32_t objectId, const IID& iid, uint32_t token, int fd, uint32_t& pid, Reader& objref);
    void serveIntroduce(Reader& frame);
    // The open channel the peer introduced this process to as `token`, or none.
    std::shared_ptr<Connection> introducedChannel(uint32_t token);
    // Reads a Handed objref after its kind.
    HRESULT readHandedObjRef(Reader& r, const IID& iid, IUnknown** out);
    // Sends a frame, the releases waiting to go first, in one write; false when the peer is gone.
    bool sendFrame(const Writer& frame);
    void dispatch(Reader& frame);
    void onRelease(Reader& frame);
    void applyRelease(uint32_t id, uint64_t count);
    void flushDeferred(size_t depth);
    void releaseExport(Export&& e);
    void serveHello(Reader& frame);
    void serveCall(Reader& frame);
    void serveQueryInterface(Reader& frame, uint32_t callId, uint32_t objectId);
    void serveDispatch(Reader& frame, uint32_t callId, uint32_t objectId, const IID& iid, uint16_t slot);
    // False (and the exports taken back) when the reply is too large to send.
    bool sendReply(Writer& reply, const ExportLog& log);
    // Interface `iid` of an exported object, with one reference; nullptr with hr set otherwise.
    IUnknown* exportedFace(uint32_t objectId, const IID& iid, HRESULT& hr);
    uint32_t exportObject(IUnknown* itf, const IID& iid);
    // Writes the announcement of an objref for `e` given as `iid` (Frame.h): the interfaces peers
    // asked objects of its class for that it has.
    void announceFaces(Writer& w, Export& e, const IID& iid);
    RemoteObject* importObject(uint32_t id);
    // Interface `iid` of the peer's object `id`, announcing `count` interfaces, with one reference.
    HRESULT importFace(uint32_t id, const IID* announced, uint8_t count, const IID& iid, IUnknown** out);

public:
    // The proxy manager of the peer's object `id`, without a reference; nullptr when none.
    RemoteObject* findImport(uint32_t id) const;

private:
    void closeIfIdle();
    void afterServerChange();

    Channel channel_;
    Role role_;
    int servingDepth_ = 0; // calls of the peer being served, nested
    pid_t peerPid_ = 0;
    bool eof_ = false;
    bool created_ = false;          // server: Hello answered
    // Made by an introduction: it stays open while its introducer can name it by its token, and the
    // references it carries count for a local server's end as its client's do.
    bool introduced_ = false;
    bool introducerLeft_ = false; // the introducer's channel closed: idle, this one closes too
    // The channels to third processes the peer introduced this process to, by token.
    std::map<uint32_t, std::weak_ptr<Connection>> introducedBy_;
    // The channels this process made between the peer and the owners of proxies it handed on: the
    // owner's connection and the token both ends know the channel by.
    std::vector<std::pair<std::weak_ptr<Connection>, uint32_t>> introductions_;
    std::map<uint32_t, Export> exports_;
    std::map<IUnknown*, uint32_t> exportIds_;   // identity -> id
    std::map<uint32_t, RemoteObject*> imports_; // proxy managers, not counted
    std::map<IUnknown*, uint32_t> importIds_;
    std::vector<Pending> pending_;             // innermost call last
    // Releases waiting for a reply: references to give back by (calls waiting when they arrived,
    // object id). Releases of one object merge, so a peer's flood of them takes no memory.
    std::map<std::pair<size_t, uint32_t>, uint64_t> deferred_;
    // Release frames of this side not sent yet: they go with the next frame, or when the event loop
    // serves the channel next, so that letting go of an object costs no write of its own.
    std::vector<uint8_t> releasesOut_;
    bool serviceQueued_ = false; // the event loop was asked to serve the channel (for releasesOut_)
    // Whether reading without sleeping pays: for a reply (the peer answered quickly lately), and
    // for the peer's next call while serving (it called again quickly lately).
    bool replySpinPays_ = true, callSpinPays_ = false;
    std::chrono::steady_clock::time_point lastServed_{};
    uint32_t nextCallId_ = 1;
};

} // namespace bn::com::rpc
