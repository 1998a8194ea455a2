// fuzz-libs: bnmindmanagermodel bnmm6ink Qt6::Gui
// Document.xml of a map on arbitrary text (UTF-16 too, after its byte-order mark), taken in two pieces
// and weighed as the map reader takes and weighs it: what it reads it
// writes back, what it writes reads again and writes the same, a changed font or caption reads back changed,
// the central topic's XML given a handwritten caption by the adapter's ink update is put back and
// handed out again with that ink, whatever prefixes the map binds, and the central topic's notes put
// back as a client read them change nothing, while edited they write as many pictures as they show;
// each relationship's XML put back as a client got it is taken.
#include "Addapters/mm6/UpdateInkXml.h"
#include "Addapters/mmcommon/TopicInk.h"
#include "platform/com/Bstr.h"
#include "platform/xml/XmlShape.h"
#include "standins/mindmanager/DocumentXmlText.h"
#include "standins/mindmanager/MapNotes.h"
#include "standins/mindmanager/MapXml.h"
#include "standins/mindmanager/MmapFile.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

using namespace bn::standins::mm;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv); // notes of the old form are converted to XHTML
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    DocumentXmlText document(size);
    bn::xml::XmlShape shape({MmapLimits::Nodes, MmapLimits::Depth});
    // Split where the last byte says, so that a piece may end inside a character or a surrogate pair.
    const size_t split = size ? data[size - 1] % (size + 1) : 0;
    for (const auto& [from, length] : {std::pair{size_t(0), split}, std::pair{split, size - split}}) {
        std::string_view added;
        if (!document.append(bytes + from, length, added) || !shape.feed(added.data(), added.size())) return 0;
    }
    const std::string_view text = document.text();
    // Attachments resolve to nothing: the map is then one not read whole, which still writes.
    const AttachmentResolver none = [](MapAttachment&, std::string_view, std::string&) { return false; };
    const auto entryOf = [](const MapAttachment& a) { return a.entry; };
    MapDocument map;
    std::string reason;
    if (!readDocumentXml(text, map, none, reason)) return 0;
    const std::string first = documentXml(map, entryOf);
    MapDocument again;
    if (!readDocumentXml(first, again, none, reason)) abort(); // our own output must read
    if (documentXml(again, entryOf) != first) abort();
    // A font and a caption changed by a client are read back as changed, wherever the file kept them.
    if (!again.topicCount()) return 0;
    again.central().font.bold = !again.central().font.bold;
    const bool bold = again.central().font.bold;
    again.central().text += u"!";
    const std::u16string caption = again.central().text;
    MapDocument changed;
    if (!readDocumentXml(documentXml(again, entryOf), changed, none, reason)) abort();
    if (changed.central().font.bold != bold || changed.central().text != caption) abort();

    // Each relationship between topics of the map, its XML as a client gets it, puts back.
    for (const MapRelationship& r : changed.relationships) {
        MapRelationship back;
        if (r.raw.empty() && !readRelationshipXml(relationshipXml(changed, r), changed, r, none, back, reason)) abort();
    }

    MapTopic& central = changed.central();
    // The topic's XML as a client gets it, with ink written in; put back, it is given out with that ink.
    const auto given = [&](const MapTopic& topic) {
        std::string out;
        topicWriter(changed).write(out, topic, true);
        return out;
    };
    const std::string own = given(central);
    MapTopic put;
    if (readTopicXml(own, changed, none, put, reason)) {
        const auto inked = UpdateInkXml(bn::com::utf8ToUtf16(own), true, u"INK");
        if (!inked) abort();
        MapTopic withInk;
        if (!readTopicXml(bn::com::utf16ToUtf8(*inked), changed, none, withInk, reason)) abort();
        TopicInk ink;
        ReadInkXml(bn::com::utf8ToUtf16(given(withInk)), false, ink);
        if (!ink.isTablet || ink.tabletData != u"INK") abort();
    }

    const std::u16string rtf = notesRtfOf(central);
    if (setNotesRtf(central, rtf)) abort();
    if (rtf.size() < 2 || rtf.back() != u'}') return 0;
    setNotesRtf(central, rtf.substr(0, rtf.size() - 1) + u"\\par edited}");
    MapDocument edited;
    if (!readDocumentXml(documentXml(changed, entryOf), edited, none, reason)) abort();
    if (edited.central().notePictures.size() != central.notePictures.size()) abort();
    return 0;
}
