// The file commands: a new map, opening a ".mmap" into the program, saving, Save As and export to
// MindManager. A MindManager the adapter starts for them is hidden and ends by itself once the adapter
// lets go of it; one the user sees stays.
#include "Addapters/mm6/MindManagerAdapter.h"

#include "Addapters/mm6/MM6AdapterStrings.h"
#include "Addapters/mm6/Mm6Objects.h"

#include <optional>
#include <utility>

using bn::com::CComBSTR;
using bn::com::CComPtr;

// Starts or reuses MindManager and adds a new map, which becomes the current one. Only an
// application started by this call is hidden. The map stays marked as new until a save succeeds.
HRESULT MindManagerAdapter::FileNew(LONG)
{
    const bool started = !m_spApp;
    HRESULT hr = EnsureApplication();
    if (FAILED(hr)) return hr;
    if (started) m_spApp->put_Visible(VARIANT_FALSE);
    CComPtr<IMmDocuments> documents = Documents();
    if (!documents) return E_FAIL;
    CComPtr<IDispatch> added;
    if (FAILED(hr = CheckGone(documents->Add(VARIANT_FALSE, &added)))) return hr;
    m_spDocument = mm6::AsDocument(added);
    m_vbFileIsNew = VARIANT_TRUE;
    return S_OK;
}

// Imports a map file into the program's tree. Send-to mode is forced on while Open runs, and the
// earlier mode is restored right after. m_importResult is reset first and read after Open, because
// the opened event's handler stores the import result in it.
HRESULT MindManagerAdapter::FileOpen(LONG, BSTR bsFileName, ITaskList*)
{
    if (!bsFileName) return E_INVALIDARG;
    HRESULT hr = EnsureApplication();
    if (FAILED(hr)) return hr;
    CComPtr<IMmDocuments> documents = Documents();
    if (!documents) return E_FAIL;
    m_spDocument = nullptr;
    m_bOpenedByAdapter = true;
    const bool sendTo = m_bSendToMode;
    m_bSendToMode = true;
    m_leftOut.clear();
    m_importResult = S_OK;
    CComPtr<IDispatch> opened;
    hr = CheckGone(documents->Open(bsFileName, CComBSTR(u""), VARIANT_FALSE, &opened));
    m_bSendToMode = sendTo;
    const HRESULT imported = m_importResult;
    // On a failed open, the application and its event links are dropped.
    if (FAILED(hr)) {
        m_spApp = nullptr;
        UnadviseEvents();
        return hr;
    }
    // The opened event imported the map; a MindManager started without it never raised one.
    if (!m_spDocument && opened) {
        m_spDocument = mm6::AsDocument(opened);
        ImportMap(m_spDocument);
    }
    VARIANT_BOOL visible = VARIANT_FALSE;
    if (m_spApp) m_spApp->get_Visible(&visible);
    UnadviseEvents();
    m_references.Clear();
    // A map in a MindManager the user can see stays open; a map in a hidden one is closed.
    if (visible != VARIANT_TRUE) {
        if (CComPtr<IMm6Document> map = mm6::AsDocument(opened)) map->Close();
    }
    m_spApp = nullptr;
    m_spDocument = nullptr;
    // An import failure is returned first. Otherwise, left-out names make ReportLeftOut return
    // S_FALSE.
    if (FAILED(imported)) return imported;
    return m_leftOut.empty() ? S_OK : ReportLeftOut();
}

HRESULT MindManagerAdapter::FileSave()
{
    // With no current map there is nothing to save, and S_FALSE is returned.
    if (!m_spDocument) return S_FALSE;
    const HRESULT hr = CheckGone(m_spDocument->Save());
    if (SUCCEEDED(hr)) m_vbFileIsNew = VARIANT_FALSE;
    return hr;
}

// Builds a new map from the whole task tree, saves it under bsFileName and closes it. Afterwards
// it lets go of the application and the current map. A MindManager started by this call has its
// event links cut before the build.
HRESULT MindManagerAdapter::SaveTreeToNewMap(BSTR bsFileName)
{
    const bool started = !m_spApp;
    HRESULT hr = EnsureApplication();
    if (FAILED(hr)) return hr;
    if (started) UnadviseEvents();
    CComPtr<IMmDocuments> documents = Documents();
    if (!documents) return E_FAIL;
    m_vbFileIsNew = VARIANT_FALSE;
    CComPtr<IDispatch> added;
    if (FAILED(hr = CheckGone(documents->Add(VARIANT_TRUE, &added)))) return hr;
    m_spDocument = mm6::AsDocument(added);
    if (!m_spDocument) return E_FAIL;
    UpdateMMTasks();
    hr = CheckGone(m_spDocument ? m_spDocument->SaveAs(bsFileName, 0) : E_FAIL);
    if (m_spDocument) m_spDocument->Close();
    m_spApp = nullptr;
    m_spDocument = nullptr;
    UnadviseEvents();
    // The ties name the closed map's topics; held, they would keep a hidden MindManager alive.
    if (!m_bConnectedToHost) m_references.Clear();
    return hr;
}

HRESULT MindManagerAdapter::FileSaveAs(BSTR bsFileName)
{
    if (!bsFileName) return E_INVALIDARG;
    if (!m_spDocument) return SaveTreeToNewMap(bsFileName);
    // Outside send-to mode, the current map itself is saved under the new name and stops being
    // marked new.
    if (!m_bSendToMode) {
        const HRESULT hr = CheckGone(m_spDocument->SaveAs(bsFileName, 0));
        if (SUCCEEDED(hr)) m_vbFileIsNew = VARIANT_FALSE;
        return hr;
    }
    // In send-to mode, a separate map is filled from the tree with single-map sync forced on and
    // then has its events switched off. The current map becomes current again before the copy is
    // saved and closed.
    CComPtr<IMmDocuments> documents = Documents();
    if (!documents) return E_FAIL;
    CComPtr<IDispatch> added;
    HRESULT hr = CheckGone(documents->Add(VARIANT_TRUE, &added));
    if (FAILED(hr)) return hr;
    const CComPtr<IMm6Document> previous = m_spDocument;
    m_spDocument = mm6::AsDocument(added);
    const VARIANT_BOOL oneMap = m_vbSyncOnlyOneMap;
    m_vbSyncOnlyOneMap = VARIANT_TRUE;
    hr = PushAllToMindManager(false);
    m_vbSyncOnlyOneMap = oneMap;
    SetTopicEvents(false);
    SetDocumentEvents(false);
    const CComPtr<IMm6Document> saved = m_spDocument;
    m_spDocument = previous;
    if (FAILED(hr)) return hr;
    hr = saved ? CheckGone(saved->SaveAs(bsFileName, 0)) : E_FAIL;
    if (saved) saved->Close();
    return hr;
}

// Empties the program's document and forgets the current map without closing it in MindManager.
HRESULT MindManagerAdapter::FileClose()
{
    m_vbFileIsNew = VARIANT_FALSE;
    if (m_pDocumentData) m_pDocumentData->DeleteContents();
    m_spDocument = nullptr;
    return S_OK;
}

// Copies the tree, or only the selected topics, into a new map that the user can see. m_bExporting
// is set for the whole call and cleared on every return. m_vbOnlySelected is cleared again right
// after the build.
HRESULT MindManagerAdapter::FileExport(VARIANT_BOOL vbOnlySelectedTopics)
{
    m_bExporting = true;
    const bool started = !m_spApp;
    HRESULT hr = EnsureApplication();
    if (FAILED(hr)) {
        m_bExporting = false;
        return hr;
    }
    if (started) {
        UnadviseEvents();
        m_spApp->put_Visible(VARIANT_TRUE);
    }
    {
        // In step with this MindManager, the new map would otherwise come back as a map of the user's,
        // and the tasks would stay tied to the copy instead of the user's maps.
        BusyScope quiet(*this, true);
        std::optional<CBNReferences::Ties> ties;
        // The ties are saved only when connected to the host. Otherwise the ties made by the build
        // remain.
        if (m_bConnectedToHost) ties = m_references.Save();
        CComPtr<IMmDocuments> documents = Documents();
        CComPtr<IDispatch> added;
        if (!documents || FAILED(hr = CheckGone(documents->Add(VARIANT_TRUE, &added)))) {
            m_bExporting = false;
            return documents ? hr : E_FAIL;
        }
        m_spDocument = mm6::AsDocument(added);
        m_vbFileIsNew = VARIANT_FALSE;
        m_vbOnlySelected = vbOnlySelectedTopics;
        UpdateMMTasks();
        m_vbOnlySelected = VARIANT_FALSE;
        if (ties) m_references.Restore(std::move(*ties));
    }
    // When not connected, the application is released; the visible MindManager stays open.
    if (!m_bConnectedToHost) m_spApp = nullptr;
    m_bExporting = false;
    return S_OK;
}
