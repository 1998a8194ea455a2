// IDispatch for implementation classes of dual interfaces, from the interface's generated description:
//
//   class CAttachment final : public bn::com::ObjectRoot<CAttachment>, public bn::com::IDispatchImpl<IAttachment> {
//       BN_INTERFACE_MAP(CAttachment, IAttachment)
//   public:
//       HRESULT get_FileName(BSTR* ppFileName) override;   // ... the interface's own members only
//   };
//
// A class with several dual interfaces derives from one IDispatchImpl per interface; each answers
// GetIDsOfNames and Invoke for its own interface, and the object's IDispatch is the first of them.
// The description is found by the interface's IID, so the module must link the library that was
// generated for the interface (bntypelib for the Brennic interfaces).
#pragma once
#include "platform/com/Dispatch.h"

#include <atomic>
#include <type_traits>

namespace bn::com {

template <class Itf> class IDispatchImpl : public Itf {
    static_assert(std::is_base_of_v<IDispatch, Itf>, "IDispatchImpl serves interfaces derived from IDispatch");

public:
    HRESULT GetTypeInfoCount(UINT* pctinfo) override { return dispatchGetTypeInfoCount(pctinfo); }
    HRESULT GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override
    {
        return dispatchGetTypeInfo(iTInfo, ppTInfo);
    }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        return dispatchGetIDsOfNames(description(), riid, names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr) override
    {
        return dispatchInvoke(description(), static_cast<Itf*>(this), id, riid, flags, params, result, excepInfo,
                              argErr);
    }

protected:
    IDispatchImpl() = default;
    ~IDispatchImpl() = default;

    // Looked up on first use and kept once found; descriptions are registered when their library loads
    // and stay for the life of the process.
    static const InterfaceInfo* description()
    {
        static std::atomic<const InterfaceInfo*> cached{nullptr};
        const InterfaceInfo* info = cached.load(std::memory_order_acquire);
        if (!info) {
            info = findInterfaceInfo(bn_iid_of<Itf>::get());
            cached.store(info, std::memory_order_release);
        }
        return info;
    }
};

} // namespace bn::com
