// One map: the central topic with the tree below it, the relationships and the summary, and an index
// of every topic by GUID (Find answers in constant time however large the map is).
#pragma once
#include "standins/mindmanager/GuidIndex.h"
#include "standins/mindmanager/MapTopic.h"

#include <array>
#include <string>

namespace bn::standins::mm {

// The seven summary texts, in this order.
enum SummaryField { Subject, Author, Manager, Company, Category, Keywords, Description, SummaryFieldCount };

struct MapRelationship {
    std::u16string topic1, topic2;                 // GUIDs of the two ends
    std::vector<std::unique_ptr<MapTopic>> labels; // label topics (MapTopic::label set)
    // Tells clients' relationship objects which one they stand for while others come and go.
    uint64_t id = MapAttachment::nextId();
};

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
