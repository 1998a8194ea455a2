#include "Brennic/core/BNDocumentProperties.h"

#include "Brennic/core/IMainWindowRepaint.h"
#include "platform/com/ComBstr.h"

namespace
{

HRESULT StoreProperty(CompactText& field, BSTR value)
{
    static const bn::com::CComBSTR empty(u"");
    return field.Store(value ? value : empty.m_str);
}

} // namespace

BNDocumentProperties::BNDocumentProperties(IUnknown* owner) : m_pOwner(owner)
{
    for (CompactText* field :
         {&m_name, &m_description, &m_subject, &m_author, &m_manager, &m_company, &m_category, &m_keywords})
        StoreProperty(*field, nullptr);
}

HRESULT BNDocumentProperties::QueryInterface(REFIID riid, void** ppv)
{
    return m_pOwner->QueryInterface(riid, ppv);
}

ULONG BNDocumentProperties::AddRef()
{
    return m_pOwner->AddRef();
}

ULONG BNDocumentProperties::Release()
{
    return m_pOwner->Release();
}

HRESULT BNDocumentProperties::get_Name(BSTR* pbsName)
{
    return m_name.CopyTo(pbsName);
}

HRESULT BNDocumentProperties::put_Name(BSTR newVal)
{
    const HRESULT hr = StoreProperty(m_name, newVal);
    if (FAILED(hr)) return hr;
    // The view shows the document name outside the tree.
    ModelHook<IMainWindowRepaint>::Get().InvalidateMainWindow();
    return S_OK;
}

HRESULT BNDocumentProperties::get_Description(BSTR* pbsDescription)
{
    return m_description.CopyTo(pbsDescription);
}

HRESULT BNDocumentProperties::put_Description(BSTR newVal)
{
    return StoreProperty(m_description, newVal);
}

HRESULT BNDocumentProperties::get_Subject(BSTR* pbsSubject)
{
    return m_subject.CopyTo(pbsSubject);
}

HRESULT BNDocumentProperties::put_Subject(BSTR newVal)
{
    return StoreProperty(m_subject, newVal);
}

HRESULT BNDocumentProperties::get_Author(BSTR* pbsAuthor)
{
    return m_author.CopyTo(pbsAuthor);
}

HRESULT BNDocumentProperties::put_Author(BSTR newVal)
{
    return StoreProperty(m_author, newVal);
}

HRESULT BNDocumentProperties::get_Manager(BSTR* pbsManager)
{
    return m_manager.CopyTo(pbsManager);
}

HRESULT BNDocumentProperties::put_Manager(BSTR newVal)
{
    return StoreProperty(m_manager, newVal);
}

HRESULT BNDocumentProperties::get_Company(BSTR* pbsCompany)
{
    return m_company.CopyTo(pbsCompany);
}

HRESULT BNDocumentProperties::put_Company(BSTR newVal)
{
    return StoreProperty(m_company, newVal);
}

HRESULT BNDocumentProperties::get_Category(BSTR* pbsCategory)
{
    return m_category.CopyTo(pbsCategory);
}

HRESULT BNDocumentProperties::put_Category(BSTR newVal)
{
    return StoreProperty(m_category, newVal);
}

HRESULT BNDocumentProperties::get_Keywords(BSTR* pbsKeywords)
{
    return m_keywords.CopyTo(pbsKeywords);
}

HRESULT BNDocumentProperties::put_Keywords(BSTR newVal)
{
    return StoreProperty(m_keywords, newVal);
}

HRESULT BNDocumentProperties::get_SyncMode(VARIANT_BOOL* vbSyncMode)
{
    if (!vbSyncMode) return E_POINTER;
    *vbSyncMode = m_vbSyncMode;
    return S_OK;
}
