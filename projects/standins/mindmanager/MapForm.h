// How a map file held what the stand-in read from it, kept so that saving writes back byte for
// byte what the stand-in does not model (MindManager's layout, styles, pictures, markers, ink and
// whatever later versions add) and, for what it models, the element as it was until its value
// changes: then only the attributes whose values changed are rewritten in it.
//
// A topic, a relationship and the map itself keep their element as pieces: one per child element,
// in the file's order, each with the text before it. A modelled piece also keeps its values as they
// were read, rendered as the writer renders them (TopicParts), so that an unchanged value is never
// rewritten in another spelling; a long one as its digest (KeptValue), as the element holds it.
#pragma once
#include "platform/zip/ZipReader.h"
#include "standins/mindmanager/CutCaption.h"
#include "standins/mindmanager/SharedText.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bn::standins::mm
{

enum class Part : uint8_t {
    Raw,           // not modelled: written as read
    Custom,        // cor:Custom: a custom-attribute group
    SubTopics,     // ap:SubTopics
    ViewGroup,     // ap:TopicViewGroup of view 0: collapsed
    Text,          // ap:Text: caption, font, text colour
    Color,         // ap:Color: fill
    Notes,         // ap:NotesGroup
    Hyperlink,     // ap:Hyperlink
    Task,          // ap:Task
    Attachments,   // ap:AttachmentGroup
    Labels,        // ap:TextLabels: the categories where the map keeps them as labels
    Connection,    // ap:ConnectionGroup of a relationship (the index in `values`)
    Floating,      // ap:FloatingTopics of a relationship: its labels
    OneTopic,      // ap:OneTopic of the map
    Relationships, // ap:Relationships of the map
    Document,      // ap:DocumentGroup of the map: the summary
};

// Values rendered as attribute texts; nullopt where the attribute is left out.
using Rendered = std::vector<std::optional<std::string>>;

// One element as read, with its modelled values as read.
struct ElementForm {
    SharedText text; // a part of its parent's piece
    Rendered values;
};

struct FormPiece {
    Part part = Part::Raw;
    std::string leading; // what came before the element inside its parent: blanks, comments
    // The element as read; for a container (SubTopics, Floating, OneTopic, Relationships) its start tag.
    std::string text;
    Rendered values;
    std::u16string group;                                               // Custom: the group (its Uri)
    std::vector<std::pair<std::u16string, std::u16string>> groupValues; // Custom: as read
    std::vector<uint64_t> ids;                                          // Attachments: the attachments as read
    std::string tail, endTag; // a container: the text after its last child, its end tag
    bool heldTopics = false;  // SubTopics: it held topics as read
};

// An element kept as pieces: a topic, a relationship, the map.
struct ElementPieces {
    std::string leading;
    std::string startTag; // as read, ending in ">" (or "/>" when `empty`)
    bool empty = false;
    std::string endTag;
    std::string trailing; // after the last piece, before the end tag
    std::vector<FormPiece> pieces;
};

struct TopicForm : ElementPieces {
    std::u16string oidGuid; // the GUID its OId gave; empty without one
    bool categoriesInLabels = false;
    bool fontInRun = false; // the font was read from an ap:FontRange over the whole caption
    // A long caption cut out of the ap:Text piece (its value as read is then left out of `values`).
    std::shared_ptr<const CutCaption> cutCaption;
};

struct RelationshipForm : ElementPieces {
};

// One slot of ap:Relationships: the relationship of that id, modelled or kept as read.
struct RelationshipSlot {
    uint64_t id = 0;
};

struct MapForm : ElementPieces {
    std::string prolog, epilog;         // before and after the root element
    std::string namespaces;             // the root's xmlns declarations, " xmlns:ap=..." ...
    std::string ap = "ap", cor = "cor"; // prefixes of the application and core namespaces; "" is the default one
    bool categoriesAsLabels = false;    // the map keeps categories as text labels
    std::vector<RelationshipSlot> relationships;
};

// The zip archive a map was read from, but for Document.xml: every entry as stored, so that the
// entries the stand-in does not model (pictures, the schema, previews) are written back unchanged.
struct MapArchive {
    std::string comment;
    struct Entry {
        zip::StoredEntry stored;  // Document.xml's packed bytes are not kept
        bool document = false;    // Document.xml: written anew in its place
        bool attachments = false; // only attachments name it: dropped once none does
    };
    std::vector<Entry> entries; // in the archive's order
};

} // namespace bn::standins::mm
