/*
 * Holds the open maps, the active map, a clipboard and a list of busy topic GUIDs, and makes every
 * change to maps, topics, relationships, labels and selections. Topic changes fire a Before event
 * through the event hub, look the topic up again because sinks may have changed the map meanwhile,
 * make the change, fire the After event and then notify the host. Document and topic COM objects
 * are made on demand in the version 5 or version 6 form and are given the model through
 * shared_from_this, which is why the model is made only by create. A closed map keeps its
 * MapState, but its topics and relationships are dropped.
 */
#include "standins/mindmanager/MmModel.h"

#include "common/MmOid.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/Guid.h"
#include "standins/mindmanager/CMm6EventObjects.h"
#include "standins/mindmanager/CMmDocument.h"
#include "standins/mindmanager/CMmTopic.h"
#include "standins/mindmanager/CMmCommand.h"
#include "standins/mindmanager/MmCommandTable.h"
#include "standins/mindmanager/MmEventHub.h"
#include "standins/mindmanager/MapValues.h"
#include "standins/mindmanager/MmapFile.h"
#include "standins/mindmanager/TopicXml.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <unordered_set>

namespace bn::standins::mm {

namespace {

// Adds the GUID of each element `text` names by its OId to `guids`.
void insertOidGuids(std::string_view text, std::unordered_set<std::u16string>& guids)
{
    constexpr std::string_view kOid = " OId=\"";
    // Each ` OId="` found starts a value that runs to the next quote; for example, in `<t
    // OId="X"/>` the X is handed to GuidFromOid, and a non-empty result is added.
    for (size_t at = text.find(kOid); at != std::string_view::npos; at = text.find(kOid, at)) {
        at += kOid.size();
        const size_t end = text.find('"', at);
        // A value with no closing quote ends the scan.
        if (end == std::string_view::npos) return;
        if (std::u16string guid = GuidFromOid(text.substr(at, end - at)); !guid.empty()) guids.insert(std::move(guid));
        // The next search starts at the closing quote, so the same attribute is never matched
        // twice.
        at = end;
    }
}

std::string absolutePath(const std::string& path)
{
    std::error_code ec;
    const auto abs = std::filesystem::absolute(std::filesystem::path(path), ec);
    // If the path cannot be made absolute, it is returned as given. Otherwise `.` and `..` are
    // folded, so two spellings of one file compare equal in saveMapAs.
    return ec ? path : abs.lexically_normal().string();
}

std::u16string freshGuid()
{
    GUID g{};
    CoCreateGuid(&g);
    return com::guidToString(g);
}

// Refuses a change that would make the map deeper than a map file may be.
bool tooDeep(const MapTopic& parent, const MapTopic& topic)
{
    // The moved or new subtree starts one level below the parent, so its deepest topic lands at
    // depth() + 1 + height(). The error info is set here so that the caller's E_INVALIDARG carries
    // the message.
    if (parent.depth() + 1 + topic.height() <= kMaxMapDepth) return false;
    com::setErrorInfo("Map editor stand-in", "The map would be more than 1,000 levels deep: nothing was changed.");
    return true;
}

// Holds a topic's GUID in a list for the length of a change.
struct Busy {
    std::vector<std::u16string>& list;
    // The GUID is pushed on construction and popped when the scope ends, so nested holds unwind in
    // reverse order; busy() finds the GUID while sinks run during the change.
    explicit Busy(std::vector<std::u16string>& l, std::u16string guid) : list(l) { list.push_back(std::move(guid)); }
    ~Busy() { list.pop_back(); }
};

} // namespace

std::shared_ptr<MmModel> MmModel::create(int version, MmHost* host)
{
    // The model is always owned by a shared_ptr, because documentObject and topicObject call
    // shared_from_this.
    return std::shared_ptr<MmModel>(new MmModel(version, host));
}

// Any version other than 5 becomes 6 (for example, 7 or 0 gives 6), and the hub and command table
// are built with that value.
MmModel::MmModel(int version, MmHost* host)
    : version_(version == 5 ? 5 : 6), host_(host), hub_(std::make_shared<MmEventHub>(version_)),
      commands_(std::make_shared<MmCommandTable>(version_))
{
}

MmModel::~MmModel() = default;

// Looks a map up by address to get its owning pointer; it returns nullptr for a map that is no
// longer listed, such as one that closeMap removed.
std::shared_ptr<MapState> MmModel::mapOf(const MapState& map) const
{
    for (const auto& m : maps_)
        if (m.get() == &map) return m;
    return nullptr;
}

std::string MmModel::readOnlyReason(const MapState& map)
{
    // A map that was read only in part explains itself with the reader's message; any other
    // read-only map is explained by its path.
    if (!map.doc.incomplete.empty())
        return map.doc.incomplete + " It is open read-only: save it under another name.";
    return "The map " + map.path + " was opened read-only: save it with Save As under another name.";
}

bool MmModel::attachmentBytes(std::string_view entry, AttachmentBytes& bytes) const
{
    // The active map first: a topic's XML is most often put back into the map it came from.
    std::vector<const MapState*> order;
    if (active_) order.push_back(active_.get());
    for (const auto& m : maps_)
        if (m != active_) order.push_back(m.get());
    // Open maps are searched in order, starting with the active one, and the first attachment or
    // note picture that holds the entry and is not missing gives the bytes.
    for (const MapState* map : order) {
        // The topics of a closed map were already freed by closeMap.
        if (map->closed) continue;
        // Labels hang off relationships rather than the topic tree, so each label is pushed as an
        // extra root of the depth-first walk.
        std::vector<const MapTopic*> pending{&map->doc.central()};
        for (const MapRelationship& r : map->doc.relationships)
            for (const auto& label : r.labels) pending.push_back(label.get());
        while (!pending.empty()) {
            const MapTopic* t = pending.back();
            pending.pop_back();
            for (const MapAttachment& a : t->attachments)
                if (!a.missing && a.entry == entry) {
                    bytes = a.bytes;
                    return true;
                }
            for (const NotePicture& p : t->notePictures)
                if (!p.file.missing && p.file.entry == entry) {
                    bytes = p.file.bytes;
                    return true;
                }
            for (const auto& child : t->children()) pending.push_back(child.get());
        }
    }
    return false;
}

AttachmentResolver MmModel::entryResolver() const
{
    // Only URIs that start with kArchiveScheme are resolved: the remainder becomes the entry name,
    // and the bytes come from whichever open map holds that entry. The lambda captures `this`, so
    // it must not outlive the model.
    return [this](MapAttachment& a, std::string_view uri, std::string&) {
        if (!uri.starts_with(kArchiveScheme)) return false;
        a.entry = std::string(uri.substr(kArchiveScheme.size()));
        return attachmentBytes(a.entry, a.bytes);
    };
}

std::u16string MmModel::name(const MapState& map)
{
    // An unsaved map is named by its title (Map1, Map2, and so on); a saved one by its file name,
    // so maps/plan.mmap gives plan.mmap.
    if (map.path.empty()) return map.title;
    return com::utf8ToUtf16(std::filesystem::path(map.path).filename().string());
}

bool MmModel::busy(std::u16string_view guid) const
{
    // True while a delete or move of that topic holds a Busy entry.
    return std::find(busy_.begin(), busy_.end(), guid) != busy_.end();
}

// ---- objects and events ----

HRESULT MmModel::documentObject(MapState& map, IDispatch** out)
{
    // Clears *out before any failure, so callers never see a stale pointer.
    if (!out) return E_POINTER;
    *out = nullptr;
    // One document object is cached per map and AddRef'd for each caller. When the object is first
    // made, the cache stores the pointer without an AddRef of its own.
    if (map.documentObject) {
        *out = map.documentObject;
        (*out)->AddRef();
        return S_OK;
    }
    // The object is built with the owning pointer; a map no longer in maps_ gives E_UNEXPECTED.
    auto state = mapOf(map);
    if (!state) return E_UNEXPECTED;
    IDispatch* d = nullptr;
    HRESULT hr;
    if (version_ == 5) {
        CMm5Document* doc = nullptr;
        hr = com::createObject(&doc, shared_from_this(), state);
        d = static_cast<IDispatch*>(doc);
    } else {
        CMm6Document* doc = nullptr;
        hr = com::createObject(&doc, shared_from_this(), state);
        d = static_cast<IDispatch*>(doc);
    }
    if (FAILED(hr)) return hr;
    map.documentObject = d;
    *out = d;
    return S_OK;
}

HRESULT MmModel::topicObject(MapState& map, std::u16string_view guid, IDispatch** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    auto state = mapOf(map);
    if (!state) return E_UNEXPECTED;
    // Unlike the document object, a new topic object is made on each call, built from the map and
    // the GUID alone.
    if (version_ == 5)
        return com::createInstance<CMm5Topic>(IID_IDispatch, reinterpret_cast<void**>(out), shared_from_this(), state,
                                              std::u16string(guid));
    return com::createInstance<CMm6Topic>(IID_IDispatch, reinterpret_cast<void**>(out), shared_from_this(), state,
                                          std::u16string(guid));
}

HRESULT MmModel::guidOf(MapState& map, IDispatch* topic, std::u16string& guid) const
{
    if (!topic) return E_POINTER;
    com::CComBSTR text;
    HRESULT hr;
    if (version_ == 5) {
        com::CComPtr<IMm5Topic> t;
        hr = topic->QueryInterface(IID_IMm5Topic, reinterpret_cast<void**>(&t));
        if (SUCCEEDED(hr)) hr = t->get_Guid(&text);
    } else {
        com::CComPtr<IMm6Topic> t;
        hr = topic->QueryInterface(IID_IMm6Topic, reinterpret_cast<void**>(&t));
        if (SUCCEEDED(hr)) hr = t->get_Guid(&text);
    }
    // An object that lacks this version's topic interface gives E_INVALIDARG rather than
    // E_NOINTERFACE.
    if (FAILED(hr)) return hr == E_NOINTERFACE ? E_INVALIDARG : hr;
    guid = std::u16string(text.view());
    return map.topic(guid) ? S_OK : E_INVALIDARG; // a topic of another map
}

void MmModel::fireTopic(MapState& map, LONG flag, SHORT phase, const MapTopic& topic)
{
    // With no sources joined, no COM objects are made for the event.
    if (hub_->idle()) return;
    const std::u16string text = topic.text; // the topic may go while sinks run
    com::CComPtr<IDispatch> object;
    // If the topic object cannot be made, the event is dropped without an error.
    if (FAILED(topicObject(map, topic.guid, &object))) return;
    // Version 6 sends the topic inside an event-objects collection tied to the map's document;
    // version 5 sends the topic object itself.
    if (version_ == 6) {
        com::CComPtr<IDispatch> document;
        documentObject(map, &document);
        com::CComPtr<CMm6EventObjects> objects;
        if (FAILED(com::createObject(&objects, document, std::vector<com::CComPtr<IDispatch>>{object}))) return;
        hub_->fire(flag, phase, static_cast<IMm6EventObjects*>(objects.p), text);
    } else {
        hub_->fire(flag, phase, object, text);
    }
}

void MmModel::fireMap(MapState& map, LONG flag, SHORT phase)
{
    // Map events carry the document object and the map's display name from name().
    if (hub_->idle()) return;
    com::CComPtr<IDispatch> document;
    if (FAILED(documentObject(map, &document))) return;
    hub_->fire(flag, phase, document, name(map));
}

// ---- maps ----

std::shared_ptr<MapState> MmModel::newMap()
{
    auto map = std::make_shared<MapState>();
    // The callbacks capture the raw map and `this` rather than shared pointers, so they keep
    // neither the map nor the model alive.
    MapState* raw = map.get();
    map->beforeChange = [this, raw](MapTopic& t) { fireTopic(*raw, mmEventFlagTopicModified, mmEventPhaseBefore, t); };
    map->afterChange = [this, raw](MapTopic& t) {
        // The GUID is copied before the After event because a sink may delete the topic and free
        // `t`.
        const std::u16string guid = t.guid;
        fireTopic(*raw, mmEventFlagTopicModified, mmEventPhaseAfter, t);
        tell([&](MmHost& h) { h.topicChanged(*raw, guid); });
    };
    map->summaryChanged = [this, raw] { tell([&](MmHost& h) { h.mapChanged(*raw); }); };
    return map;
}

// The old active map hears 256, the new one `opened` or `added`, then 128.
void MmModel::setActive(const std::shared_ptr<MapState>& map, bool opened, bool added)
{
    std::shared_ptr<MapState> old = active_;
    // A map that was closed meanwhile hears no deactivation.
    if (old && !old->closed) fireMap(*old, mmEventFlagDocumentDeactivated, mmEventPhaseAfter);
    // A new map is listed and made active before its Opened or Added event, so sinks already find
    // it in maps(); a sink may close it during that event.
    if (!map->closed && (opened || added)) {
        maps_.push_back(map);
        active_ = map;
        fireMap(*map, opened ? mmEventFlagDocumentOpened : mmEventFlagDocumentAdded, mmEventPhaseAfter);
        tell([](MmHost& h) { h.mapListChanged(); });
    }
    if (map->closed) return; // a sink closed it meanwhile
    // Set again because a sink may have activated another map during the Opened or Added event.
    active_ = map;
    fireMap(*map, mmEventFlagDocumentActivated, mmEventPhaseAfter);
    tell([&](MmHost& h) { h.activeMapChanged(active_.get()); });
}

std::shared_ptr<MapState> MmModel::addMap(bool visible)
{
    auto map = newMap();
    map->visible = visible;
    // Untitled maps are counted across the model's lifetime: the first is Map1, the next Map2, and
    // a number is not reused after its map closes.
    map->title = u"Map" + com::utf8ToUtf16(std::to_string(++untitled_));
    setActive(map, false, true);
    return map;
}

std::shared_ptr<MapState> MmModel::openMap(const std::string& path, bool readOnly, std::string& error)
{
    auto map = newMap();
    // On a read failure, nullptr is returned with whatever readMmap put in `error`; nothing is
    // listed and no event fires.
    if (!readMmap(path, map->doc, error)) return nullptr;
    map->path = absolutePath(path);
    // What was not read whole is never written over: the map opens read-only.
    map->readOnly = readOnly || !map->doc.incomplete.empty();
    setActive(map, true, false);
    return map;
}

HRESULT MmModel::saveMap(MapState& map, std::string& error)
{
    if (map.closed) return E_UNEXPECTED;
    if (map.path.empty()) {
        error = "The map " + com::utf16ToUtf8(name(map)) + " has no file yet: save it with Save As.";
        return E_FAIL;
    }
    if (map.readOnly) {
        error = readOnlyReason(map);
        return E_ACCESSDENIED;
    }
    // A plain save goes through saveMapAs with the map's own path, which was already made absolute
    // by openMap or an earlier Save As.
    return saveMapAs(map, map.path, error);
}

HRESULT MmModel::saveMapAs(MapState& map, const std::string& path, std::string& error)
{
    if (map.closed) return E_UNEXPECTED;
    if (path.empty()) {
        error = "The map " + com::utf16ToUtf8(name(map)) + " was not saved: no file name was given.";
        return E_INVALIDARG;
    }
    const std::string target = absolutePath(path);
    // Only writing over the map's own file is refused. For example, a map opened read-only from
    // a.mmap can still be saved as b.mmap, which then clears readOnly.
    if (target == map.path && map.readOnly) {
        error = readOnlyReason(map);
        return E_ACCESSDENIED;
    }
    if (!writeMmap(target, map.doc, error)) return E_FAIL;
    if (target != map.path) {
        map.readOnly = false;
        map.doc.incomplete.clear(); // the new file holds all there is
    }
    map.path = target;
    // The Saved event and the host notice come after the path and modified flag are settled.
    map.modified = false;
    fireMap(map, mmEventFlagDocumentSaved, mmEventPhaseAfter);
    tell([&](MmHost& h) { h.mapChanged(map); });
    return S_OK;
}

HRESULT MmModel::closeMap(MapState& map)
{
    if (map.closed) return E_UNEXPECTED;
    // closing_ lists the maps whose Before event is running, so a sink that closes the same map
    // from inside that event gets S_FALSE instead of a nested close.
    if (std::find(closing_.begin(), closing_.end(), &map) != closing_.end()) return S_FALSE;
    // `keep` holds the MapState alive through the event and after it leaves maps_.
    auto keep = mapOf(map);
    if (!keep) return E_UNEXPECTED;
    closing_.push_back(&map);
    fireMap(map, mmEventFlagDocumentClosed, mmEventPhaseBefore);
    closing_.erase(std::find(closing_.begin(), closing_.end(), &map));
    // Marked closed before its topics are dropped, so later calls through its objects return
    // E_UNEXPECTED.
    map.closed = true;
    map.selection.clear();
    maps_.erase(std::find(maps_.begin(), maps_.end(), keep));
    // The map's objects fail from now on; its topics are freed.
    map.doc.relationships.clear();
    map.doc.setCentral(MapDocument::newTopic(u""));
    tell([](MmHost& h) { h.mapListChanged(); });
    // The last listed map becomes active, or none if the list is empty; no Activated or
    // Deactivated events fire for this switch.
    if (active_ == keep) {
        active_ = maps_.empty() ? nullptr : maps_.back();
        tell([&](MmHost& h) { h.activeMapChanged(active_.get()); });
    }
    return S_OK;
}

HRESULT MmModel::activateMap(MapState& map)
{
    if (map.closed) return E_UNEXPECTED;
    auto state = mapOf(map);
    if (!state) return E_UNEXPECTED;
    // Activating the map that is already active fires nothing.
    if (active_ == state) return S_OK;
    setActive(state, false, false);
    return S_OK;
}

// ---- topics ----

HRESULT MmModel::link(MapState& map, std::u16string_view parentGuid, long index, std::unique_ptr<MapTopic> topic,
                      bool oneByOne, std::u16string* guid)
{
    std::vector<std::unique_ptr<MapTopic>> later;
    // With oneByOne set, the children are detached first and linked afterwards one at a time,
    // recursively, so each topic gets its own Added events. For example, pasting A with children B
    // and C fires events for A, then for B and its subtree, then for C.
    if (oneByOne)
        while (!topic->children().empty()) later.push_back(topic->takeChild(topic->children().front().get()));
    MapTopic* raw = topic.get();
    const std::u16string g = topic->guid;
    map.doc.indexSubtree(*topic); // found by its GUID (and free-standing) while its (1,1) runs
    fireTopic(map, mmEventFlagTopicAdded, mmEventPhaseBefore, *raw);
    MapTopic* parent = map.topic(parentGuid);
    if (!parent || map.doc.find(g) != raw) { // a sink deleted the parent or closed the map meanwhile
        // The subtree is unindexed only if the map is open and its index still points at this
        // topic.
        if (!map.closed && map.doc.find(g) == raw) map.doc.unindexSubtree(*topic);
        return E_UNEXPECTED;
    }
    // A negative index is passed as SIZE_MAX; any other index is passed as is.
    parent->insertChild(index < 0 ? SIZE_MAX : size_t(index), std::move(topic));
    map.modified = true;
    if (guid) *guid = g;
    fireTopic(map, mmEventFlagTopicAdded, mmEventPhaseAfter, *raw);
    // Each held child is linked only while `g` is still in the map; if a sink deleted the topic,
    // the remaining children are dropped.
    for (auto& child : later)
        if (map.topic(g)) link(map, g, -1, std::move(child), true, nullptr);
    tell([&](MmHost& h) { h.treeChanged(map); });
    return S_OK;
}

std::unique_ptr<MapTopic> MmModel::unlink(MapState& map, MapTopic& topic, bool keepRelationships)
{
    // Callers make sure the topic has a parent, since parent() is used without a check.
    std::unique_ptr<MapTopic> taken = topic.parent()->takeChild(&topic);
    map.doc.unindexSubtree(*taken);
    if (!keepRelationships && !map.doc.relationships.empty()) {
        // The topics that go, the floating ones among what their elements keep as read too: the
        // relationships that end at any of them go with them.
        const bool asRead = std::any_of(map.doc.relationships.begin(), map.doc.relationships.end(),
                                        [](const MapRelationship& r) { return !r.raw.empty(); });
        std::unordered_set<std::u16string> gone;
        std::vector<const MapTopic*> pending{taken.get()};
        while (!pending.empty()) {
            const MapTopic* t = pending.back();
            pending.pop_back();
            gone.insert(t->guid);
            if (asRead && t->form)
                for (const FormPiece& piece : t->form->pieces)
                    if (piece.part == Part::Raw) insertOidGuids(piece.text, gone);
            for (const auto& c : t->children()) pending.push_back(c.get());
        }
        auto& rs = map.doc.relationships;
        for (auto it = rs.begin(); it != rs.end();) {
            // A relationship goes when either end is among the removed GUIDs. Its labels are
            // unindexed first, because they are indexed outside the tree.
            if (gone.count(it->topic1) || gone.count(it->topic2)) {
                for (const auto& label : it->labels) map.doc.unindexSubtree(*label);
                it = rs.erase(it);
            } else {
                ++it;
            }
        }
    }
    auto& sel = map.selection;
    // Selected GUIDs that no longer resolve are dropped, which covers the whole removed subtree.
    sel.erase(std::remove_if(sel.begin(), sel.end(), [&](const std::u16string& g) { return !map.topic(g); }), sel.end());
    map.modified = true;
    return taken;
}

HRESULT MmModel::insertTopic(MapState& map, std::u16string_view parentGuid, long index, std::u16string text,
                             std::u16string* guid)
{
    const MapTopic* parent = map.topic(parentGuid);
    if (!parent) return E_UNEXPECTED;
    // A label takes no children, and a parentless topic other than the central one is not in the
    // tree, so neither can be a parent.
    if (parent->label || (!parent->parent() && parent != &map.doc.central())) return E_INVALIDARG;
    auto topic = MapDocument::newTopic(std::move(text));
    // The depth is checked before anything is indexed or fired.
    if (tooDeep(*parent, *topic)) return E_INVALIDARG;
    return link(map, parentGuid, index, std::move(topic), false, guid);
}

HRESULT MmModel::renameTopic(MapState& map, std::u16string_view guid, std::u16string text)
{
    return changeTopic(map, guid, [&](MapTopic& t) {
        t.text = std::move(text);
        return S_OK;
    });
}

HRESULT MmModel::deleteTopic(MapState& map, std::u16string_view guid)
{
    MapTopic* t = map.topic(guid);
    if (!t) return E_UNEXPECTED;
    if (t == &map.doc.central()) return E_INVALIDARG;
    // A label is deleted through the relationship that holds it; a label found in no relationship
    // gives E_UNEXPECTED.
    if (t->label) {
        for (const MapRelationship& r : map.doc.relationships)
            for (const auto& label : r.labels)
                if (label.get() == t) return deleteLabel(map, r.id, guid);
        return E_UNEXPECTED;
    }
    if (!t->parent()) return E_UNEXPECTED; // not linked yet
    if (busy(guid)) return S_FALSE;        // its delete or move is under way
    // Held until return, so a sink that deletes or moves the same topic during the Before event
    // gets S_FALSE.
    Busy hold(busy_, std::u16string(guid));
    fireTopic(map, mmEventFlagTopicDeleted, mmEventPhaseBefore, *t);
    // Looked up again, because a sink may have freed `t`.
    t = map.topic(guid);
    if (!t || !t->parent()) return S_OK; // gone with its parent meanwhile
    std::unique_ptr<MapTopic> taken = unlink(map, *t);
    // The After event gets the detached subtree, which stays alive in `taken` until return.
    fireTopic(map, mmEventFlagTopicDeleted, mmEventPhaseAfter, *taken);
    tell([&](MmHost& h) { h.treeChanged(map); });
    return S_OK;
}

HRESULT MmModel::moveTopic(MapState& map, std::u16string_view guid, std::u16string_view parentGuid, long index)
{
    MapTopic* t = map.topic(guid);
    const MapTopic* parent = map.topic(parentGuid);
    if (!t || !parent) return E_UNEXPECTED;
    if (t == &map.doc.central() || t->label || !t->parent() || parent->label) return E_INVALIDARG;
    // Walks up from the new parent; reaching `t` means the target lies inside t's own subtree.
    for (const MapTopic* p = parent; p; p = p->parent())
        if (p == t) return E_INVALIDARG; // below itself
    if (!parent->parent() && parent != &map.doc.central()) return E_INVALIDARG;
    if (tooDeep(*parent, *t)) return E_INVALIDARG;
    if (busy(guid)) return S_FALSE;
    // For example, moving child 1 to index 3 under the same parent: after the topic is removed,
    // the old index 3 is at 2, so 2 is used.
    if (index >= 0 && t->parent() == parent && t->index() < index) --index; // counted before the move
    const std::u16string oldParent = t->parent()->guid;
    const long oldIndex = t->index();
    Busy hold(busy_, std::u16string(guid));
    // Version 6 fires Drag, then Drop, before the move, looking the topic up again between them;
    // both versions then fire the Deleted Before event.
    if (version_ == 6) {
        fireTopic(map, mmEventFlagTopicDrag, mmEventPhaseBefore, *t);
        if ((t = map.topic(guid))) fireTopic(map, mmEventFlagTopicDrop, mmEventPhaseBefore, *t);
    }
    if ((t = map.topic(guid))) fireTopic(map, mmEventFlagTopicDeleted, mmEventPhaseBefore, *t);
    t = map.topic(guid);
    if (!t || !t->parent()) return E_UNEXPECTED;
    std::unique_ptr<MapTopic> taken = unlink(map, *t, true); // its links stay, as the topic does
    fireTopic(map, mmEventFlagTopicDeleted, mmEventPhaseAfter, *taken);
    // A sink deleted the new parent meanwhile: the topic goes back where it was, announced again, so
    // that nothing is lost.
    const bool arrived = map.topic(parentGuid) != nullptr;
    if (!arrived && !map.topic(oldParent)) return E_UNEXPECTED;
    const std::u16string g(guid);
    // Version 5 relinks the children one by one, so each gets Added events; version 6 links the
    // whole subtree at once.
    const HRESULT hr = arrived ? link(map, parentGuid, index, std::move(taken), version_ == 5, nullptr)
                               : link(map, oldParent, oldIndex, std::move(taken), version_ == 5, nullptr);
    if (FAILED(hr)) return hr;
    if (version_ == 6) changeTopic(map, g, [](MapTopic&) { return S_OK; });
    // A topic returned to its old place is kept, but the call still reports E_UNEXPECTED.
    return arrived ? S_OK : E_UNEXPECTED;
}

// ---- relationships ----

HRESULT MmModel::addRelationship(MapState& map, std::u16string_view topic1, std::u16string_view topic2,
                                 std::u16string label, uint64_t* id)
{
    const MapTopic* a = map.topic(topic1);
    const MapTopic* b = map.topic(topic2);
    if (!a || !b) return E_UNEXPECTED;
    // A relationship joins tree topics only, so a label cannot be one of its ends.
    if (a->label || b->label) return E_INVALIDARG;
    MapRelationship r;
    r.topic1 = a->guid;
    r.topic2 = b->guid;
    r.guid = freshGuid();
    // An empty label makes no label topic. A label topic is indexed so that it can be found by
    // GUID, even though it has no parent.
    if (!label.empty()) {
        auto labelTopic = MapDocument::newTopic(std::move(label));
        labelTopic->label = true;
        map.doc.indexSubtree(*labelTopic);
        r.labels.push_back(std::move(labelTopic));
    }
    // The id is read before `r` is moved into the list.
    if (id) *id = r.id;
    map.doc.relationships.push_back(std::move(r));
    map.modified = true;
    tell([&](MmHost& h) { h.treeChanged(map); });
    return S_OK;
}

namespace {

MapRelationship* relationshipOf(MapState& map, uint64_t id)
{
    // A closed map has no relationships to find; nullptr is also returned when no id matches.
    if (map.closed) return nullptr;
    for (MapRelationship& r : map.doc.relationships)
        if (r.id == id) return &r;
    return nullptr;
}

} // namespace

HRESULT MmModel::putRelationship(MapState& map, uint64_t id, MapRelationship read)
{
    MapRelationship* r = relationshipOf(map, id);
    if (!r) return E_UNEXPECTED;
    // The relationship keeps its id and guid; its ends, labels, form and raw text come from
    // `read`. The old labels are unindexed before they are replaced, so the index keeps no pointer
    // to them.
    for (const auto& label : r->labels) map.doc.unindexSubtree(*label);
    r->topic1 = std::move(read.topic1);
    r->topic2 = std::move(read.topic2);
    r->labels = std::move(read.labels);
    r->form = std::move(read.form);
    r->raw = std::move(read.raw);
    for (const auto& label : r->labels) {
        label->label = true;
        map.doc.indexSubtree(*label);
    }
    map.modified = true;
    tell([&](MmHost& h) { h.treeChanged(map); });
    return S_OK;
}

HRESULT MmModel::deleteRelationship(MapState& map, uint64_t id)
{
    if (map.closed) return E_UNEXPECTED;
    auto& rs = map.doc.relationships;
    auto it = std::find_if(rs.begin(), rs.end(), [id](const MapRelationship& r) { return r.id == id; });
    if (it == rs.end()) return E_UNEXPECTED;
    // The labels are unindexed before the erase frees them; unlike a topic delete, no events fire.
    for (const auto& label : it->labels) map.doc.unindexSubtree(*label);
    rs.erase(it);
    map.modified = true;
    tell([&](MmHost& h) { h.treeChanged(map); });
    return S_OK;
}


HRESULT MmModel::addLabel(MapState& map, uint64_t relationship, std::u16string text, std::u16string* guid)
{
    // The relationship is checked before the label is made, and again after the Before event,
    // because a sink may have deleted it or closed the map.
    if (!relationshipOf(map, relationship)) return E_UNEXPECTED;
    auto topic = MapDocument::newTopic(std::move(text));
    topic->label = true;
    MapTopic* raw = topic.get();
    const std::u16string g = topic->guid;
    map.doc.indexSubtree(*topic);
    fireTopic(map, mmEventFlagTopicAdded, mmEventPhaseBefore, *raw);
    MapRelationship* r = relationshipOf(map, relationship);
    if (!r || map.doc.find(g) != raw) {
        if (!map.closed && map.doc.find(g) == raw) map.doc.unindexSubtree(*raw);
        return E_UNEXPECTED;
    }
    r->labels.push_back(std::move(topic));
    map.modified = true;
    if (guid) *guid = g;
    fireTopic(map, mmEventFlagTopicAdded, mmEventPhaseAfter, *raw);
    tell([&](MmHost& h) { h.treeChanged(map); });
    return S_OK;
}

HRESULT MmModel::deleteLabel(MapState& map, uint64_t relationship, std::u16string_view guid)
{
    MapRelationship* r = relationshipOf(map, relationship);
    MapTopic* t = map.topic(guid);
    if (!r || !t) return E_UNEXPECTED;
    if (busy(guid)) return S_FALSE;
    Busy hold(busy_, std::u16string(guid));
    fireTopic(map, mmEventFlagTopicDeleted, mmEventPhaseBefore, *t);
    r = relationshipOf(map, relationship);
    // If a sink removed the label or its relationship meanwhile, nothing is left to do, so S_OK is
    // returned.
    if (!r || !(t = map.topic(guid))) return S_OK;
    auto it = std::find_if(r->labels.begin(), r->labels.end(), [t](const auto& l) { return l.get() == t; });
    if (it == r->labels.end()) return E_UNEXPECTED;
    std::unique_ptr<MapTopic> taken = std::move(*it);
    r->labels.erase(it);
    map.doc.unindexSubtree(*taken);
    map.modified = true;
    fireTopic(map, mmEventFlagTopicDeleted, mmEventPhaseAfter, *taken);
    tell([&](MmHost& h) { h.treeChanged(map); });
    return S_OK;
}

// ---- clipboard ----

HRESULT MmModel::copy(MapState& map, const std::vector<std::u16string>& guids)
{
    std::vector<const MapTopic*> tops;
    for (const auto& guid : guids) {
        const MapTopic* t = map.topic(guid);
        // Any unknown GUID fails the whole copy and leaves the old clipboard as it was.
        if (!t) return E_UNEXPECTED;
        tops.push_back(t);
    }
    // An empty list gives S_FALSE and also keeps the old clipboard.
    if (tops.empty()) return S_FALSE;
    std::vector<std::unique_ptr<MapTopic>> copied;
    for (const MapTopic* t : tops) {
        bool below = false; // a topic below another copied one comes with it
        // For example, copying A together with its grandchild C gives one copy of A, which already
        // holds C.
        for (const MapTopic* p = t->parent(); p && !below; p = p->parent())
            below = std::find(tops.begin(), tops.end(), p) != tops.end();
        if (!below) copied.push_back(t->copy(nullptr));
    }
    // The clipboard holds detached copies, so later edits to the map do not change what gets
    // pasted.
    clipboard_ = std::move(copied);
    return S_OK;
}

HRESULT MmModel::cut(MapState& map, const std::vector<std::u16string>& guids)
{
    const HRESULT hr = copy(map, guids);
    // S_FALSE from an empty list is passed back, and nothing is deleted.
    if (hr != S_OK) return hr;
    for (const auto& guid : guids) {
        const MapTopic* t = map.topic(guid);
        // The central topic and labels are copied but stay in the map. A topic already removed
        // along with a deleted ancestor fails the lookup and is skipped.
        if (t && t != &map.doc.central() && !t->label) deleteTopic(map, guid);
    }
    return S_OK;
}

HRESULT MmModel::paste(MapState& map, std::u16string_view parentGuid, std::vector<std::u16string>* pasted)
{
    const MapTopic* parent = map.topic(parentGuid);
    if (!parent) return E_UNEXPECTED;
    if (parent->label) return E_INVALIDARG;
    if (clipboard_.empty()) return S_FALSE;
    // Every clipboard topic is checked for depth before any is linked, so a paste that would be
    // too deep changes nothing.
    for (const auto& t : clipboard_)
        if (tooDeep(*parent, *t)) return E_INVALIDARG;
    std::vector<std::unique_ptr<MapTopic>> copies;
    // Each paste gives new GUIDs, so pasting twice makes distinct topics.
    for (const auto& t : clipboard_) copies.push_back(t->copy(freshGuid));
    for (auto& c : copies) {
        std::u16string guid;
        // Copies are appended one by one. A failure stops the paste, and the copies already linked
        // stay in the map.
        const HRESULT hr = link(map, parentGuid, -1, std::move(c), true, &guid);
        if (FAILED(hr)) return hr;
        if (pasted) pasted->push_back(guid);
    }
    return S_OK;
}

// ---- selection ----

HRESULT MmModel::select(MapState& map, std::u16string_view guid, bool add)
{
    if (!map.topic(guid)) return E_UNEXPECTED;
    if (!add) map.selection.clear();
    // A topic already selected is not added twice; with `add` false, the selection becomes this
    // topic alone.
    if (std::find(map.selection.begin(), map.selection.end(), guid) == map.selection.end())
        map.selection.emplace_back(guid);
    tell([&](MmHost& h) { h.selectionChanged(map); });
    return S_OK;
}

void MmModel::clearSelection(MapState& map)
{
    // The host is told even when the selection was already empty.
    map.selection.clear();
    tell([&](MmHost& h) { h.selectionChanged(map); });
}

} // namespace bn::standins::mm
