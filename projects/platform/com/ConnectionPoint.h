// Events through connection points. An object that fires events derives from
// ConnectionPointContainerImpl, names its event interfaces when it is built, lists
// IConnectionPointContainer in its interface map and fires through connectionPoint(iid):
//
//   class CSource final : public ObjectRoot<CSource>, public IDispatchImpl<ISource>,
//                         public bn::com::ConnectionPointContainerImpl {
//       BN_INTERFACE_MAP(CSource, ISource, IConnectionPointContainer)
//   public:
//       CSource() : ConnectionPointContainerImpl({IID_DSourceEvents}) {}
//       void changed() { connectionPoint(IID_DSourceEvents)->fire(1, params); }
//   };
//
// Event interfaces are dispinterfaces (or duals): a sink's face for one is an IDispatch, and events
// reach it through Invoke. Sinks in other processes work the same way through their proxies.
#pragma once
#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/Variant.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200u); // no such point, or cookie
constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202u); // the sink lacks the interface

namespace bn::com {

// One event interface of a container object. It is part of the container: its reference count is
// the container's, and it lives exactly as long.
class BN_COM_API ConnectionPoint final : public IConnectionPoint {
public:
    ConnectionPoint(IConnectionPointContainer& container, const IID& iid);
    ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetConnectionInterface(IID* pIID) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
    HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
    HRESULT Unadvise(DWORD dwCookie) override;
    HRESULT EnumConnections(IUnknown** ppEnum) override;

    const IID& iid() const { return iid_; }
    size_t sinkCount() const { return sinks_.size(); }

    // Invokes DISPID `id` as a method on every sink advised when the call starts, in the order they
    // were advised. Each sink and the container are held for the length of its call, so a sink may
    // unadvise, release the source or fire again meanwhile; a sink unadvised before its turn is
    // skipped. A sink whose process is gone is dropped. The sinks' results are not the source's
    // business and are not returned.
    void fire(DISPID id, DISPPARAMS& params);
    // Drops every sink (the object stops serving its clients).
    void unadviseAll();

private:
    IConnectionPointContainer& container_;
    IID iid_;
    std::map<DWORD, CComPtr<IDispatch>> sinks_; // by cookie, which grows with every advice
    DWORD nextCookie_ = 1;
};

// IConnectionPointContainer for an object with the given event interfaces. The object answers
// IUnknown for it (BN_INTERFACE_MAP).
class BN_COM_API ConnectionPointContainerImpl : public IConnectionPointContainer {
public:
    HRESULT EnumConnectionPoints(IUnknown** ppEnum) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

protected:
    explicit ConnectionPointContainerImpl(std::initializer_list<IID> events);
    ~ConnectionPointContainerImpl();

    // The point of event interface `iid`; nullptr when the object has none.
    ConnectionPoint* connectionPoint(const IID& iid) const;
    void unadviseAll();

private:
    std::vector<std::unique_ptr<ConnectionPoint>> points_;
};

} // namespace bn::com
