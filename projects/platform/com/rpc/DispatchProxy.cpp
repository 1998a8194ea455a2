/*
 * Implements the late-bound proxy's members: reference counting and QueryInterface go to the
 * owning RemoteObject, type information is reported as absent, and GetIDsOfNames and Invoke are
 * sent to the serving process.
 */
#include "platform/com/rpc/DispatchProxy.h"

#include "platform/com/rpc/DispatchCalls.h"
#include "platform/com/rpc/RemoteObject.h"

namespace bn::com::rpc {

HRESULT DispatchProxy::QueryInterface(REFIID riid, void** ppv) { return owner_.QueryInterface(riid, ppv); }
ULONG DispatchProxy::AddRef() { return owner_.AddRef(); }
ULONG DispatchProxy::Release() { return owner_.Release(); }

HRESULT DispatchProxy::GetTypeInfoCount(UINT* count)
{
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT DispatchProxy::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT DispatchProxy::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids)
{
    // Passing via_ makes the call name the interface this proxy was made for, so the server checks
    // and serves it through that interface rather than plain IDispatch.
    return remoteGetIDsOfNames(owner_, via_, riid, names, count, lcid, ids);
}

HRESULT DispatchProxy::Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                              VARIANT* result, EXCEPINFO* excep, UINT* argErr)
{
    return remoteInvoke(owner_, via_, member, riid, lcid, flags, params, result, excep, argErr);
}

} // namespace bn::com::rpc
