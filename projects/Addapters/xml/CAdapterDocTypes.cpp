#include "Addapters/xml/CAdapterDocTypes.h"

#include "Addapters/xml/XmlAdapterStrings.h"
#include "platform/com/Bstr.h"

namespace
{

// Name, filter and extension of each document type, in the order the types are listed.
constexpr UINT kTypeStrings[CAdapterDocTypes::TypeCount][3] = {
    {IDS_BN_DOCTYPE, IDS_BN_FILTER, IDS_BN_EXTENSION},
    {IDS_XML_DOCTYPE, IDS_XML_FILTER, IDS_XML_EXTENSION},
    {IDS_BNP_DOCTYPE, IDS_BNP_FILTER, IDS_BNP_EXTENSION},
};

} // namespace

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
    *pnCount = TypeCount;
    return S_OK;
}

HRESULT CAdapterDocTypes::Text(LONG index, int column, BSTR* out)
{
    if (!out || index < 0 || index >= TypeCount) return E_INVALIDARG;
    *out = bn::com::allocBstr(XmlAdapterString(kTypeStrings[index][column]));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CAdapterDocTypes::get_DocTypeNames(LONG iIndex, BSTR* pbsDocTypeName)
{
    return Text(iIndex, 0, pbsDocTypeName);
}

HRESULT CAdapterDocTypes::get_FilterNames(LONG iIndex, BSTR* pbsFilterName)
{
    return Text(iIndex, 1, pbsFilterName);
}

HRESULT CAdapterDocTypes::get_Extensions(LONG iIndex, BSTR* pbsExtension)
{
    return Text(iIndex, 2, pbsExtension);
}
