/*
 * Implements the connection-point pair. A container owns one ConnectionPoint per event interface,
 * built in its constructor and destroyed with it. Each point keeps its sinks as IDispatch
 * references in a map keyed by cookie. Clients reach a point through FindConnectionPoint, register
 * with Advise and leave with Unadvise, and the object raises events through fire. Points pass
 * AddRef and Release on to the container, so holding a point keeps the whole object alive.
 */
#include "platform/com/ConnectionPoint.h"

#include "platform/com/rpc/LocalServer.h"

#include <utility>

namespace bn::com {

ConnectionPoint::ConnectionPoint(IConnectionPointContainer& container, const IID& iid)
    : container_(container), iid_(iid)
{
}

// Releases every sink still advised, through unadviseAll, so no sink outlives its point.
ConnectionPoint::~ConnectionPoint() { unadviseAll(); }

HRESULT ConnectionPoint::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IConnectionPoint) return E_NOINTERFACE;
    *ppv = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

ULONG ConnectionPoint::AddRef() { return container_.AddRef(); }
ULONG ConnectionPoint::Release() { return container_.Release(); }

HRESULT ConnectionPoint::GetConnectionInterface(IID* pIID)
{
    if (!pIID) return E_POINTER;
    *pIID = iid_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC)
{
    if (!ppCPC) return E_POINTER;
    *ppCPC = &container_;
    // The reference handed out is one on the container itself, so it matches the count that
    // QueryInterface and AddRef on this point already share.
    container_.AddRef();
    return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie)
{
    if (!pdwCookie) return E_POINTER;
    *pdwCookie = 0;
    if (!pUnkSink) return E_POINTER;
    void* face = nullptr;
    // The sink's face for iid_ is used as an IDispatch. Attach adopts the reference QueryInterface
    // returned instead of adding another, so the map holds exactly one reference per sink.
    if (FAILED(pUnkSink->QueryInterface(iid_, &face)) || !face) return CONNECT_E_CANNOTCONNECT;
    CComPtr<IDispatch> sink;
    sink.Attach(static_cast<IDispatch*>(face));
    if (nextCookie_ == 0) return CONNECT_E_CANNOTCONNECT; // every cookie was given once
    // Cookies start at 1 and are never reused, so 0 never names a connection and a stale cookie
    // cannot reach a newer sink.
    const DWORD cookie = nextCookie_++;
    sinks_.emplace(cookie, std::move(sink));
    *pdwCookie = cookie;
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD dwCookie)
{
    auto it = sinks_.find(dwCookie);
    if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
    // Out of the map first: releasing the sink may call back into this point.
    CComPtr<IDispatch> sink = std::move(it->second);
    sinks_.erase(it);
    return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IUnknown** ppEnum)
{
    if (ppEnum) *ppEnum = nullptr;
    return E_NOTIMPL;
}

void ConnectionPoint::fire(DISPID id, DISPPARAMS& params)
{
    if (sinks_.empty()) return;
    // Holds the container, and with it this point, in case a sink's call drops the last outside
    // reference.
    CComPtr<IConnectionPointContainer> keep(&container_);
    // A snapshot of the sinks: sinks advised during the loop are not called this round, and Advise
    // or Unadvise from inside a call cannot invalidate the iteration.
    std::vector<std::pair<DWORD, CComPtr<IDispatch>>> now(sinks_.begin(), sinks_.end());
    for (auto& [cookie, sink] : now) {
        // Since cookies are never reused, a cookie missing from the map means this very sink was
        // unadvised after the snapshot.
        if (!sinks_.count(cookie)) continue;
        const HRESULT hr = sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        if (hr == RPC_E_SERVER_UNAVAILABLE || hr == RPC_E_DISCONNECTED) Unadvise(cookie);
    }
}

void ConnectionPoint::unadviseAll()
{
    // Moved out first so the member map is already empty while the sinks are released, should a
    // release reenter this point.
    auto sinks = std::move(sinks_);
    sinks_.clear();
    sinks.clear();
}

ConnectionPointContainerImpl::ConnectionPointContainerImpl(std::initializer_list<IID> events)
{
    for (const IID& iid : events) points_.push_back(std::make_unique<ConnectionPoint>(*this, iid));
}

ConnectionPointContainerImpl::~ConnectionPointContainerImpl() = default;

HRESULT ConnectionPointContainerImpl::EnumConnectionPoints(IUnknown** ppEnum)
{
    if (ppEnum) *ppEnum = nullptr;
    return E_NOTIMPL;
}

HRESULT ConnectionPointContainerImpl::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
    if (!ppCP) return E_POINTER;
    *ppCP = nullptr;
    ConnectionPoint* point = connectionPoint(riid);
    if (!point) return CONNECT_E_NOCONNECTION;
    point->AddRef();
    *ppCP = point;
    return S_OK;
}

ConnectionPoint* ConnectionPointContainerImpl::connectionPoint(const IID& iid) const
{
    for (const auto& p : points_)
        if (p->iid() == iid) return p.get();
    return nullptr;
}

void ConnectionPointContainerImpl::unadviseAll()
{
    for (const auto& p : points_) p->unadviseAll();
}

} // namespace bn::com
