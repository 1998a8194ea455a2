/*
 * Owns one map's tree and keeps its GUID index in step with it. `setCentral` rebuilds the index
 * from the central tree and the relationship labels, and `indexSubtree`/`unindexSubtree` add or
 * remove a subtree when callers change the tree. Every walk uses an explicit stack, so a deep map
 * cannot exhaust the call stack. `repairGuids` lets callers make GUIDs unique before indexing.
 */
#include "standins/mindmanager/MapDocument.h"

#include "platform/com/Guid.h"

#include <vector>

namespace bn::standins::mm {

namespace {

// Visits a topic and everything below it without recursion: maps may be deep.
template <class F> void forSubtree(const MapTopic& top, F f)
{
    std::vector<const MapTopic*> pending{&top};
    while (!pending.empty()) {
        const MapTopic* t = pending.back();
        pending.pop_back();
        f(*t);
        // Children are pushed in order and popped last first; the order does not matter to these
        // visitors.
        for (const auto& child : t->children()) pending.push_back(child.get());
    }
}

} // namespace

void repairGuids(MapTopic& top, std::unordered_set<std::u16string>& seen)
{
    std::vector<MapTopic*> pending{&top};
    while (!pending.empty()) {
        MapTopic* t = pending.back();
        pending.pop_back();
        // Example: a second topic named the same as one already seen fails the insert and is given
        // a fresh GUID.
        if (t->guid.empty() || !seen.insert(t->guid).second) {
            t->guid = MapDocument::newTopic(u"")->guid;
            seen.insert(t->guid);
        }
        for (const auto& child : t->children()) pending.push_back(child.get());
    }
}

// Goes through `setCentral` so that the first topic is indexed too.
MapDocument::MapDocument(std::u16string centralText) { setCentral(newTopic(std::move(centralText))); }

void MapDocument::setCentral(std::unique_ptr<MapTopic> central)
{
    // The index is rebuilt from scratch, so `relationships` must already hold the labels that are
    // to be found.
    byGuid_.clear();
    central_ = std::move(central);
    indexSubtree(*central_);
    for (const MapRelationship& r : relationships)
        for (const auto& label : r.labels) indexSubtree(*label);
}

std::unique_ptr<MapTopic> MapDocument::newTopic(std::u16string text)
{
    auto topic = std::make_unique<MapTopic>();
    GUID guid{};
    CoCreateGuid(&guid);
    topic->guid = com::guidToString(guid);
    topic->text = std::move(text);
    return topic;
}

void MapDocument::indexSubtree(MapTopic& topic)
{
    // An unparseable GUID is not stored, so that topic cannot be found; a repeated one replaces
    // the earlier entry.
    forSubtree(topic, [this](const MapTopic& t) { byGuid_.insert(t.guid, const_cast<MapTopic*>(&t)); });
}

void MapDocument::unindexSubtree(const MapTopic& topic)
{
    // Only an entry still pointing at this topic is removed, so another topic that took the same
    // GUID stays findable.
    forSubtree(topic, [this](const MapTopic& t) { byGuid_.erase(t.guid, &t); });
}

} // namespace bn::standins::mm
