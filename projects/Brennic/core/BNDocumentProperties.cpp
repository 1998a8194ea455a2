#include "Brennic/core/BNDocumentProperties.h"

#include "Brennic/core/IMainWindowRepaint.h"
#include "Brennic/core/ModelText.h"

BNDocumentProperties::BNDocumentProperties(IUnknown* owner) : m_pOwner(owner) {}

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
    return CopyText(m_bsName, pbsName);
}

HRESULT BNDocumentProperties::put_Name(BSTR newVal)
{
    const HRESULT hr = StoreText(m_bsName, newVal, NullText::AsEmpty);
    if (FAILED(hr)) return hr;
    // The view shows the document name outside the tree.
    ModelHook<IMainWindowRepaint>::Get().InvalidateMainWindow();
    return S_OK;
}

HRESULT BNDocumentProperties::get_Description(BSTR* pbsDescription)
{
    return CopyText(m_bsDescription, pbsDescription);
}

HRESULT BNDocumentProperties::put_Description(BSTR newVal)
{
    return StoreText(m_bsDescription, newVal, NullText::AsEmpty);
}

HRESULT BNDocumentProperties::get_Subject(BSTR* pbsSubject)
{
    return CopyText(m_bsSubject, pbsSubject);
}

HRESULT BNDocumentProperties::put_Subject(BSTR newVal)
{
    return StoreText(m_bsSubject, newVal, NullText::AsEmpty);
}

HRESULT BNDocumentProperties::get_Author(BSTR* pbsAuthor)
{
    return CopyText(m_bsAuthor, pbsAuthor);
}

HRESULT BNDocumentProperties::put_Author(BSTR newVal)
{
    return StoreText(m_bsAuthor, newVal, NullText::AsEmpty);
}

HRESULT BNDocumentProperties::get_Manager(BSTR* pbsManager)
{
    return CopyText(m_bsManager, pbsManager);
}

HRESULT BNDocumentProperties::put_Manager(BSTR newVal)
{
    return StoreText(m_bsManager, newVal, NullText::AsEmpty);
}

HRESULT BNDocumentProperties::get_Company(BSTR* pbsCompany)
{
    return CopyText(m_bsCompany, pbsCompany);
}

HRESULT BNDocumentProperties::put_Company(BSTR newVal)
{
    return StoreText(m_bsCompany, newVal, NullText::AsEmpty);
}

HRESULT BNDocumentProperties::get_Category(BSTR* pbsCategory)
{
    return CopyText(m_bsCategory, pbsCategory);
}

HRESULT BNDocumentProperties::put_Category(BSTR newVal)
{
    return StoreText(m_bsCategory, newVal, NullText::AsEmpty);
}

HRESULT BNDocumentProperties::get_Keywords(BSTR* pbsKeywords)
{
    return CopyText(m_bsKeywords, pbsKeywords);
}

HRESULT BNDocumentProperties::put_Keywords(BSTR newVal)
{
    return StoreText(m_bsKeywords, newVal, NullText::AsEmpty);
}

HRESULT BNDocumentProperties::get_SyncMode(VARIANT_BOOL* vbSyncMode)
{
    if (!vbSyncMode) return E_POINTER;
    *vbSyncMode = m_vbSyncMode;
    return S_OK;
}
