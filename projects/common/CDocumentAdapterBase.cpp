#include "common/CDocumentAdapterBase.h"

CDocumentAdapterBase::CDocumentAdapterBase(std::span<const AdapterDocType> types, const Texts& texts)
    : m_texts(texts), m_docTypes(static_cast<IBNAdapter*>(this), types, texts.strings)
{
}

HRESULT CDocumentAdapterBase::NewString(UINT id, BSTR* out) const
{
    *out = bn::com::allocBstr(m_texts.strings(id));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CDocumentAdapterBase::get_DocIsOpened(VARIANT_BOOL* pvbDocIsOpened)
{
    if (!pvbDocIsOpened) return E_POINTER;
    *pvbDocIsOpened = m_vbDocIsOpened;
    return S_OK;
}

HRESULT CDocumentAdapterBase::get_IsModified(VARIANT_BOOL* pvbModified)
{
    if (!pvbModified) return E_POINTER;
    *pvbModified = m_vbIsModified;
    return S_OK;
}

HRESULT CDocumentAdapterBase::get_FileName(BSTR* pbsFileName)
{
    if (!pbsFileName) return E_POINTER;
    return m_bsFileName.CopyTo(pbsFileName);
}

HRESULT CDocumentAdapterBase::SyncEvents(VARIANT_BOOL)
{
    return S_OK;
}

HRESULT CDocumentAdapterBase::SyncTabletTopicNotes(VARIANT_BOOL)
{
    return S_OK;
}

HRESULT CDocumentAdapterBase::Connect(IDocumentData* pAppTaskData)
{
    m_pDocumentData = pAppTaskData;
    return S_OK;
}

HRESULT CDocumentAdapterBase::Disconnect()
{
    m_pDocumentData = nullptr;
    return S_OK;
}

HRESULT CDocumentAdapterBase::GetName(BSTR* pbsName)
{
    if (!pbsName) return E_INVALIDARG;
    return NewString(m_texts.nameId, pbsName);
}

HRESULT CDocumentAdapterBase::GetDescription(BSTR* pbsDescription)
{
    if (!pbsDescription) return E_INVALIDARG;
    return NewString(m_texts.descriptionId, pbsDescription);
}

HRESULT CDocumentAdapterBase::GetDocTypes(IAdapterDocTypes** ppDocTypes)
{
    if (!ppDocTypes) return E_INVALIDARG;
    *ppDocTypes = &m_docTypes;
    m_docTypes.AddRef();
    return S_OK;
}

HRESULT CDocumentAdapterBase::get_FileIsNew(VARIANT_BOOL* pvbFileIsNew)
{
    if (!pvbFileIsNew) return E_POINTER;
    *pvbFileIsNew = m_vbFileIsNew;
    return S_OK;
}

HRESULT CDocumentAdapterBase::FileNew(LONG)
{
    bn::com::CComBSTR name(m_texts.strings(m_texts.defaultFileNameId));
    if (!name) return E_OUTOFMEMORY;
    m_bsFileName = std::move(name);
    m_vbDocIsOpened = VARIANT_TRUE;
    m_vbFileIsNew = VARIANT_TRUE;
    m_vbIsModified = VARIANT_FALSE;
    return S_OK;
}

HRESULT CDocumentAdapterBase::FileClose()
{
    if (m_pDocumentData) m_pDocumentData->DeleteContents();
    m_bsFileName.Empty();
    m_vbDocIsOpened = VARIANT_FALSE;
    m_vbFileIsNew = VARIANT_FALSE;
    m_vbIsModified = VARIANT_FALSE;
    return S_OK;
}

HRESULT CDocumentAdapterBase::FileExport(VARIANT_BOOL)
{
    return S_OK;
}

HRESULT CDocumentAdapterBase::TaskNew(LONG)
{
    m_vbIsModified = VARIANT_TRUE;
    return S_OK;
}

HRESULT CDocumentAdapterBase::TaskDelete(LONG)
{
    return TaskNew(0);
}

HRESULT CDocumentAdapterBase::TaskMove(LONG)
{
    return TaskNew(0);
}

HRESULT CDocumentAdapterBase::TaskUpdate(LONG)
{
    return TaskNew(0);
}

HRESULT CDocumentAdapterBase::DocumentViewUpdate()
{
    return S_OK;
}

HRESULT CDocumentAdapterBase::Refresh(VARIANT_BOOL)
{
    return S_OK;
}

HRESULT CDocumentAdapterBase::HaveUndo(VARIANT_BOOL* pvbHaveUndo)
{
    if (!pvbHaveUndo) return E_POINTER;
    *pvbHaveUndo = VARIANT_FALSE;
    return S_OK;
}

HRESULT CDocumentAdapterBase::Undo()
{
    return S_OK;
}
