// The proxy for an IDispatch-based interface that has no generated proxy in this process (and for
// IDispatch itself): late-bound calls only, made through the interface it was asked for.
#pragma once
#include "platform/com/Variant.h"

namespace bn::com::rpc {

class RemoteObject;

class DispatchProxy final : public IDispatch {
public:
    DispatchProxy(RemoteObject& owner, const IID& via) : owner_(owner), via_(via) {}
    ~DispatchProxy() = default; // owned by its RemoteObject, never released on its own

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr) override;

private:
    RemoteObject& owner_;
    IID via_;
};

} // namespace bn::com::rpc
