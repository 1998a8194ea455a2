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
// to Other, drawn as the user left it (its ends' points and arrows, a colour, a dashed and wider
// line, a curve not routed anew, its label placed off the line). The floating topic "Note" has a
// relationship from Inner and one to Doc (labelled "see"), which the stand-in keeps as read.
// `picture`: the bytes of the PNG in Pics' notes.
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
    const auto connection = [&d](int index, int end, const std::string& point, const std::string& arrow) {
        return "<ap:ConnectionGroup Index=\"" + std::to_string(index) + "\"><ap:Connection" + d + " " + point +
               "><ap:ObjectReference OIdRef=\"" + oid(end) + "\"/></ap:Connection>" +
               (arrow.empty() ? "" : "<ap:ConnectionStyle ConnectionShape=\"urn:mindjet:" + arrow + "\"/>") +
               "</ap:ConnectionGroup>";
    };
    const std::string relationship =
        "<ap:Relationships><ap:Relationship" + d + " OId=\"" + oid(13) + "\">" +
        connection(0, 3, "CX=\"10.5\" CY=\"-4.25\"", "OvalArrow") +
        connection(1, 5, "CX=\"-10.\" CY=\"7.75\"", "StealthArrow") + "<ap:FloatingTopics><ap:Topic OId=\"" +
        oid(7) + "\"><ap:TopicViewGroup ViewIndex=\"0\"><ap:Collapsed Collapsed=\"false\"" + d +
        "/></ap:TopicViewGroup>" + captionXml("needs") + "<ap:Offset CX=\"2.\" CY=\"-6.5\"" + d +
        "/></ap:Topic></ap:FloatingTopics>"
        "<ap:RelationshipViewGroup ViewIndex=\"0\"/><ap:Color LineColor=\"ff3366cc\"" +
        d + "/><ap:LineStyle LineDashStyle=\"urn:mindjet:Dash\" LineWidth=\"2.5\"" + d +
        "/><ap:AutoRoute AutoRouting=\"false\"" + d + "/><ap:RelationshipLineShape LineShape=\"urn:mindjet:Bezier\"" +
        d + "/></ap:Relationship>"
            "<ap:Relationship" +
        d + " OId=\"" + oid(16) + "\">" + connection(0, 6, "CX=\"3.\" CY=\"1.\"", "") +
        connection(1, 15, "CX=\"-3.\" CY=\"-1.\"", "Arrow") + "<ap:LineStyle LineDashStyle=\"urn:mindjet:RoundDot\"" +
        d + "/></ap:Relationship><ap:Relationship" + d + " OId=\"" + oid(17) + "\">" +
        connection(0, 15, "CX=\"0.\" CY=\"5.\"", "") + connection(1, 3, "CX=\"1.\" CY=\"0.\"", "DiamondArrow") +
        "<ap:FloatingTopics><ap:Topic OId=\"" + oid(18) + "\">" + captionXml("see") + "<ap:Offset CX=\"1.\" CY=\"1.\"" +
        d + "/></ap:Topic></ap:FloatingTopics><ap:AutoRoute AutoRouting=\"true\"" + d +
        "/></ap:Relationship></ap:Relationships>";
    const std::string floating =
        "<ap:FloatingTopics>" + Topic(15, captionXml("Note") + "<ap:Offset CX=\"80.\" CY=\"-20.\"" + d + "/>") +
        "</ap:FloatingTopics>";
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<ap:Map" + d + " OId=\"" + oid(14) +
        "\" Gen=\"0000000000000000\" " + bn::standins::mm::testing::kDeclarations + ">" + "<ap:OneTopic>" +
        Topic(1, "<ap:SubTopics>" + keep + other + "</ap:SubTopics>" + floating + captionXml("Plan")) +
        "</ap:OneTopic>" +
        relationship + "<ap:StyleGroup><ap:Style/></ap:StyleGroup><ap:MapViewGroup ViewIndex=\"0\"/></ap:Map>\n";
    return {{"Document.xml", xml},
            {"bin/REPORT.bin", kReport, "mmarch://bin/REPORT.bin"},
            {"bin/SHEET.bin", kSheet, "mmarch://bin/SHEET.bin"},
            {"bin/BLOB.bin", kBlob, "mmarch://bin/BLOB.bin"},
            {"bin/SHOT.bin", picture, "mmarch://bin/SHOT.bin"}};
}

// The central topic "Plan" holds the branch "Keep" (its subtopic "Doc") and the topic "Holder", under
// which the floating topic "Float" hangs (not under the central topic). A relationship labelled "see"
// runs from Doc to Float, drawn in a colour of its own; the stand-in keeps it as read.
inline std::vector<ZipItem> FloatingUnderSubtopic()
{
    const std::string d = " Dirty=\"0000000000000001\"";
    const std::string doc = Topic(3, captionXml("Doc"));
    const std::string keep = Topic(2, "<ap:SubTopics>" + doc + "</ap:SubTopics>" + captionXml("Keep"));
    const std::string holder = Topic(
        4, "<ap:FloatingTopics>" + Topic(5, captionXml("Float") + "<ap:Offset CX=\"30.\" CY=\"-12.\"" + d + "/>") +
               "</ap:FloatingTopics>" + captionXml("Holder"));
    const auto end = [&d](int index, int topic) {
        return "<ap:ConnectionGroup Index=\"" + std::to_string(index) + "\"><ap:Connection" + d +
               "><ap:ObjectReference OIdRef=\"" + oid(topic) + "\"/></ap:Connection></ap:ConnectionGroup>";
    };
    const std::string relationship = "<ap:Relationships><ap:Relationship" + d + " OId=\"" + oid(6) + "\">" + end(0, 3) +
                                     end(1, 5) + "<ap:FloatingTopics><ap:Topic OId=\"" + oid(7) + "\">" +
                                     captionXml("see") +
                                     "</ap:Topic></ap:FloatingTopics><ap:Color LineColor=\"ff22aa44\"" + d +
                                     "/></ap:Relationship></ap:Relationships>";
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<ap:Map" + d + " OId=\"" +
                            oid(8) + "\" Gen=\"0000000000000000\" " + bn::standins::mm::testing::kDeclarations +
                            "><ap:OneTopic>" +
                            Topic(1, "<ap:SubTopics>" + keep + holder + "</ap:SubTopics>" + captionXml("Plan")) +
                            "</ap:OneTopic>" + relationship + "</ap:Map>\n";
    return {{"Document.xml", xml}};
}

namespace detail
{

inline std::string CaptionOf(const pugi::xml_node& topic)
{
    return topic.child("ap:Text").attribute("PlainText").value();
}

// Names each OId (and the GUID it gives) met below `top` by the order of its element, from `first`
// with `prefix`; `leaveOut`: a topic whose element is not walked.
inline void Number(const pugi::xml_node& top, std::map<std::string, std::string>& names, const std::string& prefix,
                   const std::string& leaveOut = {}, const char* skip = nullptr)
{
    std::function<void(const pugi::xml_node&)> number = [&](const pugi::xml_node& n) {
        if (!leaveOut.empty() && std::string(n.name()) == "ap:Topic" && CaptionOf(n) == leaveOut) return;
        if (skip && std::string(n.name()) == skip) return;
        if (const pugi::xml_attribute oid = n.attribute("OId"); oid && !names.contains(oid.value())) {
            const std::string name = prefix + std::to_string(names.size() / 2);
            names[oid.value()] = name;
            names[bn::com::utf16ToUtf8(GuidFromOid(oid.value()))] = name;
        }
        for (const pugi::xml_node& c : n.children())
            number(c);
    };
    number(top);
}

// The element `top` written element by element: its attributes in order and its text, OIds and
// GUIDs by `names`, an entry as the bytes it holds; `skip`: elements of that name are left out.
inline std::string Write(const std::string& path, const pugi::xml_node& top,
                         const std::map<std::string, std::string>& names, const std::string& leaveOut,
                         const char* skip)
{
    using bn::standins::mm::testing::archiveEntry;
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
        if (n.type() != pugi::node_element || (skip && name == skip)) return;
        // What is selected follows what the user did (a deleted topic leaves the selection); it is
        // no content of the map.
        if (name == "ap:Selection") return;
        if (!leaveOut.empty() && name == "ap:Topic" && CaptionOf(n) == leaveOut) return;
        if (!leaveOut.empty() && name == "ap:SubTopics") {
            bool others = false;
            for (const pugi::xml_node& c : n.children("ap:Topic"))
                others = others || CaptionOf(c) != leaveOut;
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

} // namespace detail

// A saved map file read element by element, relationships and the selection aside: every element with its attributes
// in order and its text, ids and GUIDs as the order of their elements (a topic made again has ids of
// its own), an entry as the bytes it holds. `only`: the element of that topic (by its caption) alone;
// `leaveOut`: a topic read as if it were not there.
inline std::string Elements(const std::string& path, const std::string& only = {}, const std::string& leaveOut = {})
{
    pugi::xml_document doc;
    const std::string xml = bn::standins::mm::testing::archiveEntry(path, "Document.xml").value_or("");
    if (!doc.load_string(xml.c_str())) return "(no map)";
    pugi::xml_node top = doc.document_element();
    if (!only.empty()) {
        top = doc.find_node([&](const pugi::xml_node& n) {
            return std::string(n.name()) == "ap:Topic" && detail::CaptionOf(n) == only;
        });
        if (!top) return "(no topic " + only + ")";
    }
    std::map<std::string, std::string> names;
    detail::Number(top, names, "#", leaveOut);
    return detail::Write(path, top, names, leaveOut, "ap:Relationships");
}

// The saved map's relationships read as Elements reads topics, in their text's order: their ends by
// the order of the topics in the map (`byCaption`: by their captions), their own ids and their
// labels' by their order in each.
inline std::vector<std::string> Relationships(const std::string& path, bool byCaption = false)
{
    pugi::xml_document doc;
    const std::string xml = bn::standins::mm::testing::archiveEntry(path, "Document.xml").value_or("");
    if (!doc.load_string(xml.c_str())) return {"(no map)"};
    std::map<std::string, std::string> topics;
    detail::Number(doc.document_element(), topics, "#", {}, "ap:Relationships");
    if (byCaption) {
        for (const pugi::xpath_node& n : doc.select_nodes("//ap:Topic[@OId]")) {
            const std::string oid = n.node().attribute("OId").value();
            if (topics.contains(oid)) topics[oid] = "@" + detail::CaptionOf(n.node());
        }
    }
    std::vector<std::string> found;
    for (const pugi::xml_node& r : doc.document_element().child("ap:Relationships").children("ap:Relationship")) {
        std::map<std::string, std::string> names = topics;
        std::map<std::string, std::string> own;
        detail::Number(r, own, "r");
        for (const auto& [oid, name] : own)
            names.emplace(oid, name);
        found.push_back(detail::Write(path, r, names, {}, nullptr));
    }
    return found;
}

} // namespace bn::test::kept
