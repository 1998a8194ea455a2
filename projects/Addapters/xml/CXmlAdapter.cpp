#include "Addapters/xml/CXmlAdapter.h"

#include "Addapters/xml/AttachmentsLeftOut.h"
#include "Addapters/xml/CDocumentFile.h"
#include "Addapters/xml/CDocumentReader.h"
#include "Addapters/xml/CDocumentStream.h"
#include "Addapters/xml/CDocumentWriter.h"
#include "Addapters/xml/XmlAdapterStrings.h"
#include "platform/com/ErrorInfo.h"

namespace
{

// Name, filter and extension of each document type, in the order the types are listed.
constexpr AdapterDocType kDocTypes[] = {
    {IDS_BN_DOCTYPE, IDS_BN_FILTER, IDS_BN_EXTENSION},
    {IDS_XML_DOCTYPE, IDS_XML_FILTER, IDS_XML_EXTENSION},
    {IDS_BNP_DOCTYPE, IDS_BNP_FILTER, IDS_BNP_EXTENSION},
};

} // namespace

CXmlAdapter::CXmlAdapter()
    : CDocumentAdapterBase(kDocTypes, {XmlAdapterString, IDS_PROJNAME, IDS_DESCRIPTION, IDS_DEFAULT_NAME})
{
}

HRESULT CXmlAdapter::Fail(HRESULT hr, UINT textId)
{
    bn::com::setErrorInfo(u"CXmlAdapter", XmlAdapterString(textId), IID_IBNAdapter);
    return hr;
}

HRESULT CXmlAdapter::Report(HRESULT hr, std::u16string_view text)
{
    if (!text.empty()) bn::com::setErrorInfo(u"CXmlAdapter", text, IID_IBNAdapter);
    return hr;
}

HRESULT CXmlAdapter::FileOpen(LONG, BSTR bsFileName, ITaskList* pTaskList)
{
    if (!m_pDocumentData) return E_UNEXPECTED;
    SetErrorInfo(0, nullptr); // what comes back describes this open only
    CDocumentFile file;
    if (!file.Open(bn::com::bstrView(bsFileName))) return Report(E_FAIL, file.Problem());
    CDocumentReader reader(m_pDocumentData, file, m_vbSyncMode);
    const HRESULT hr = reader.Read(pTaskList);
    m_vbSyncMode = reader.SyncMode();
    if (FAILED(hr)) return Report(hr, reader.Problem());
    // Inserting a document into a topic list leaves the open document's name alone.
    if (!pTaskList) {
        bn::com::CComBSTR name(bn::com::bstrView(bsFileName));
        if (!name) return E_OUTOFMEMORY;
        m_bsFileName = std::move(name);
    }
    // Opened, but not all of it: the host shows the message that comes with S_FALSE.
    if (!reader.Unreadable().empty()) return Report(S_FALSE, reader.UnreadableMessage());
    return S_OK;
}

HRESULT CXmlAdapter::LeftOutOfFile(BSTR path, IDocumentData* document, BSTR* what)
{
    if (what) *what = nullptr;
    if (!path || CDocumentFile::IsZipContainer(bn::com::bstrView(path))) return S_FALSE;
    const std::u16string lost = AttachmentsLeftOut(document);
    if (lost.empty()) return S_FALSE;
    if (what) *what = bn::com::allocBstr(lost);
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
    if (FAILED(hr) && !stream.Problem().empty()) return Report(hr, stream.Problem());
    if (FAILED(hr)) return Fail(hr, IDS_OPEN_TARGET_FAILED);
    CDocumentWriter writer(m_pDocumentData, stream, selectedOnly);
    hr = writer.WriteDocument();
    if (writer.SyncModeRead()) m_vbSyncMode = writer.SyncMode();
    if (SUCCEEDED(hr))
        hr = stream.Commit();
    else
        stream.Discard();
    if (FAILED(hr) && !stream.Problem().empty()) return Report(hr, stream.Problem());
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
