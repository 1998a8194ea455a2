// The document types of a document adapter. It lives inside its adapter: AddRef and Release count
// on the adapter, so the object lives exactly as long as the adapter does, while QueryInterface
// answers for this object itself. Each text is taken from the adapter's string table at each call.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "typelib/Brennic.h"

#include <span>
#include <string_view>

// The string ids of one document type: its name, its filter and its extension (without the dot).
struct AdapterDocType {
    UINT nameId;
    UINT filterId;
    UINT extensionId;
};

class CAdapterDocTypes final : public bn::com::IDispatchImpl<IAdapterDocTypes>
{
  public:
    // The adapter's string table: the text of an id.
    using StringTable = std::u16string_view (*)(UINT id);

    // `owner` counts the references; it must outlive this object (it holds it as a member). `types`
    // must outlive it too (a table with static storage).
    CAdapterDocTypes(IUnknown* owner, std::span<const AdapterDocType> types, StringTable strings)
        : m_pOwner(owner), m_types(types), m_strings(strings)
    {
    }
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
    // The text of `id` of type `index`; E_INVALIDARG for an index out of range or a null pointer.
    HRESULT Text(LONG index, UINT AdapterDocType::*id, BSTR* out) const;

    IUnknown* m_pOwner;
    std::span<const AdapterDocType> m_types;
    StringTable m_strings;
};
