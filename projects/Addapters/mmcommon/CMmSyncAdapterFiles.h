// CMmSyncAdapter's file commands: a new map, opening a ".mmap" into the program, saving, Save As and
// export to MindManager. A MindManager the adapter starts for them is hidden and ends by itself once
// the adapter lets go of it; one the user sees stays. Included by the one file of a version's
// component that instantiates the adapter.
#pragma once
#include "Addapters/mmcommon/AttachmentFileNames.h"
#include "Addapters/mmcommon/AttachmentRecordNames.h"
#include "Addapters/mmcommon/CMmSyncAdapter.h"
#include "Addapters/mmcommon/LoadTaskFields.h"
#include "Addapters/mmcommon/TaskReads.h"
#include "Addapters/mmcommon/ValueDigest.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/Bstr.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mmadapter
{

// After the reason a map could not be kept: what its save lost.
inline constexpr char16_t kSavedFromTree[] =
    u"The map was saved from what this program shows: its relationships, topic pictures, floating topics, styles, "
    u"markers, positions and whatever else this program does not show are not in the saved file.";
inline constexpr char16_t kAttachmentsNotSaved[] = u" Nor are the attachments of its topics:";

// The reason a map was saved from the tree, with the attachments that left out named (the first few,
// then a count).
inline std::u16string SavedFromTree(const std::vector<std::u16string>& attachments)
{
    std::u16string text = kSavedFromTree;
    if (attachments.empty()) return text;
    constexpr size_t kNamed = 10;
    text += kAttachmentsNotSaved;
    for (size_t i = 0; i < attachments.size() && i < kNamed; ++i)
        text += (i == 0 ? u" " : u", ") + attachments[i];
    if (attachments.size() > kNamed)
        text += u", and " + bn::com::utf8ToUtf16(std::to_string(attachments.size() - kNamed)) + u" more";
    return text + u".";
}

// Copies `from` over the private file `to`, which stays the user's alone (a copy takes its source's mode).
inline bool CopyPrivately(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code ec;
    if (!std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec)) return false;
    std::filesystem::permissions(to, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    return !ec;
}

} // namespace mmadapter

template <class Traits> HRESULT CMmSyncAdapter<Traits>::FileNew(LONG)
{
    const bool started = !m_spApp;
    HRESULT hr = EnsureApplication();
    if (FAILED(hr)) return hr;
    if (started) m_spApp->put_Visible(VARIANT_FALSE);
    ForgetOpenedMap();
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
    ForgetOpenedMap();
    m_bOpenedByAdapter = true;
    // The map becomes the program's own: its attachments come over as files.
    const bool sendTo = m_bSendToMode;
    m_bSendToMode = true;
    m_leftOut.clear();
    m_missingPictures.clear();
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
    if (SUCCEEDED(imported)) KeepOpenedMap(std::filesystem::path(bn::com::utf16ToUtf8(bn::com::bstrView(bsFileName))));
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
    return ReportLeftOut();
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::FileSave()
{
    if (!m_spDocument) return S_FALSE;
    const HRESULT hr = CheckGone(m_spDocument->Save());
    if (SUCCEEDED(hr)) m_vbFileIsNew = VARIANT_FALSE;
    return hr;
}

template <class Traits> void CMmSyncAdapter<Traits>::DropKeptMaps(ITask* root)
{
    const bn::com::CComPtr<ITaskTree> tree = TaskTree();
    std::erase_if(m_keptMaps, [&](const KeptMap& kept) {
        const bool gone = (root && kept.root.IsEqualObject(root)) ||
                          !mmtask::TaskOf(tree, mmtask::IdOf(kept.root)).IsEqualObject(kept.root.p);
        if (gone && !kept.copy.empty()) m_openedCopy.Remove(kept.copy);
        return gone;
    });
}

template <class Traits> void CMmSyncAdapter<Traits>::KeepMap(ITask* root, const std::filesystem::path& file, UINT why)
{
    DropKeptMaps(root);
    KeptMap kept;
    kept.root = root;
    kept.name = bn::com::utf8ToUtf16(file.filename().string());
    if (!file.empty()) {
        // The map as it was read or saved, whatever becomes of its file meanwhile: the GUIDs name its topics.
        kept.copy = m_openedCopy.Create(".mmap");
        if (!kept.copy.empty() && !mmadapter::CopyPrivately(file, kept.copy)) {
            m_openedCopy.Remove(kept.copy);
            kept.copy.clear();
        }
        if (kept.copy.empty()) why = IDS_MAP_NOT_COPIED;
    }
    if (kept.copy.empty()) {
        kept.why = why;
    } else {
        kept.ties = SubtreeTies(root);
        kept.values = BranchValues(root);
        kept.summary = ProgramSummary();
    }
    m_keptMaps.push_back(std::move(kept));
}

template <class Traits>
auto CMmSyncAdapter<Traits>::SubtreeTies(ITask* top) -> std::vector<std::pair<LONG, std::u16string>>
{
    std::vector<std::pair<LONG, std::u16string>> ties;
    std::vector<bn::com::CComPtr<ITask>> pending{bn::com::CComPtr<ITask>(top)};
    while (!pending.empty()) {
        const bn::com::CComPtr<ITask> task = std::move(pending.back());
        pending.pop_back();
        if (const std::u16string* guid = Refs().GuidOf(mmtask::IdOf(task)))
            ties.emplace_back(mmtask::IdOf(task), *guid);
        const bn::com::CComPtr<ITaskList> subtasks = mmtask::SubtasksOf(task);
        for (LONG i = mmtask::CountOf(subtasks) - 1; i >= 0; --i)
            pending.push_back(mmtask::TaskAt(subtasks, i));
    }
    return ties;
}

template <class Traits> void CMmSyncAdapter<Traits>::KeepOpenedMap(const std::filesystem::path& file)
{
    ForgetOpenedMap();
    const std::vector<bn::com::CComPtr<ITask>> roots = RootTasks();
    if (roots.size() == 1) KeepMap(roots.front(), file, IDS_MAP_NOT_COPIED);
}

template <class Traits> auto CMmSyncAdapter<Traits>::WholeMapFiles(const std::vector<MapPtr>& maps) -> MapFiles
{
    MapFiles files;
    if (!m_bConnectedToHost || m_bSendToMode) return files;
    for (const MapPtr& map : maps) {
        bn::com::CComBSTR file;
        VARIANT_BOOL modified = VARIANT_TRUE;
        if (!map || FAILED(CheckGone(map->get_FullName(&file))) || FAILED(CheckGone(map->get_IsModified(&modified))))
            break;
        if (file.Length() != 0 && modified == VARIANT_FALSE)
            files.emplace_back(map, std::filesystem::path(file.toUtf8()));
    }
    return files;
}

template <class Traits> void CMmSyncAdapter<Traits>::KeepMindManagerMaps(const MapFiles& files, bool only)
{
    if (!m_bConnectedToHost || m_bSendToMode) return;
    if (!only) ForgetOpenedMap();
    for (const bn::com::CComPtr<ITask>& root : RootTasks()) {
        // Held: the calls below may call back into the ties.
        const MapPtr map(Refs().DocumentOf(mmtask::IdOf(root)));
        if (!map) continue;
        const auto file =
            std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.first.IsEqualObject(map.p); });
        if (only && file == files.end()) continue;
        const TopicPtr central = mmobj::CentralTopicOf(map.p);
        if (const std::u16string* guid = Refs().GuidOf(mmtask::IdOf(root));
            !central || !guid || *guid != mmobj::TopicGuid(central.p))
            continue;
        KeepMap(root, file != files.end() ? file->second : std::filesystem::path(), IDS_MAP_NOT_SAVED);
        // Kept with no copy: a save once MindManager is gone names the attachments it cannot write.
        bn::com::CComBSTR xml;
        if (file == files.end() && SUCCEEDED(CheckGone(central->get_Xml(&xml))))
            m_keptMaps.back().attachments = AttachmentFileNames(xml.view());
    }
}

template <class Traits> void CMmSyncAdapter<Traits>::KeepLeftMaps()
{
    if (!m_bConnectedToHost || m_bSendToMode) return;
    for (const bn::com::CComPtr<ITask>& root : RootTasks()) {
        if (std::any_of(m_keptMaps.begin(), m_keptMaps.end(),
                        [&](const KeptMap& kept) { return kept.root.IsEqualObject(root); }))
            continue;
        KeptMap& left = m_keptMaps.emplace_back();
        left.root = root;
        left.why = IDS_MAP_NOT_SAVED;
    }
}

template <class Traits> size_t CMmSyncAdapter<Traits>::BranchValues(ITask* top)
{
    ValueDigest digest;
    std::vector<bn::com::CComPtr<ITask>> pending{bn::com::CComPtr<ITask>(top)};
    while (!pending.empty()) {
        const bn::com::CComPtr<ITask> task = std::move(pending.back());
        pending.pop_back();
        TaskFieldsDigest fields;
        LoadTaskFields(fields, task);
        task->get_StrikeOut(&fields.strikeOut);
        digest.Bytes(KeptTaskValues(fields));
        digest.Bytes(KeptAttachmentRecords(task));
        bn::com::CComPtr<IAttachments> files;
        LONG count = 0;
        if (SUCCEEDED(task->get_Attachments(&files)) && files && SUCCEEDED(files->Count(&count)))
            for (LONG i = 0; i < count; ++i) {
                bn::com::CComPtr<IAttachment> file;
                bn::com::CComBSTR name;
                DATE time = 0;
                LONG size = 0;
                if (FAILED(files->Item(i, &file)) || !file) continue;
                file->get_FileName(&name);
                file->get_TimeModified(&time);
                file->FileSize(&size);
                digest.Text(name.view()), digest.Bytes(time), digest.Bytes(size);
            }
        const bn::com::CComPtr<ITaskList> subtasks = mmtask::SubtasksOf(task);
        const LONG subtaskCount = mmtask::CountOf(subtasks);
        digest.Bytes(subtaskCount);
        for (LONG i = subtaskCount - 1; i >= 0; --i)
            pending.push_back(mmtask::TaskAt(subtasks, i));
    }
    return digest.Value();
}

template <class Traits> void CMmSyncAdapter<Traits>::ForgetOpenedMap()
{
    m_openedCopy.RemoveAll();
    m_keptMaps.clear();
}

template <class Traits> std::optional<HRESULT> CMmSyncAdapter<Traits>::SaveOverOpenedMap(BSTR bsFileName)
{
    if (m_keptMaps.empty() || m_bConnectedToHost) return std::nullopt;
    // The kept maps whose roots the program's document still holds.
    const std::vector<bn::com::CComPtr<ITask>> roots = RootTasks();
    std::vector<size_t> held;
    for (size_t k = 0; k < m_keptMaps.size(); ++k)
        if (std::any_of(roots.begin(), roots.end(),
                        [&](const auto& root) { return root.IsEqualObject(m_keptMaps[k].root.p); }))
            held.push_back(k);
    if (held.empty()) {
        ForgetOpenedMap();
        return std::nullopt;
    }
    std::error_code ec;
    if (held.size() != 1 || !std::filesystem::is_regular_file(m_keptMaps[held[0]].copy, ec)) {
        // No map to bring in line: the tree goes into a new map, and the user learns what it lost.
        const UINT why = held.size() != 1          ? IDS_MAPS_NOT_KEPT
                         : m_keptMaps[held[0]].why ? m_keptMaps[held[0]].why
                                                   : IDS_MAP_NOT_COPIED;
        // Named from the tasks' records where the version keeps them (they follow MindManager's edits),
        // else as the map came over.
        std::vector<std::u16string> attachments;
        for (size_t k : held) {
            std::vector<std::u16string> names = m_keptMaps[k].attachments;
            if constexpr (Traits::attachments) names = AttachmentRecordNames(m_keptMaps[k].root);
            attachments.insert(attachments.end(), names.begin(), names.end());
        }
        ForgetOpenedMap();
        const HRESULT hr = SaveTreeToNewMap(bsFileName);
        return FAILED(hr) ? hr : Fail(S_FALSE, why, mmadapter::SavedFromTree(attachments));
    }
    KeptMap& kept = m_keptMaps[held[0]];
    const std::filesystem::path base = kept.copy;
    const bool started = !m_spApp;
    HRESULT hr = EnsureApplication();
    if (FAILED(hr)) return hr;
    if (started) UnadviseEvents(); // this hidden save raises no events here
    const bn::com::CComPtr<IMmDocuments> documents = Documents();
    if (!documents) return E_FAIL;
    HRESULT saved = E_FAIL;
    {
        BusyScope quiet(*this, true);
        bn::com::CComPtr<IDispatch> opened;
        hr = CheckGone(documents->Open(bn::com::CComBSTR(bn::com::utf8ToUtf16(base.string())), bn::com::CComBSTR(u""),
                                       VARIANT_FALSE, &opened));
        m_spDocument = mmobj::As<Document>(opened);
        if (SUCCEEDED(hr) && !m_spDocument) hr = E_FAIL;
        if (SUCCEEDED(hr)) {
            Refs().Clear();
            for (const auto& [id, guid] : kept.ties)
                Refs().Set(id, guid, m_spDocument.p);
            // A tree unchanged since the map was read (or last saved) leaves the map as it is: reading
            // a map's whole text to find nothing to write costs a map of long texts several times them.
            // The summary takes the document properties the user changed since, and keeps the others.
            const bool opened = std::exchange(m_bOpenedByAdapter, true);
            m_summaryAsKept = &kept.summary;
            if (BranchValues(kept.root) != kept.values) {
                m_bKeepUnedited = true;
                hr = PushAllToMindManager(true);
                m_bKeepUnedited = false;
            } else if (kept.summary != ProgramSummary()) {
                UpdateMmDocumentData();
            }
            m_summaryAsKept = nullptr;
            m_bOpenedByAdapter = opened;
            // A map the tree could not be brought in line with whole is not saved as the document.
            if (SUCCEEDED(hr)) saved = CheckGone(m_spDocument->SaveAs(bsFileName, 0));
        }
        if (m_spDocument) m_spDocument->Close();
        m_spDocument = nullptr;
    }
    // The saved map is the base of the next save, its new topics tied as well.
    if (SUCCEEDED(hr) && SUCCEEDED(saved)) {
        const std::filesystem::path file(bn::com::utf16ToUtf8(bn::com::bstrView(bsFileName)));
        if (mmadapter::CopyPrivately(file, base)) {
            kept.ties = Refs().Guids();
            kept.values = BranchValues(kept.root);
            kept.name = bn::com::utf8ToUtf16(file.filename().string());
            kept.leftOut.reset();
            kept.summary = ProgramSummary();
        }
    }
    ReleaseMindManager();
    return FAILED(hr) ? hr : saved;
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
    const bool saving = std::exchange(m_bSavingFile, true);
    const HRESULT hr = SaveFileAs(bsFileName);
    m_bSavingFile = saving;
    return hr;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::SaveFileAs(BSTR bsFileName)
{
    if (!m_spDocument) {
        if (const std::optional<HRESULT> kept = SaveOverOpenedMap(bsFileName)) return *kept;
        return SaveTreeToNewMap(bsFileName);
    }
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
    ForgetOpenedMap();
    // The document goes, and with it every way back to the maps deleted from it.
    EndKeptProgress();
    m_kept.Clear();
    if (m_pDocumentData) m_pDocumentData->DeleteContents();
    m_spDocument = nullptr;
    return ReportSavedMaps(S_OK);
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
