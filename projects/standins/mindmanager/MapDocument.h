// One map: the central topic with the tree below it, the relationships and the summary, and an index
// of every topic by GUID (Find answers in constant time however large the map is).
#pragma once
#include "standins/mindmanager/GuidIndex.h"
#include "standins/mindmanager/MapTopic.h"

#include <array>
#include <unordered_set>
#include <string>

namespace bn::standins::mm {

// The seven summary texts, in this order.
enum SummaryField { Subject, Author, Manager, Company, Category, Keywords, Description, SummaryFieldCount };

struct MapRelationship {
    std::u16string topic1, topic2;                 // GUIDs of the two ends
    std::vector<std::unique_ptr<MapTopic>> labels; // label topics (MapTopic::label set)
    // Tells clients' relationship objects which one they stand for while others come and go.
    uint64_t id = MapAttachment::nextId();
    std::u16string guid; // its OId in a map file, as a GUID
    std::shared_ptr<const RelationshipForm> form; // as the file held it; null when made here
    // A relationship one of whose ends is no topic the stand-in models (a floating topic) is kept as
    // read: its element (after the text before it), labels and all, written back as it is.
    std::string raw;
};

// Gives every topic of the tree below `top` that has no GUID, or one in `seen`, a fresh one, and adds
// them all to `seen`: a damaged file may name a topic with none, or the same twice.
void repairGuids(MapTopic& top, std::unordered_set<std::u16string>& seen);

class MapDocument {
public:
    // A new map with a central topic named `centralText`.
    explicit MapDocument(std::u16string centralText = u"Central Topic");
    MapDocument(const MapDocument&) = delete;
    MapDocument& operator=(const MapDocument&) = delete;

    MapTopic& central() { return *central_; }
    const MapTopic& central() const { return *central_; }
    // Replaces the whole tree (a map read from a file); the topics are indexed.
    void setCentral(std::unique_ptr<MapTopic> central);

    std::array<std::u16string, SummaryFieldCount> summary;
    std::vector<MapRelationship> relationships;
    // Document.xml and the archive as they were read; null for a map made here.
    std::shared_ptr<const MapForm> form;
    std::shared_ptr<const MapArchive> archive;
    // Why the file cannot be written back whole (an attachment whose entry it lacks); empty when it can.
    std::string incomplete;

    // A new topic with a fresh GUID, not yet in the tree.
    static std::unique_ptr<MapTopic> newTopic(std::u16string text);
    // The index follows the tree through these: a topic and everything below it.
    void indexSubtree(MapTopic& topic);
    void unindexSubtree(const MapTopic& topic);
    // The topic of that GUID (braced, any case), or nullptr.
    MapTopic* find(std::u16string_view guid) const { return byGuid_.find(guid); }
    MapTopic* find(const GUID& guid) const { return byGuid_.find(guid); }
    size_t topicCount() const { return byGuid_.size(); }

private:
    std::unique_ptr<MapTopic> central_;
    GuidIndex byGuid_;
};

} // namespace bn::standins::mm
