// A small map in MindManager's own form whose topics hold what the program does not (attachments,
// a link and formatting in their notes, a picture in a note, collapsed marks, offsets and view data,
// icons), and a reading of a saved map file element by element that shows whether what it held came
// through: topic ids and GUIDs are read as their order in the file, entries by the bytes they hold.
#pragma once
#include "common/MmOid.h"
#include "platform/com/Bstr.h"
#include "standins/mindmanager/MapFixtures.h"
#include "standins/mindmanager/NotePictureFixtures.h"

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bn::test::kept
{

using bn::standins::mm::testing::ZipItem;

using bn::standins::mm::testing::captionXml;
using bn::standins::mm::testing::oid;

inline std::string Topic(int id, const std::string& inner)
{
    return "<ap:Topic Dirty=\"0000000000000001\" OId=\"" + oid(id) + "\" Gen=\"0000000000000000\">" + inner +
           "</ap:Topic>";
}

inline std::string Attachment(int id, int index, const std::string& name, const std::string& entry, size_t size,
                              const std::string& modified)
{
    return "<ap:AttachmentData AttachmentId=\"" + oid(id) + "\" Index=\"" + std::to_string(index) +
           "\" Dirty=\"0000000000000001\" FileName=\"" + name + "\" FileSize=\"" + std::to_string(size) +
           ".\" FileCreated=\"2024-01-02T03:04:05\" FileModified=\"" + modified +
           "\"><cor:Uri xsi:nil=\"false\">mmarch://" + entry + "</cor:Uri></ap:AttachmentData>";
}

inline const std::string kReport = "report text", kSheet = "sheet,1,2", kBlob = std::string("\x00\x01\x02\xff", 4);

// The central topic "Plan" holds the branch "Keep" and the topic "Other". Keep (offset) holds "Doc"
// (an attachment; notes in a font of their own with bold and italic runs and a link to a topic of
// another map) and "Pics" (collapsed, view data of two views, an icon; a picture in its notes; two
// attachments; its subtopic "Inner" with an offset). A relationship labelled "needs" runs from Doc
// to Other. `picture`: the bytes of the PNG in Pics' notes.
inline std::vector<ZipItem> Archive(const std::string& picture)
{
    const std::string d = " Dirty=\"0000000000000001\"";
    const std::string doc = Topic(
        3, "<ap:TopicViewGroup ViewIndex=\"0\"><ap:Collapsed Collapsed=\"false\"" + d + "/></ap:TopicViewGroup>" +
               captionXml("Doc") + "<ap:NotesGroup><ap:NotesXhtmlData" + d +
               " PreviewPlainText=\"Bold and italic, see the plan\"><html xmlns=\"http://www.w3.org/1999/xhtml\">"
               "<p><span style=\"font-family:Verdana;font-size:11pt\"><span style=\"font-weight:bold\">Bold</span> and "
               "<span style=\"font-style:italic\">italic</span></span>, see "
               "<a href=\"other.mmap#xpointer(id('QUJD'))\" name=\"plan\"><span>the plan</span></a></p>"
               "<p style=\"margin-left:20pt\"><span style=\"color:#c00000;font-family:Georgia\">Second</span></p>"
               "</html></ap:NotesXhtmlData></ap:NotesGroup>"
               "<ap:Offset CX=\"12.\" CY=\"-3.5\"" +
               d +
               "/>"
               "<ap:AttachmentGroup>" +
               Attachment(8, 0, "report.txt", "bin/REPORT.bin", kReport.size(), "2024-01-02T03:04:06") +
               "</ap:AttachmentGroup>");
    const std::string inner = Topic(6, captionXml("Inner") + "<ap:Offset CX=\"4.\" CY=\"1.\"" + d + "/>");
    const std::string pics = Topic(
        4, "<ap:SubTopics>" + inner +
               "</ap:SubTopics>"
               "<ap:TopicViewGroup ViewIndex=\"0\"><ap:Collapsed Collapsed=\"true\"" +
               d +
               "/></ap:TopicViewGroup>"
               "<ap:TopicViewGroup ViewIndex=\"1\"><ap:Collapsed Collapsed=\"false\"" +
               d + "/></ap:TopicViewGroup>" + captionXml("Pics") + "<ap:NotesGroup><ap:NotesXhtmlData" + d +
               " PreviewPlainText=\"Shot:\">"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\"><p>Shot:</p><p><img src=\"mmnotes://0.png\"/></p></html>"
               "</ap:NotesXhtmlData><ap:NotesData Index=\"0\"" +
               d +
               " ImageUri=\"mmnotes://0.png\">"
               "<cor:Uri xsi:nil=\"false\">mmarch://bin/SHOT.bin</cor:Uri></ap:NotesData></ap:NotesGroup>"
               "<ap:IconsGroup><ap:Icons" +
               d +
               "><ap:Icon xsi:type=\"ap:StockIcon\" IconType=\"urn:mindjet:FlagGreen\"/>"
               "</ap:Icons></ap:IconsGroup>"
               "<ap:AttachmentGroup>" +
               Attachment(9, 0, "sheet.csv", "bin/SHEET.bin", kSheet.size(), "2023-11-12T13:14:15") +
               Attachment(10, 1, "blob.bin", "bin/BLOB.bin", kBlob.size(), "2022-05-06T07:08:09") +
               "</ap:AttachmentGroup>");
    const std::string keep = Topic(2, "<ap:SubTopics>" + doc + pics + "</ap:SubTopics>" + captionXml("Keep") +
                                          "<ap:Offset CX=\"40.\" CY=\"8.\"" + d + "/>");
    const std::string other = Topic(5, captionXml("Other"));
    const std::string relationship = "<ap:Relationships><ap:Relationship" + d + " OId=\"" + oid(13) +
                                     "\">"
                                     "<ap:ConnectionGroup Index=\"0\"><ap:Connection" +
                                     d + " CX=\"10.\" CY=\"0.\"><ap:ObjectReference OIdRef=\"" + oid(3) +
                                     "\"/></ap:Connection></ap:ConnectionGroup>"
                                     "<ap:ConnectionGroup Index=\"1\"><ap:Connection" +
                                     d + " CX=\"-10.\" CY=\"0.\"><ap:ObjectReference OIdRef=\"" + oid(5) +
                                     "\"/></ap:Connection></ap:ConnectionGroup>"
                                     "<ap:FloatingTopics><ap:Topic OId=\"" +
                                     oid(7) + "\">" + captionXml("needs") +
                                     "</ap:Topic></ap:FloatingTopics>"
                                     "</ap:Relationship></ap:Relationships>";
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<ap:Map" + d + " OId=\"" + oid(14) +
        "\" Gen=\"0000000000000000\" " + bn::standins::mm::testing::kDeclarations + ">" + "<ap:OneTopic>" +
        Topic(1, "<ap:SubTopics>" + keep + other + "</ap:SubTopics>" + captionXml("Plan")) + "</ap:OneTopic>" +
        relationship + "<ap:StyleGroup><ap:Style/></ap:StyleGroup><ap:MapViewGroup ViewIndex=\"0\"/></ap:Map>\n";
    return {{"Document.xml", xml},
            {"bin/REPORT.bin", kReport, "mmarch://bin/REPORT.bin"},
            {"bin/SHEET.bin", kSheet, "mmarch://bin/SHEET.bin"},
            {"bin/BLOB.bin", kBlob, "mmarch://bin/BLOB.bin"},
            {"bin/SHOT.bin", picture, "mmarch://bin/SHOT.bin"}};
}

// A saved map file read element by element, relationships aside: every element with its attributes
// in order and its text, ids and GUIDs as the order of their elements (a topic made again has ids of
// its own), an entry as the bytes it holds. `only`: the element of that topic (by its caption) alone;
// `leaveOut`: a topic read as if it were not there.
inline std::string Elements(const std::string& path, const std::string& only = {}, const std::string& leaveOut = {})
{
    using bn::standins::mm::testing::archiveEntry;
    pugi::xml_document doc;
    const std::string xml = archiveEntry(path, "Document.xml").value_or("");
    if (!doc.load_string(xml.c_str())) return "(no map)";
    const auto captionOf = [](const pugi::xml_node& topic) {
        return std::string(topic.child("ap:Text").attribute("PlainText").value());
    };
    pugi::xml_node top = doc.document_element();
    if (!only.empty()) {
        top = doc.find_node(
            [&](const pugi::xml_node& n) { return std::string(n.name()) == "ap:Topic" && captionOf(n) == only; });
        if (!top) return "(no topic " + only + ")";
    }
    std::map<std::string, std::string> names;
    std::function<void(const pugi::xml_node&)> number = [&](const pugi::xml_node& n) {
        if (!leaveOut.empty() && std::string(n.name()) == "ap:Topic" && captionOf(n) == leaveOut) return;
        if (const pugi::xml_attribute oid = n.attribute("OId"); oid && !names.contains(oid.value())) {
            const std::string name = "#" + std::to_string(names.size() / 2);
            names[oid.value()] = name;
            names[bn::com::utf16ToUtf8(GuidFromOid(oid.value()))] = name;
        }
        for (const pugi::xml_node& c : n.children())
            number(c);
    };
    number(top);
    std::string out;
    std::function<void(const pugi::xml_node&, int)> write = [&](const pugi::xml_node& n, int depth) {
        if (n.type() == pugi::node_pcdata) {
            std::string text = n.value();
            if (std::string(n.parent().name()) == "cor:Uri") {
                const std::string entry = text.substr(text.find("://") + 3);
                const auto bytes = archiveEntry(path, entry);
                text = bytes ? "bytes " + std::to_string(std::hash<std::string>{}(*bytes)) : "missing " + entry;
            }
            out += std::string(size_t(depth) * 2, ' ') + text + "\n";
            return;
        }
        const std::string name = n.name();
        if (n.type() != pugi::node_element || name == "ap:Relationships") return;
        if (!leaveOut.empty() && name == "ap:Topic" && captionOf(n) == leaveOut) return;
        if (!leaveOut.empty() && name == "ap:SubTopics") {
            bool others = false;
            for (const pugi::xml_node& c : n.children("ap:Topic"))
                others = others || captionOf(c) != leaveOut;
            if (!others) return;
        }
        out += std::string(size_t(depth) * 2, ' ') + "<" + name;
        for (const pugi::xml_attribute& a : n.attributes()) {
            const auto named = names.find(a.value());
            out += " " + std::string(a.name()) + "=" + (named != names.end() ? named->second : std::string(a.value()));
        }
        out += ">\n";
        for (const pugi::xml_node& c : n.children())
            write(c, depth + 1);
    };
    write(top, 0);
    return out;
}

} // namespace bn::test::kept
