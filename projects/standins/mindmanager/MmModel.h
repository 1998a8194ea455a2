// The stand-in's object model without a window: the open maps, the active map, the editor's own
// clipboard, the event sources and the add-ins' commands. The automation objects and the window
// both change maps through it, so a change made in the window fires exactly the events the same
// change made by a client does.
//
// The program calls:
//   auto model = MmModel::create(6, &host);              // or 5: the personality of this process
//   createApplication(model, riid, ppv);                  // what the class factory hands out
//   model->maps(), model->activeMap()                     // the tabs and the tree
//   model->insertTopic / renameTopic / deleteTopic / moveTopic / changeTopic (property sets),
//   model->cut / copy / paste, model->addMap / openMap / saveMap / saveMapAs / closeMap / activateMap
//   model->setHost(nullptr)                               // before the host goes
// Maps and topics are named by MapState and GUID; a call on a closed map or a topic that is gone
// answers E_UNEXPECTED. Calls that fail on outside input raise error information naming the file and
// the reason (com::setErrorInfo) and change nothing.
#pragma once
#include "platform/com/Types.h"
#include "standins/mindmanager/MapState.h"
#include "standins/mindmanager/MmHost.h"
#include "standins/mindmanager/TopicXml.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct IDispatch;

namespace bn::standins::mm {

class MmEventHub;
class MmCommandTable;

class MmModel : public std::enable_shared_from_this<MmModel> {
public:
    static std::shared_ptr<MmModel> create(int version, MmHost* host);
    MmModel(const MmModel&) = delete;
    MmModel& operator=(const MmModel&) = delete;
    ~MmModel();

    int version() const { return version_; }
    MmHost* host() const { return host_; }
    void setHost(MmHost* host) { host_ = host; }
    const std::shared_ptr<MmEventHub>& events() const { return hub_; }
    const std::shared_ptr<MmCommandTable>& commands() const { return commands_; }

    // ---- maps ----
    const std::vector<std::shared_ptr<MapState>>& maps() const { return maps_; }
    const std::shared_ptr<MapState>& activeMap() const { return active_; }
    std::shared_ptr<MapState> mapOf(const MapState& map) const;
    // "Map1" for an untitled map, else the file's name.
    static std::u16string name(const MapState& map);
    // Why Save refuses a map opened read-only (or not read whole).
    static std::string readOnlyReason(const MapState& map);
    // The bytes of the attachment or note picture entry `entry` ("bin/{GUID}.bin") of any open map:
    // a topic's XML names its attachments and pictures by entry, wherever it is put.
    bool attachmentBytes(std::string_view entry, AttachmentBytes& bytes) const;
    // Finds the attachments and pictures an element a client puts names: by their entry, in
    // whichever open map holds it.
    AttachmentResolver entryResolver() const;

    // A new untitled map, made active: events 256 (the old active map), 8, 128.
    std::shared_ptr<MapState> addMap(bool visible);
    // The map file at `path` (UTF-8), made active: 256, 16, 128. nullptr with `error` (naming the file
    // and the reason) when it cannot be read; nothing is opened then.
    std::shared_ptr<MapState> openMap(const std::string& path, bool readOnly, std::string& error);
    // Saves atomically: event 32. An untitled or read-only map is refused with `error`.
    HRESULT saveMap(MapState& map, std::string& error);
    HRESULT saveMapAs(MapState& map, const std::string& path, std::string& error);
    // Event 64 while the map can still be read; then it is closed and its objects fail their calls.
    HRESULT closeMap(MapState& map);
    // Events 256 (the old one) and 128; nothing when the map is already active.
    HRESULT activateMap(MapState& map);

    // ---- topics (the window's editing calls and the automation's) ----
    // A new subtopic of `parentGuid` before `index` (from 0; -1 or past the end: last), events (1,1)
    // before it is linked and (1,2) after. `guid` receives the new topic's GUID.
    HRESULT insertTopic(MapState& map, std::u16string_view parentGuid, long index, std::u16string text,
                        std::u16string* guid = nullptr);
    HRESULT renameTopic(MapState& map, std::u16string_view guid, std::u16string text);
    // (2,1) while the topic is still in the map, (2,2) after; subtopics go silently. The central
    // topic is never deleted (E_INVALIDARG).
    HRESULT deleteTopic(MapState& map, std::u16string_view guid);
    // Moves a topic below `parentGuid` before `index` (as in the tree before the move; -1: last).
    // Version 6: (0x8000,1), (0x10000,1), then the delete, add and modify pairs of the topic;
    // version 5: its delete pair, then the add pairs of it and each subtopic, parents first.
    // E_INVALIDARG for the central topic, a label or a move below itself.
    HRESULT moveTopic(MapState& map, std::u16string_view guid, std::u16string_view parentGuid, long index);
    // One change of a topic's properties: f(MapTopic&) -> HRESULT between (4,1) and (4,2).
    template <class F> HRESULT changeTopic(MapState& map, std::u16string_view guid, F&& f)
    {
        return map.modify(std::u16string(guid), std::forward<F>(f));
    }

    // ---- relationships ----
    // A relationship from `topic1` to `topic2`, with a label topic unless `label` is empty.
    HRESULT addRelationship(MapState& map, std::u16string_view topic1, std::u16string_view topic2,
                            std::u16string label, uint64_t* id = nullptr);
    HRESULT deleteRelationship(MapState& map, uint64_t id);
    // Gives the relationship the ends, labels and form of `read` (readRelationshipXml).
    HRESULT putRelationship(MapState& map, uint64_t id, MapRelationship read);
    // A further label topic of a relationship; (1,1) and (1,2) as for any new topic.
    HRESULT addLabel(MapState& map, uint64_t relationship, std::u16string text, std::u16string* guid = nullptr);
    HRESULT deleteLabel(MapState& map, uint64_t relationship, std::u16string_view guid);

    // ---- the editor's own clipboard ----
    // Copies the topics (with their subtopics) and deletes them; the central topic is copied only.
    HRESULT cut(MapState& map, const std::vector<std::u16string>& guids);
    HRESULT copy(MapState& map, const std::vector<std::u16string>& guids);
    bool canPaste() const { return !clipboard_.empty(); }
    // Copies of the clipboard's topics below `parentGuid`, with new GUIDs: (1,1) and (1,2) for each
    // pasted topic, parents first. `pasted` receives the GUIDs of the top pasted topics.
    HRESULT paste(MapState& map, std::u16string_view parentGuid, std::vector<std::u16string>* pasted = nullptr);

    // ---- selection ----
    HRESULT select(MapState& map, std::u16string_view guid, bool add);
    void clearSelection(MapState& map);

    // ---- the automation objects of this model's version ----
    // The document object of a map (the same object while a client holds it).
    HRESULT documentObject(MapState& map, IDispatch** out);
    // A topic's object (version 6 IMm6Topic, version 5 IMm5Topic).
    HRESULT topicObject(MapState& map, std::u16string_view guid, IDispatch** out);

    // The GUID of a client's topic object that belongs to `map`; E_INVALIDARG for anything else.
    HRESULT guidOf(MapState& map, IDispatch* topic, std::u16string& guid) const;

    // Fires a topic event (object: the version's event object for the topic).
    void fireTopic(MapState& map, LONG flag, SHORT phase, const MapTopic& topic);

private:
    MmModel(int version, MmHost* host);
    std::shared_ptr<MapState> newMap();
    void fireMap(MapState& map, LONG flag, SHORT phase);
    void setActive(const std::shared_ptr<MapState>& map, bool opened, bool added);
    // Links `topic` below `parentGuid` between its (1,1) and (1,2); with `oneByOne` its subtopics follow
    // one by one, each with its own pair, parents first.
    HRESULT link(MapState& map, std::u16string_view parentGuid, long index, std::unique_ptr<MapTopic> topic,
                 bool oneByOne, std::u16string* guid);
    // Takes a topic out of the tree and the index, with the relationships that end in it, but those
    // of a topic that is only moved within its map.
    std::unique_ptr<MapTopic> unlink(MapState& map, MapTopic& topic, bool keepRelationships = false);
    bool busy(std::u16string_view guid) const;
    template <class Notice> void tell(Notice&& notice)
    {
        if (host_) notice(*host_);
    }

    int version_;
    MmHost* host_;
    std::shared_ptr<MmEventHub> hub_;
    std::shared_ptr<MmCommandTable> commands_;
    std::vector<std::shared_ptr<MapState>> maps_;
    std::shared_ptr<MapState> active_;
    std::vector<std::unique_ptr<MapTopic>> clipboard_;
    std::vector<std::u16string> busy_;   // topics being deleted or moved: a sink's second try waits
    std::vector<MapState*> closing_;     // maps whose close event is under way
    int untitled_ = 0;
};

// The application object of the model's version (Mm6Application or Mm5Application), for the class
// factory: it answers IUnknown, IDispatch and the version's application interface.
HRESULT createApplication(const std::shared_ptr<MmModel>& model, REFIID riid, void** ppv);

} // namespace bn::standins::mm
