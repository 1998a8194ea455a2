// The client side of one object of the peer: its identity (IUnknown) in this process, the number
// of references this process holds on it over there, and one proxy per interface asked for.
// Proxies answer IUnknown through it, so every interface of a remote object has one identity.
#pragma once
#include "platform/com/Metadata.h"
#include "platform/com/rpc/Connection.h"

#include <memory>
#include <vector>

namespace bn::com::rpc {

class RemoteObject final : public IUnknown {
public:
    RemoteObject(std::shared_ptr<Connection> connection, uint32_t id);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    uint32_t id() const { return id_; }
    // Interfaces the object's objref announced: QueryInterface answers for them without asking.
    void announce(const IID* iids, size_t count);
    Connection& connection() { return *connection_; }
    void addRemoteRef() { ++remoteRefs_; }
    uint64_t remoteRefs() const { return remoteRefs_; }

    // Interface `iid`, which the peer has said the object has, with one reference. E_NOINTERFACE
    // when this process has no proxy for it.
    HRESULT face(const IID& iid, IUnknown** out);

    // A generated proxy's call of member `method` of `itf`, made through interface `via`.
    HRESULT callMethod(const IID& via, const InterfaceInfo& itf, uint16_t method, ArgValue* args);

private:
    struct Face;
    ~RemoteObject();
    // Can this process make a proxy for `iid`?
    static bool canProxy(const IID& iid);
    HRESULT makeFace(const IID& iid, IUnknown** out);

    std::shared_ptr<Connection> connection_;
    uint32_t id_;
    uint64_t remoteRefs_ = 1;
    ULONG refs_ = 1;
    std::vector<std::unique_ptr<Face>> faces_;
    std::vector<IID> announced_;
};

} // namespace bn::com::rpc
