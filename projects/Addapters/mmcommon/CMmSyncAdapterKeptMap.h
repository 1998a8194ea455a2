// CMmSyncAdapter's members that keep a map the program closes while in step (the task of its
// central topic deleted) and open it again whole when the program brings the task back (its undo of
// the delete, or a paste after a cut at the top level): its topics, floating topics, links, styles,
// attachments and view data, its file and the changes it held that are in no file. Included by the
// one file of a version's component that instantiates the adapter.
#pragma once
#include "Addapters/mmcommon/CMmSyncAdapter.h"
#include "Addapters/mmcommon/CMmSyncAdapterFiles.h"
#include "Addapters/mmcommon/CMmSyncAdapterKept.h"
#include "Addapters/mmcommon/SameFileBytes.h"
#include "Addapters/mmcommon/TaskReads.h"
#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

template <class Traits> void CMmSyncAdapter<Traits>::KeepClosingMap(ITask* task, Topic* central, Document* map)
{
    if (!task || !central || !map) return;
    bn::com::CComBSTR file, name;
    VARIANT_BOOL modified = VARIANT_TRUE;
    if (FAILED(CheckGone(map->get_FullName(&file))) || FAILED(CheckGone(map->get_IsModified(&modified)))) return;
    KeptMapFile whole;
    if (file.Length() != 0) whole.file = std::filesystem::path(file.toUtf8());
    whole.changed = whole.file.empty() || modified != VARIANT_FALSE;
    // Named as the map is, so that the map opened from the copy goes by its name.
    std::string copyName = whole.file.filename().string();
    if (copyName.empty() && SUCCEEDED(CheckGone(map->get_Name(&name)))) copyName = name.toUtf8() + ".mmap";
    whole.copy = m_kept.Copies().CreateNamed(copyName);
    bool copied = false;
    if (!whole.copy.empty()) {
        if (whole.changed) {
            // Saved into the copy as MindManager holds it, changes and all: it closes next, so the
            // file it goes by meanwhile is nobody's concern. The save is no event for the program.
            BusyScope quiet(*this, true);
            copied = SUCCEEDED(CheckGone(map->SaveAs(bn::com::CComBSTR(bn::com::utf8ToUtf16(whole.copy.string())), 0)));
        } else {
            // Its file holds it as it is; the copy tells later whether the file still does.
            copied = mmadapter::CopyPrivately(whole.file, whole.copy);
        }
    }
    if (!copied && !whole.copy.empty()) {
        m_kept.Copies().Remove(whole.copy);
        whole.copy.clear();
    }
    // Kept with no copy too: the topics then come back into a new map, as a deleted branch does.
    KeepBranch(task, central, std::move(whole));
}

template <class Traits> bool CMmSyncAdapter<Traits>::ReopenKeptMap(const KeptArrival& arrival, ITask* task)
{
    KeptBranch* branch = arrival.topic == 0 ? m_kept.Find(arrival.branch) : nullptr;
    if (!branch || !branch->whole || branch->whole->copy.empty() || branch->reopened) return false;
    // Each task is tied to the topic of the GUID its topic had: a topic whose GUID was not read
    // cannot be found again.
    std::vector<std::pair<LONG, std::u16string>> ties;
    for (const KeptTopic& kept : branch->topics) {
        if (kept.guid.empty()) return false;
        ties.emplace_back(kept.arrival, kept.guid);
    }
    const bn::com::CComPtr<IMmDocuments> documents = Documents();
    if (!documents) return false;
    const KeptMapFile whole = *branch->whole; // a copy: calls into MindManager may let go of the branch
    const bn::com::CComPtr<IUnknown> closed = branch->map;
    // Its own file when that still holds the map as it closed. Otherwise the copy, read-only and
    // marked changed: MindManager asks before it drops the map and asks where to save it, so that
    // nothing goes into the private copy unseen.
    const bool own = !whole.changed && SameFileBytes(whole.file, whole.copy);
    MapPtr map;
    TopicPtr central;
    {
        // The program holds the map's tasks already: its opening is no event for the program.
        BusyScope quiet(*this, true);
        bn::com::CComPtr<IDispatch> opened;
        const HRESULT hr =
            CheckGone(documents->Open(bn::com::CComBSTR(bn::com::utf8ToUtf16((own ? whole.file : whole.copy).string())),
                                      bn::com::CComBSTR(u""), own ? VARIANT_FALSE : VARIANT_TRUE, &opened));
        map = mmobj::As<Document>(opened);
        if (FAILED(hr) || !map) return false;
        central = mmobj::CentralTopicOf(map.p);
        if (!central || mmobj::TopicGuid(central.p) != ties.front().second) {
            // MindManager gave its topics other GUIDs: the tasks cannot be tied to them.
            map->Close();
            return false;
        }
        if (!own) {
            bn::com::CComBSTR text;
            if (SUCCEEDED(central->get_Text(&text))) central->put_Text(text);
        }
    }
    branch = m_kept.Find(arrival.branch);
    if (!branch) return false;
    branch->reopened = true;
    if (own) {
        m_kept.Copies().Remove(whole.copy);
        branch->whole->copy.clear();
    }
    // What is kept of the branches deleted from it before it closed is of the map again.
    m_kept.MoveMap(closed, map.p);
    for (const auto& [id, guid] : ties)
        Refs().Set(id, guid, map.p);
    m_spDocument = map;
    KeptTopicBack(arrival, task, central);
    return true;
}

template <class Traits> bool CMmSyncAdapter<Traits>::KeptMapTopicBack(const KeptArrival& arrival, ITask* task)
{
    const KeptBranch* branch = m_kept.Find(arrival.branch);
    if (!branch || !branch->reopened) return false;
    const TopicPtr topic = Refs().FindTopic(mmtask::IdOf(task));
    if (!topic) return false;
    // The task holds other values than its topic's task did: the program's go into the topic.
    if (!arrival.whole) WriteTask(topic, task);
    KeptTopicBack(arrival, task, topic);
    return true;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::ReportSavedMaps(HRESULT hr)
{
    if (FAILED(hr)) return hr;
    const std::vector<SavedKeptMap> saved = m_kept.TakeSavedMaps();
    if (saved.empty()) return hr;
    std::u16string text;
    for (const SavedKeptMap& map : saved) {
        std::u16string line(Traits::String(map.saved.empty() ? IDS_KEPT_MAP_LOST : IDS_KEPT_MAP_SAVED));
        const auto put = [&line](std::u16string_view mark, const std::filesystem::path& value) {
            if (const size_t at = line.find(mark); at != std::u16string::npos)
                line.replace(at, mark.size(), u"\"" + bn::com::utf8ToUtf16(value.string()) + u"\"");
        };
        put(u"%1", map.name);
        put(u"%2", map.saved);
        text += (text.empty() ? u"" : u"\n") + line;
    }
    bn::com::setErrorInfo(Traits::errorSource, text, IID_IBNAdapter);
    return S_FALSE;
}
