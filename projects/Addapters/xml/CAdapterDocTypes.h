// The document types of the native adapter (bn, xml, bnp). It lives inside its adapter: AddRef and
// Release count on the adapter, so the object lives exactly as long as the adapter does, while
// QueryInterface answers for this object itself.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "typelib/Brennic.h"

class CAdapterDocTypes final : public bn::com::IDispatchImpl<IAdapterDocTypes>
{
  public:
    static constexpr LONG TypeCount = 3;

    // `owner` counts the references; it must outlive this object (it holds it as a member).
    explicit CAdapterDocTypes(IUnknown* owner) : m_pOwner(owner) {}
    CAdapterDocTypes(const CAdapterDocTypes&) = delete;
    CAdapterDocTypes& operator=(const CAdapterDocTypes&) = delete;
    ~CAdapterDocTypes() = default;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_pOwner->AddRef(); }
    ULONG Release() override { return m_pOwner->Release(); }

    HRESULT get_Count(LONG* pnCount) override;
    HRESULT get_DocTypeNames(LONG iIndex, BSTR* pbsDocTypeName) override;
    HRESULT get_FilterNames(LONG iIndex, BSTR* pbsFilterName) override;
    HRESULT get_Extensions(LONG iIndex, BSTR* pbsExtension) override;

  private:
    // The text of column `column` (0 name, 1 filter, 2 extension) of type `index`.
    static HRESULT Text(LONG index, int column, BSTR* out);

    IUnknown* m_pOwner;
};
