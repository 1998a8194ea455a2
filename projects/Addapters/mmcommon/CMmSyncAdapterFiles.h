// CMmSyncAdapter's file commands: a new map, opening a ".mmap" into the program, saving, Save As and
// export to MindManager. A MindManager the adapter starts for them is hidden and ends by itself once
// the adapter lets go of it; one the user sees stays. Included by the one file of a version's
// component that instantiates the adapter.
#pragma once
#include "Addapters/mmcommon/CMmSyncAdapter.h"
#include "platform/com/ErrorInfo.h"

#include <optional>
#include <utility>

template <class Traits> HRESULT CMmSyncAdapter<Traits>::FileNew(LONG)
{
    const bool started = !m_spApp;
    HRESULT hr = EnsureApplication();
    if (FAILED(hr)) return hr;
    if (started) m_spApp->put_Visible(VARIANT_FALSE);
    m_spDocument = nullptr;
    m_spDocument = AddMap(VARIANT_FALSE, hr);
    if (FAILED(hr)) return hr;
    m_vbFileIsNew = VARIANT_TRUE;
    return S_OK;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::FileOpen(LONG, BSTR bsFileName, ITaskList*)
{
    if (!bsFileName) return E_INVALIDARG;
    HRESULT hr = EnsureApplication();
    if (FAILED(hr)) return hr;
    const bn::com::CComPtr<IMmDocuments> documents = Documents();
    if (!documents) return E_FAIL;
    m_spDocument = nullptr;
    m_bOpenedByAdapter = true;
    // The map becomes the program's own: its attachments come over as files.
    const bool sendTo = m_bSendToMode;
    m_bSendToMode = true;
    m_leftOut.clear();
    m_importResult = S_OK;
    bn::com::CComPtr<IDispatch> opened;
    hr = CheckGone(documents->Open(bsFileName, bn::com::CComBSTR(u""), VARIANT_FALSE, &opened));
    m_bSendToMode = sendTo;
    if (FAILED(hr)) {
        // MindManager's reason (the file and what is wrong with it) is the command's.
        bn::com::CComPtr<IErrorInfo> reason;
        GetErrorInfo(0, &reason);
        ReleaseMindManager();
        SetErrorInfo(0, reason);
        return hr;
    }
    m_vbFileIsNew = VARIANT_FALSE;
    // The opened event imported the map; a MindManager that raised none is read here.
    if (!m_spDocument && opened) {
        m_spDocument = mmobj::As<Document>(opened);
        m_bSendToMode = true;
        m_importResult = ImportMap(m_spDocument);
        m_bSendToMode = sendTo;
    }
    const HRESULT imported = m_importResult;
    VARIANT_BOOL visible = VARIANT_FALSE;
    if (m_spApp) m_spApp->get_Visible(&visible);
    // A hidden MindManager is not ended from here: the map is closed and, let go, it ends by itself.
    // The close is none of the program's business: it must not take the imported root topic along.
    UnadviseEvents();
    if (visible != VARIANT_TRUE) {
        if (const MapPtr map = mmobj::As<Document>(opened)) map->Close();
    }
    bn::com::CComPtr<IErrorInfo> reason;
    if (FAILED(imported)) GetErrorInfo(0, &reason);
    ReleaseMindManager();
    if (FAILED(imported)) {
        SetErrorInfo(0, reason);
        return imported;
    }
    return m_leftOut.empty() ? S_OK : ReportLeftOut();
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::FileSave()
{
    if (!m_spDocument) return S_FALSE;
    const HRESULT hr = CheckGone(m_spDocument->Save());
    if (SUCCEEDED(hr)) m_vbFileIsNew = VARIANT_FALSE;
    return hr;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::SaveTreeToNewMap(BSTR bsFileName)
{
    const bool started = !m_spApp;
    HRESULT hr = EnsureApplication();
    if (FAILED(hr)) return hr;
    if (started) UnadviseEvents(); // this hidden save raises no events here
    m_vbFileIsNew = VARIANT_FALSE;
    // In step the tasks stay tied to the user's maps; the new map's topics are theirs only while
    // the tree is written.
    std::optional<typename References::Ties> ties;
    if (m_bConnectedToHost) ties = Refs().Save();
    m_tiesBefore = ties ? &*ties : nullptr;
    HRESULT saved = E_FAIL;
    {
        BusyScope quiet(*this, true);
        m_spDocument = AddMap(VARIANT_TRUE, hr);
        if (SUCCEEDED(hr)) hr = UpdateMMTasks();
        // A map the tree could not be written into whole is not saved as the document.
        if (SUCCEEDED(hr) && m_spDocument) saved = CheckGone(m_spDocument->SaveAs(bsFileName, 0));
        if (m_spDocument) m_spDocument->Close();
        m_spDocument = nullptr;
    }
    m_tiesBefore = nullptr;
    if (ties) Refs().Restore(std::move(*ties));
    if (!m_bConnectedToHost) ReleaseMindManager();
    return FAILED(hr) ? hr : saved;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::FileSaveAs(BSTR bsFileName)
{
    if (!bsFileName) return E_INVALIDARG;
    if (!m_spDocument) return SaveTreeToNewMap(bsFileName);
    if (!m_bSendToMode) {
        const HRESULT hr = CheckGone(m_spDocument->SaveAs(bsFileName, 0));
        if (SUCCEEDED(hr)) m_vbFileIsNew = VARIANT_FALSE;
        return hr;
    }
    // The topics came from a send-to: the tree goes into a new map, and the map they came from stays
    // the current one, its topics tied to the tasks for the next refresh.
    HRESULT hr = S_OK;
    const MapPtr source = m_spDocument;
    MapPtr saved;
    {
        BusyScope quiet(*this, true); // the new map is no map of the user's
        saved = AddMap(VARIANT_TRUE, hr);
    }
    if (FAILED(hr)) return hr;
    m_spDocument = saved;
    const VARIANT_BOOL oneMap = m_vbSyncOnlyOneMap;
    m_vbSyncOnlyOneMap = VARIANT_TRUE;
    typename References::Ties ties = Refs().Save();
    hr = PushAllToMindManager(false);
    Refs().Restore(std::move(ties));
    m_vbSyncOnlyOneMap = oneMap;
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

template <class Traits> HRESULT CMmSyncAdapter<Traits>::FileClose()
{
    m_vbFileIsNew = VARIANT_FALSE;
    if (m_pDocumentData) m_pDocumentData->DeleteContents();
    m_spDocument = nullptr;
    return S_OK;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::FileExport(VARIANT_BOOL vbOnlySelectedTopics)
{
    m_bExporting = true;
    struct Done {
        bool& exporting;
        ~Done() { exporting = false; }
    } done{m_bExporting};
    const bool started = !m_spApp;
    HRESULT hr = EnsureApplication();
    if (FAILED(hr)) return hr;
    if (started) {
        UnadviseEvents();
        m_spApp->put_Visible(VARIANT_TRUE);
    }
    // In step with this MindManager, the new map would otherwise come back as a map of the user's,
    // and the tasks would stay tied to the copy instead of the user's maps.
    std::optional<typename References::Ties> ties;
    if (m_bConnectedToHost) ties = Refs().Save();
    m_tiesBefore = ties ? &*ties : nullptr;
    const MapPtr previous = m_spDocument;
    {
        BusyScope quiet(*this, true);
        m_spDocument = AddMap(VARIANT_TRUE, hr);
        if (SUCCEEDED(hr)) {
            m_vbFileIsNew = VARIANT_FALSE;
            m_vbOnlySelected = vbOnlySelectedTopics;
            if (m_pDocumentData) m_pDocumentData->ShowProgress(ExportedTaskCount());
            // A cancelled export (E_ABORT) leaves the map with the topics written so far, each of
            // them whole, and the document's summary: a sound map the user may keep or close.
            hr = UpdateMMTasks();
            if (m_pDocumentData) m_pDocumentData->HideProgress();
            m_vbOnlySelected = VARIANT_FALSE;
        }
    }
    m_tiesBefore = nullptr;
    if (ties) {
        Refs().Restore(std::move(*ties));
        m_spDocument = previous; // the user's map stays the one the program is in step with
    } else {
        // The exported map stays the current one; its ties would hold MindManager's objects for nothing.
        Refs().Clear();
        m_metTopics.clear();
        m_kept.Clear();
        m_spApp = nullptr;
    }
    return FAILED(hr) ? hr : S_OK;
}
