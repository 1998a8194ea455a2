// One topic of a map as the stand-in keeps it: its properties and its place in the tree. The COM
// objects (CMmTopic) are views of these; a topic that no client asked for has none.
#pragma once
#include "common/MmValueText.h"
#include "platform/com/Types.h"
#include "standins/mindmanager/AttachmentBytes.h"
#include "standins/mindmanager/MapForm.h"
#include "standins/mindmanager/NotesText.h"
#include "standins/mindmanager/SharedText.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bn::standins::mm {

// A colour as the map's text gives it: the adapters read the same colours from a topic's text.
using MapColor = ::MmColor;

struct MapTask {
    DATE start = 0, due = 0;
    LONG durationHours = 0;
    LONG durationUnit = 1; // 1 hours, 2 days, 3 weeks
    LONG priority = 0;     // 0 to 9
    LONG complete = -1;    // -1 (none) to 100
    std::u16string categories, resources;
    bool operator==(const MapTask&) const = default;
};

struct MapFont {
    std::u16string name = u"Arial";
    double size = 10;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    bool operator==(const MapFont&) const = default;
};

struct MapHyperlink {
    bool present = false;
    std::u16string address, arguments;
    bool absolute = true;
    bool operator==(const MapHyperlink&) const = default;
};

struct MapAttachment {
    std::u16string name;
    DATE time = 0;
    AttachmentBytes bytes;
    // The zip entry ("bin/{GUID}.bin") that holds the bytes in a map file, named when the attachment
    // is made, so that a copy of the topic's XML finds them again in any open map.
    std::string entry;
    // The file named an entry that it does not hold (or not whole): the attachment has no bytes.
    bool missing = false;
    // The ap:AttachmentData element as a map file or a topic's XML gave it, kept for what it holds
    // beyond the name and the time; null for an attachment added here.
    std::shared_ptr<const ElementForm> form;
    // Tells the attachment objects of clients which one they stand for while others come and go;
    // not part of the attachment's content.
    uint64_t id = nextId();
    bool operator==(const MapAttachment& o) const { return name == o.name && time == o.time && bytes == o.bytes; }
    static uint64_t nextId()
    {
        static uint64_t last = 0;
        return ++last;
    }
};

struct MapAttributeGroup {
    std::u16string name;
    std::vector<std::pair<std::u16string, std::u16string>> values; // in the order they were set
    bool operator==(const MapAttributeGroup&) const = default;
};

// A picture in a topic's notes: the notes' XHTML shows it as <img src="mmnotes://0.png"/>, and
// ap:NotesData ties that name to an entry of the map's archive. Its bytes and entry are kept as an
// attachment's (without a name or a time), so that map files and topics' XML carry both alike.
struct NotePicture {
    std::string uri; // the name the notes give it: "mmnotes://0.png"
    MapAttachment file;
    // What MindManager keeps beside a metafile for readers that cannot draw one (ap:AlternateImages:
    // a PNG): its attributes as read and its file. They stay with the picture; a picture put in here
    // has none.
    struct Alternate {
        std::vector<std::pair<std::string, std::string>> attributes;
        MapAttachment file;
    };
    std::vector<Alternate> alternates;
};

// A topic's RTF notes as a map file holds them (ap:NotesXhtmlData), made from the RTF of digest
// `rtf` (notesDigest: long notes are not kept twice for it) with the element prefix `ap` and the
// pictures named `uris`.
struct NotesXml {
    std::string rtf;
    std::string ap;
    std::vector<std::string> uris;
    std::string xml;
};

class MapTopic {
public:
    MapTopic() = default;
    MapTopic(const MapTopic&) = delete;
    MapTopic& operator=(const MapTopic&) = delete;

    std::u16string guid;  // "{...}", upper case
    std::u16string text;
    // The notes: RTF as a client or the window set them, or, for notes read from a map file and
    // not changed since, the XHTML the file holds (MapNotes reads and sets them).
    NotesText notesRtf;
    SharedText notesXhtml; // read from a map file: a part of `form`
    bool notesAsRead = false; // the notes are still those of `form`
    // The notes' pictures: as ap:NotesData named them, or, for notes set as RTF, one for each picture
    // of the RTF in its order.
    std::vector<NotePicture> notePictures;
    // The notes last written to a map file: each save converts only the notes set since (turning
    // RTF into XHTML takes a whole rich-text document). Checked against `notesRtf` when used.
    mutable std::shared_ptr<const NotesXml> notesXml;
    MapTask task;
    MapFont font;
    MapColor fill{0, 255, 255, 255};
    MapColor textColor{255, 0, 0, 0};
    MapHyperlink hyperlink;
    std::vector<MapAttachment> attachments;
    std::vector<MapAttributeGroup> attributes;
    bool collapsed = false;
    bool label = false; // the label of a relationship
    // The ap:Topic element as a map file or a client's Topic.Xml gave it: what this stand-in does
    // not model (ink, pictures, markers, layout) travels in it unchanged, and the modelled parts are
    // written back as they were until they change. Null for a topic made here.
    std::shared_ptr<const TopicForm> form;

    MapTopic* parent() const { return parent_; }
    const std::vector<std::unique_ptr<MapTopic>>& children() const { return children_; }
    // Inserts `child` before position `index` (from 0; clamped to the end) and answers it.
    MapTopic* insertChild(size_t index, std::unique_ptr<MapTopic> child);
    // Takes the child out of this topic; nullptr when it is not one.
    std::unique_ptr<MapTopic> takeChild(const MapTopic* child);
    // Position among the parent's children, from 0; -1 without a parent.
    long index() const;
    // Levels below the topic that has no parent (0 for it).
    int depth() const;
    // Levels of subtopics below this topic (0 without subtopics).
    int height() const;
    // The attribute group of that name, optionally created.
    MapAttributeGroup* group(std::u16string_view name, bool create);
    // A copy of the topic and everything below it, not linked anywhere; `newGuid` gives each copied
    // topic a fresh GUID (a pasted copy), else the GUIDs are kept.
    std::unique_ptr<MapTopic> copy(const std::function<std::u16string()>& newGuid) const;

private:
    MapTopic* parent_ = nullptr;
    std::vector<std::unique_ptr<MapTopic>> children_;
};

} // namespace bn::standins::mm
