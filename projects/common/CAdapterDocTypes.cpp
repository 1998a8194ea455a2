#include "common/CAdapterDocTypes.h"

#include "platform/com/Bstr.h"

HRESULT CAdapterDocTypes::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAdapterDocTypes) {
        *ppv = static_cast<IAdapterDocTypes*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CAdapterDocTypes::get_Count(LONG* pnCount)
{
    if (!pnCount) return E_INVALIDARG;
    *pnCount = LONG(m_types.size());
    return S_OK;
}

HRESULT CAdapterDocTypes::Text(LONG index, UINT AdapterDocType::*id, BSTR* out) const
{
    if (!out || index < 0 || size_t(index) >= m_types.size()) return E_INVALIDARG;
    *out = bn::com::allocBstr(m_strings(m_types[size_t(index)].*id));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CAdapterDocTypes::get_DocTypeNames(LONG iIndex, BSTR* pbsDocTypeName)
{
    return Text(iIndex, &AdapterDocType::nameId, pbsDocTypeName);
}

HRESULT CAdapterDocTypes::get_FilterNames(LONG iIndex, BSTR* pbsFilterName)
{
    return Text(iIndex, &AdapterDocType::filterId, pbsFilterName);
}

HRESULT CAdapterDocTypes::get_Extensions(LONG iIndex, BSTR* pbsExtension)
{
    return Text(iIndex, &AdapterDocType::extensionId, pbsExtension);
}
