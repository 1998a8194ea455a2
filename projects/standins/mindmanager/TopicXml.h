// A topic as MindManager's ap:Topic element: read from a map file or a client's Topic.Xml, and
// written into a map file or a client's Topic.Xml. What the stand-in models (caption and font,
// colours, notes, hyperlink, task data, categories, attachments, custom attributes, whether it is
// collapsed, its subtopics) is read into MapTopic; the element itself is kept as a TopicForm, so
// that writing it again changes only what changed and keeps everything else as it was read.
#pragma once
#include "common/MaxTaskCount.h"
#include "common/MmValueText.h"
#include "platform/xml/ElementNamespaces.h"
#include "standins/mindmanager/ElementText.h"
#include "standins/mindmanager/MapTopic.h"

#include <pugixml.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bn::standins::mm
{

constexpr int kMaxMapDepth = 1000;

// A parsed document, with its text, where each of its elements lies in it and the namespace of each.
struct XmlSource {
    std::string_view text;
    std::vector<ElementPlace> places;
    xml::ElementNamespaces namespaces;
    // The namespace of the topics and their parts: the application namespace but in the stand-in's
    // own earlier form.
    std::string_view apNamespace = mmtext::kApplicationNamespace;

    // The text of an element of the parsed tree; empty when it cannot be placed.
    const ElementPlace* place(const pugi::xml_node& element) const;
    std::string_view textOf(const ElementPlace& p) const { return text.substr(p.begin, p.end - p.begin); }
    // Whether the element is `local` of the topics' namespace, or of the core namespace; the first
    // child element, or the next sibling element, that is.
    bool isAp(const pugi::xml_node& node, std::string_view local) const
    {
        return namespaces.is(node, apNamespace, local);
    }
    bool isCor(const pugi::xml_node& node, std::string_view local) const
    {
        return namespaces.is(node, mmtext::kCoreNamespace, local);
    }
    pugi::xml_node apChild(const pugi::xml_node& parent, std::string_view local) const
    {
        return namespaces.child(parent, apNamespace, local);
    }
    pugi::xml_node corChild(const pugi::xml_node& parent, std::string_view local) const
    {
        return namespaces.child(parent, mmtext::kCoreNamespace, local);
    }
    pugi::xml_node apNext(const pugi::xml_node& element, std::string_view local) const
    {
        return namespaces.nextSibling(element, apNamespace, local);
    }
};

// Finds the bytes of an attachment whose ap:AttachmentData names `uri` (its cor:Uri): fills
// `attachment` (its entry and bytes, or `missing`). False, with `error`, when the map must not be
// opened at all (it would unpack more than a map may).
using AttachmentResolver = std::function<bool(MapAttachment& attachment, std::string_view uri, std::string& error)>;

struct TopicReader {
    explicit TopicReader(const XmlSource& s) : source(s) {}
    const XmlSource& source;
    AttachmentResolver resolve;
    // Finds the bytes of a picture in the notes (ap:NotesData) as `resolve` does an attachment's;
    // when unset, `resolve` does.
    AttachmentResolver resolvePicture;
    bool categoriesAsLabels = false; // the map's way when a topic shows none
    size_t maxTopics = size_t(MaxTaskCount);
    size_t topics = 0; // read so far
    std::string error; // why read failed

    // Reads the ap:Topic `element` into `topic`; its subtopics too with `readSubtopics` (a topic's
    // XML put by a client leaves the topic's subtopics as they are).
    // `leading`: the text before the element inside its parent, kept with it.
    bool read(const pugi::xml_node& element, MapTopic& topic, bool readSubtopics, int depth = 0,
              std::string_view leading = {});

  private:
    // The pictures ap:NotesData names in an ap:NotesGroup.
    bool readNotePictures(const pugi::xml_node& notesGroup, MapTopic& topic);
};

struct TopicWriter {
    std::string ap = "ap", cor = "cor";
    bool categoriesAsLabels = false;
    // The namespace declarations a topic's XML on its own takes (" xmlns:ap=..." ...).
    std::string declarations;
    // The entry an attachment is written under in a map file; unset for a topic's XML on its own,
    // which names each attachment's own entry.
    std::function<std::string(const MapAttachment&)> entryOf;

    // Appends the element; a topic's XML on its own (`standalone`) declares its namespaces.
    void write(std::string& out, const MapTopic& topic, bool standalone = false) const;
};

// The elements of the topic the stand-in keeps without modelling them (ink, pictures, markers...),
// one after another as read.
std::string unmodelledElements(const MapTopic& topic);
size_t unmodelledCount(const MapTopic& topic);

// A fresh entry name for new attachment bytes: "bin/{GUID}.bin".
std::string newAttachmentEntry();

} // namespace bn::standins::mm
