#include "Addapters/xml/CXmlAdapter.h"

#include "Addapters/xml/CDocumentFile.h"
#include "Addapters/xml/CDocumentReader.h"
#include "Addapters/xml/CDocumentStream.h"
#include "Addapters/xml/CDocumentWriter.h"
#include "Addapters/xml/XmlAdapterStrings.h"
#include "platform/com/ErrorInfo.h"

namespace
{

HRESULT newString(UINT id, BSTR* out)
{
    *out = bn::com::allocBstr(XmlAdapterString(id));
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

CXmlAdapter::CXmlAdapter() : m_docTypes(static_cast<IBNAdapter*>(this)) {}

HRESULT CXmlAdapter::Fail(HRESULT hr, UINT textId)
{
    bn::com::setErrorInfo(u"CXmlAdapter", XmlAdapterString(textId), IID_IBNAdapter);
    return hr;
}

HRESULT CXmlAdapter::get_DocIsOpened(VARIANT_BOOL* pvbDocIsOpened)
{
    if (!pvbDocIsOpened) return E_POINTER;
    *pvbDocIsOpened = m_vbDocIsOpened;
    return S_OK;
}

HRESULT CXmlAdapter::get_IsModified(VARIANT_BOOL* pvbModified)
{
    if (!pvbModified) return E_POINTER;
    *pvbModified = m_vbIsModified;
    return S_OK;
}

HRESULT CXmlAdapter::get_FileName(BSTR* pbsFileName)
{
    if (!pbsFileName) return E_POINTER;
    return m_bsFileName.CopyTo(pbsFileName);
}

HRESULT CXmlAdapter::SyncEvents(VARIANT_BOOL)
{
    return S_OK;
}

HRESULT CXmlAdapter::SyncTabletTopicNotes(VARIANT_BOOL)
{
    return S_OK;
}

HRESULT CXmlAdapter::Connect(IDocumentData* pAppTaskData)
{
    m_pDocumentData = pAppTaskData;
    return S_OK;
}

HRESULT CXmlAdapter::Disconnect()
{
    m_pDocumentData = nullptr;
    return S_OK;
}

HRESULT CXmlAdapter::GetName(BSTR* pbsName)
{
    if (!pbsName) return E_INVALIDARG;
    return newString(IDS_PROJNAME, pbsName);
}

HRESULT CXmlAdapter::GetDescription(BSTR* pbsDescription)
{
    if (!pbsDescription) return E_INVALIDARG;
    return newString(IDS_DESCRIPTION, pbsDescription);
}

HRESULT CXmlAdapter::GetDocTypes(IAdapterDocTypes** ppDocTypes)
{
    if (!ppDocTypes) return E_INVALIDARG;
    *ppDocTypes = &m_docTypes;
    m_docTypes.AddRef();
    return S_OK;
}

HRESULT CXmlAdapter::get_FileIsNew(VARIANT_BOOL* pvbFileIsNew)
{
    if (!pvbFileIsNew) return E_POINTER;
    *pvbFileIsNew = m_vbFileIsNew;
    return S_OK;
}

HRESULT CXmlAdapter::FileNew(LONG)
{
    bn::com::CComBSTR name(XmlAdapterString(IDS_DEFAULT_NAME));
    if (!name) return E_OUTOFMEMORY;
    m_bsFileName = std::move(name);
    m_vbDocIsOpened = VARIANT_TRUE;
    m_vbFileIsNew = VARIANT_TRUE;
    m_vbIsModified = VARIANT_FALSE;
    return S_OK;
}

HRESULT CXmlAdapter::FileOpen(LONG, BSTR bsFileName, ITaskList* pTaskList)
{
    if (!m_pDocumentData) return E_UNEXPECTED;
    CDocumentFile file;
    if (!file.Open(bn::com::bstrView(bsFileName))) return E_FAIL;
    CDocumentReader reader(m_pDocumentData, file, m_vbSyncMode);
    const HRESULT hr = reader.Read(pTaskList);
    m_vbSyncMode = reader.SyncMode();
    if (FAILED(hr)) return hr;
    // Inserting a document into a topic list leaves the open document's name alone.
    if (!pTaskList) {
        bn::com::CComBSTR name(bn::com::bstrView(bsFileName));
        if (!name) return E_OUTOFMEMORY;
        m_bsFileName = std::move(name);
    }
    return S_OK;
}

HRESULT CXmlAdapter::FileSave()
{
    // Through the interface, as a derived adapter would expect.
    return static_cast<IBNAdapter*>(this)->FileSaveAs(m_bsFileName);
}

HRESULT CXmlAdapter::SaveToFile(std::u16string_view path, bool selectedOnly)
{
    if (!m_pDocumentData) return Fail(E_UNEXPECTED, IDS_SAVE_FAILED);
    CDocumentStream stream;
    HRESULT hr = stream.Open(path, CDocumentFile::IsZipContainer(path));
    if (FAILED(hr)) return Fail(hr, IDS_OPEN_TARGET_FAILED);
    CDocumentWriter writer(m_pDocumentData, stream, selectedOnly);
    hr = writer.WriteDocument();
    if (writer.SyncModeRead()) m_vbSyncMode = writer.SyncMode();
    if (SUCCEEDED(hr))
        hr = stream.Commit();
    else
        stream.Discard();
    if (FAILED(hr)) return Fail(hr, IDS_SAVE_FAILED);
    return S_OK;
}

HRESULT CXmlAdapter::FileSaveAs(BSTR bsFileName)
{
    // The name is copied first: the argument may be this adapter's own file name.
    bn::com::CComBSTR path(bn::com::bstrView(bsFileName));
    const HRESULT hr = SaveToFile(path.view(), false);
    if (FAILED(hr)) return hr;
    m_bsFileName = std::move(path);
    m_vbFileIsNew = VARIANT_FALSE;
    m_vbIsModified = VARIANT_FALSE;
    return S_OK;
}

HRESULT CXmlAdapter::SaveTemplate(BSTR bsFileName, VARIANT_BOOL vbSelected)
{
    return SaveToFile(bn::com::bstrView(bsFileName), vbSelected == VARIANT_TRUE);
}

HRESULT CXmlAdapter::FileClose()
{
    if (m_pDocumentData) m_pDocumentData->DeleteContents();
    m_bsFileName.Empty();
    m_vbDocIsOpened = VARIANT_FALSE;
    m_vbFileIsNew = VARIANT_FALSE;
    m_vbIsModified = VARIANT_FALSE;
    return S_OK;
}

HRESULT CXmlAdapter::FileExport(VARIANT_BOOL)
{
    return S_OK;
}

HRESULT CXmlAdapter::TaskNew(LONG)
{
    m_vbIsModified = VARIANT_TRUE;
    return S_OK;
}

HRESULT CXmlAdapter::TaskDelete(LONG)
{
    return TaskNew(0);
}

HRESULT CXmlAdapter::TaskMove(LONG)
{
    return TaskNew(0);
}

HRESULT CXmlAdapter::TaskUpdate(LONG)
{
    return TaskNew(0);
}

HRESULT CXmlAdapter::DocumentViewUpdate()
{
    return S_OK;
}

HRESULT CXmlAdapter::Refresh(VARIANT_BOOL)
{
    return S_OK;
}

HRESULT CXmlAdapter::HaveUndo(VARIANT_BOOL* pvbHaveUndo)
{
    if (!pvbHaveUndo) return E_POINTER;
    *pvbHaveUndo = VARIANT_FALSE;
    return S_OK;
}

HRESULT CXmlAdapter::Undo()
{
    return S_OK;
}
