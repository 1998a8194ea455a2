#include "Addapters/qdx/CQDXAdapter.h"

#include "Addapters/qdx/CQDXReader.h"
#include "Addapters/qdx/QDXAdapterStrings.h"
#include "platform/com/ErrorInfo.h"

namespace
{

constexpr AdapterDocType kDocTypes[] = {{IDS_QDX_DOCTYPE, IDS_QDX_FILTER, IDS_QDX_EXTENSION}};

UINT refusalText(CQDXReader::Refusal refusal)
{
    switch (refusal) {
    case CQDXReader::Refusal::TooLarge:
        return IDS_TOO_LARGE;
    case CQDXReader::Refusal::NotXml:
        return IDS_NOT_XML;
    case CQDXReader::Refusal::BadEncoding:
        return IDS_BAD_ENCODING;
    case CQDXReader::Refusal::TooDeep:
        return IDS_TOO_DEEP;
    case CQDXReader::Refusal::TooManyTopics:
        return IDS_TOO_MANY_TOPICS;
    default:
        return IDS_UNREADABLE;
    }
}

} // namespace

CQDXAdapter::CQDXAdapter()
    : CDocumentAdapterBase(kDocTypes, {QDXAdapterString, IDS_PROJNAME, IDS_DESCRIPTION, IDS_DEFAULT_NAME})
{
}

HRESULT CQDXAdapter::Fail(HRESULT hr, UINT textId)
{
    bn::com::setErrorInfo(u"CQDXAdapter", QDXAdapterString(textId), IID_IBNAdapter);
    return hr;
}

// An import: neither the flags nor the file name change, so the map is never taken for a QDX file
// that a save could write back.
HRESULT CQDXAdapter::FileOpen(LONG, BSTR bsFileName, ITaskList* pTaskList)
{
    if (!m_pDocumentData) return E_UNEXPECTED;
    // The user's locale is read at each open: the dates were written in it.
    const QdxDateReader dates(QdxDateReader::UserLocale());
    CQDXReader reader(m_pDocumentData, dates);
    if (reader.Load(bn::com::bstrView(bsFileName)) != CQDXReader::Refusal::None)
        return Fail(E_FAIL, refusalText(reader.LastRefusal()));
    const HRESULT hr = reader.Read(pTaskList);
    if (FAILED(hr) && reader.LastRefusal() != CQDXReader::Refusal::None)
        return Fail(hr, refusalText(reader.LastRefusal()));
    return hr;
}

HRESULT CQDXAdapter::FileSave()
{
    // Through the interface, as a derived adapter would expect; the flags change only after a
    // save that really wrote the file.
    const HRESULT hr = static_cast<IBNAdapter*>(this)->FileSaveAs(m_bsFileName);
    if (hr == S_OK) {
        m_vbFileIsNew = VARIANT_FALSE;
        m_vbIsModified = VARIANT_FALSE;
    }
    return hr;
}

HRESULT CQDXAdapter::FileSaveAs(BSTR)
{
    return Fail(E_NOTIMPL, IDS_IMPORT_ONLY);
}

HRESULT CQDXAdapter::SaveTemplate(BSTR, VARIANT_BOOL)
{
    return Fail(E_NOTIMPL, IDS_IMPORT_ONLY);
}
