// The file commands: a new map, opening a ".mmap" into the program, saving, Save As and export to
// MindManager 5. A MindManager the adapter starts for them is hidden and ends by itself once the
// adapter lets go of it; one the user sees stays.
#include "Addapters/mm5/MindManagerAdapter.h"

#include "Addapters/mmcommon/MmObjects.h"

using bn::com::CComBSTR;
using bn::com::CComPtr;

HRESULT MindManagerAdapter::FileNew(LONG)
{
    const bool started = !m_spApp;
    HRESULT hr = EnsureApplication();
    if (FAILED(hr)) return hr;
    if (started) m_spApp->put_Visible(VARIANT_FALSE);
    CComPtr<IMmDocuments> documents = Documents();
    if (!documents) return E_FAIL;
    m_spDocument = nullptr;
    CComPtr<IDispatch> added;
    if (FAILED(hr = CheckGone(documents->Add(VARIANT_FALSE, &added)))) return hr;
    m_spDocument = mmobj::As<IMm5Document>(added);
    if (!m_spDocument) return E_FAIL;
    m_vbFileIsNew = VARIANT_TRUE;
    return S_OK;
}

HRESULT MindManagerAdapter::FileOpen(LONG, BSTR bsFileName, ITaskList*)
{
    if (!bsFileName) return E_INVALIDARG;
    HRESULT hr = EnsureApplication();
    if (FAILED(hr)) return hr;
    CComPtr<IMmDocuments> documents = Documents();
    if (!documents) return E_FAIL;
    m_spDocument = nullptr;
    m_bFileMode = true;
    m_importResult = S_OK;
    CComPtr<IDispatch> opened;
    hr = CheckGone(documents->Open(bsFileName, CComBSTR(u""), VARIANT_FALSE, &opened));
    if (FAILED(hr)) {
        ReleaseMindManager();
        return hr;
    }
    m_vbFileIsNew = VARIANT_FALSE;
    // The opened event imported the map; a MindManager that raised none is read here.
    if (!m_spDocument && opened) {
        m_spDocument = mmobj::As<IMm5Document>(opened);
        m_importResult = ImportMap(m_spDocument);
    }
    const HRESULT imported = m_importResult;
    VARIANT_BOOL visible = VARIANT_FALSE;
    if (m_spApp) m_spApp->get_Visible(&visible);
    // A hidden MindManager is not ended from here: the map is closed and, let go, it ends by itself.
    // The close is none of the program's business: it must not take the imported root topic along.
    UnadviseEvents();
    if (visible != VARIANT_TRUE) {
        if (const Map map = mmobj::As<IMm5Document>(opened)) map->Close();
    }
    ReleaseMindManager();
    return FAILED(imported) ? imported : S_OK;
}

HRESULT MindManagerAdapter::FileSave()
{
    if (!m_spDocument) return S_FALSE;
    const HRESULT hr = CheckGone(m_spDocument->Save());
    if (SUCCEEDED(hr)) m_vbFileIsNew = VARIANT_FALSE;
    return hr;
}

HRESULT MindManagerAdapter::FileSaveAs(BSTR bsFileName)
{
    if (!bsFileName) return E_INVALIDARG;
    if (m_spDocument && !m_bSendToMode) {
        const HRESULT hr = CheckGone(m_spDocument->SaveAs(bsFileName, 0));
        if (SUCCEEDED(hr)) m_vbFileIsNew = VARIANT_FALSE;
        return hr;
    }
    if (m_spDocument) {
        // The topics came from a send-to: the tree goes into a new map, and the map they came from
        // stays the current one.
        CComPtr<IMmDocuments> documents = Documents();
        if (!documents) return E_FAIL;
        CComPtr<IDispatch> added;
        HRESULT hr = CheckGone(documents->Add(VARIANT_TRUE, &added));
        if (FAILED(hr)) return hr;
        const Map source = m_spDocument;
        const Map saved = mmobj::As<IMm5Document>(added);
        if (!saved) return E_FAIL;
        m_spDocument = saved;
        m_vbSyncOnlyOneMap = VARIANT_TRUE;
        hr = PushAllToMindManager(false);
        SetTopicEvents(false);
        SetDocumentEvents(false);
        m_spDocument = source;
        if (FAILED(hr)) {
            saved->Close();
            return hr;
        }
        // The save's answer is the command's: a map that could not be written is not reported saved.
        hr = CheckGone(saved->SaveAs(bsFileName, 0));
        saved->Close();
        return hr;
    }
    const bool started = !m_spApp;
    HRESULT hr = EnsureApplication();
    if (FAILED(hr)) return hr;
    if (started) UnadviseEvents(); // this hidden save raises no events here
    CComPtr<IMmDocuments> documents = Documents();
    if (!documents) return E_FAIL;
    CComPtr<IDispatch> added;
    if (FAILED(hr = CheckGone(documents->Add(VARIANT_TRUE, &added)))) return hr;
    m_spDocument = mmobj::As<IMm5Document>(added);
    if (!m_spDocument) return E_FAIL;
    m_vbFileIsNew = VARIANT_FALSE;
    UpdateMmDocumentData(m_spDocument);
    hr = m_spDocument ? CheckGone(m_spDocument->SaveAs(bsFileName, 0)) : E_FAIL;
    if (m_spDocument) m_spDocument->Close();
    if (m_bHostConnected)
        m_spDocument = nullptr;
    else
        ReleaseMindManager();
    return hr;
}

HRESULT MindManagerAdapter::FileClose()
{
    m_vbFileIsNew = VARIANT_FALSE;
    if (m_pDocumentData) m_pDocumentData->DeleteContents();
    m_spDocument = nullptr;
    return S_OK;
}

HRESULT MindManagerAdapter::FileExport(VARIANT_BOOL vbOnlySelectedTopics)
{
    const bool started = !m_spApp;
    HRESULT hr = EnsureApplication();
    if (FAILED(hr)) return hr;
    if (started) {
        UnadviseEvents();
        m_spApp->put_Visible(VARIANT_TRUE);
    }
    CComPtr<IMmDocuments> documents = Documents();
    if (!documents) return E_FAIL;
    m_spDocument = nullptr;
    CComPtr<IDispatch> added;
    if (FAILED(hr = CheckGone(documents->Add(VARIANT_TRUE, &added)))) return hr;
    m_spDocument = mmobj::As<IMm5Document>(added);
    if (!m_spDocument) return E_FAIL;
    m_vbFileIsNew = VARIANT_FALSE;
    m_vbOnlySelected = vbOnlySelectedTopics;
    UpdateMmDocumentData(m_spDocument);
    m_vbOnlySelected = VARIANT_FALSE;
    if (!m_bHostConnected) {
        // The exported map's ties would hold MindManager's objects for nothing.
        ClearRegistry();
        m_spApp = nullptr;
    }
    return S_OK;
}
