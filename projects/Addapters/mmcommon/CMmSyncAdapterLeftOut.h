// CMmSyncAdapter's answer to what the maps the program's document came from hold beyond its topics
// (IKeptSourceContent), for the program to say before another adapter writes the topics alone: a
// map opened here is counted from the private copy the adapter keeps of it, once until a save
// replaces that copy; in step each map as MindManager holds it at the moment. Included by the one
// file of a version's component that instantiates the adapter.
#pragma once
#include "Addapters/mmcommon/CMmSyncAdapter.h"
#include "Addapters/mmcommon/MapLeftOut.h"
#include "Addapters/mmcommon/TaskReads.h"
#include "common/SaidList.h"
#include "platform/com/Bstr.h"

#include <set>
#include <tuple>

template <class Traits> HRESULT CMmSyncAdapter<Traits>::LeftOutOfTopics(BSTR* source, BSTR* what)
{
    if (source) *source = nullptr;
    if (what) *what = nullptr;
    std::vector<std::u16string> names;
    MapLeftOut counted;
    const std::vector<bn::com::CComPtr<ITask>> roots = RootTasks();
    // A map the adapter holds no text of (no copy of it was taken, or MindManager went away with it)
    // is not told: none of what it held beyond the topics is in what the program holds anyway. A map
    // whose text the count cannot read is told as holding what could not be counted: a file written
    // from the topics may well lack it.
    const auto add = [&](std::u16string name, const std::optional<MapLeftOut>& map) {
        if (!map) return;
        MapLeftOut lost = *map;
        // The topics' attachments come over into the tree where the version takes them.
        if constexpr (Traits::attachments) lost.attachments = 0;
        if (lost.Empty()) return;
        names.push_back(std::move(name));
        counted += lost;
    };
    // What the map file at `copy` holds beyond its topics; one uncounted map where its text cannot be read.
    const auto countCopy = [](const std::filesystem::path& copy) -> std::optional<MapLeftOut> {
        if (copy.empty()) return std::nullopt;
        return CountMapFile(copy).value_or(UncountedMap());
    };
    if (m_bConnectedToHost && !m_bSendToMode) {
        // The maps whose topics the program's document holds, each once, with its roots.
        std::vector<std::pair<MapPtr, std::vector<bn::com::CComPtr<ITask>>>> maps;
        for (const bn::com::CComPtr<ITask>& root : roots) {
            const MapPtr map(Refs().DocumentOf(mmtask::IdOf(root)));
            if (!map) continue;
            auto it = std::find_if(maps.begin(), maps.end(), [&](const auto& m) { return m.first.IsEqualObject(map.p); });
            if (it == maps.end()) it = maps.insert(maps.end(), {map, {}});
            it->second.push_back(root);
        }
        for (const auto& [map, mapRoots] : maps) {
            bn::com::CComBSTR name;
            if (FAILED(CheckGone(map->get_Name(&name)))) name.Empty();
            add(std::u16string(name.view()), LiveMapLeftOut(map, mapRoots));
        }
    } else {
        for (KeptMap& kept : m_keptMaps) {
            if (std::none_of(roots.begin(), roots.end(), [&](const auto& root) { return root.IsEqualObject(kept.root.p); }))
                continue;
            if (!kept.leftOut) kept.leftOut = countCopy(kept.copy);
            add(kept.name.empty() ? mmtask::NameOf(kept.root) : kept.name, *kept.leftOut);
        }
    }
    if (names.empty()) return S_FALSE;
    const std::u16string text = counted.Text();
    std::u16string from;
    for (const std::u16string& name : names)
        from += (from.empty() ? u"" : u", ") + name;
    if (source) *source = bn::com::allocBstr(from);
    if (what) *what = bn::com::allocBstr(text);
    return S_OK;
}

template <class Traits> HRESULT CMmSyncAdapter<Traits>::LeftOutOfFile(BSTR, IDocumentData* document, BSTR* what)
{
    if (what) *what = nullptr;
    // In step MindManager's own map is saved as it holds it.
    if (m_spDocument && !m_bSendToMode) return S_FALSE;
    bn::com::CComPtr<ITaskTree> tree;
    bn::com::CComPtr<ITaskList> roots;
    if (!document || FAILED(document->get_TaskTree(&tree)) || !tree || FAILED(tree->get_RootTasks(&roots)) || !roots)
        return S_FALSE;
    const LONG count = mmtask::CountOf(roots);
    if (count < 2) return S_FALSE;
    if (what)
        *what = bn::com::allocBstr(u"the top level of its " + SaidCount(size_t(count), u"root topic", u"root topics") +
                                   u" (a map holds one central topic, and they go below it)");
    return S_OK;
}

template <class Traits>
std::optional<MapLeftOut> CMmSyncAdapter<Traits>::LiveMapLeftOut(Document* map,
                                                                 const std::vector<bn::com::CComPtr<ITask>>& roots)
{
    const TopicPtr central = mmobj::CentralTopicOf(map);
    bn::com::CComBSTR xml;
    if (!central || FAILED(CheckGone(central->get_Xml(&xml)))) return std::nullopt;
    std::optional<MapLeftOut> counted = CountTopicXml(bn::com::utf16ToUtf8(xml.view()));
    xml.Empty();
    if (!counted) return UncountedMap();
    // The map's links are no part of its topics' text: each topic of the roots' subtrees is asked
    // for its own, and a link met at both its ends counts once.
    std::set<std::tuple<std::u16string, std::u16string, std::u16string, std::u16string>> links;
    for (const bn::com::CComPtr<ITask>& root : roots)
        for (const mmobj::Relationship& r : RelationshipsOfSubtree(root))
            links.emplace(r.fromGuid, r.toGuid, r.label, r.xml);
    counted->relationships = links.size();
    return counted;
}
