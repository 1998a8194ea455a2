// A small map holding one or two of each thing a file written from the program's topics leaves out
// (relationships, a floating topic with its note, link, attachment and a topic below it, a topic
// picture, icons, a boundary, a collapsed mark, a topic placed by hand, styles and view settings),
// beside what comes over into the topics (text labels, notes and a link on main topics); and the
// same topics with only what comes over.
#pragma once
#include "standins/mindmanager/MapFixtures.h"

#include <string>
#include <vector>

namespace bn::test::leftout
{

using namespace bn::standins::mm::testing;

inline std::string Topic(int id, const std::string& caption, const std::string& inner = {})
{
    return "<ap:Topic OId=\"" + oid(id) + "\">" + inner + captionXml(caption) + "</ap:Topic>";
}

inline std::string Relationship(int id, int from, int to)
{
    const auto end = [](int index, int topic) {
        return "<ap:ConnectionGroup Index=\"" + std::to_string(index) + "\"><ap:Connection><ap:ObjectReference OIdRef=\"" +
               oid(topic) + "\"/></ap:Connection></ap:ConnectionGroup>";
    };
    return "<ap:Relationship OId=\"" + oid(id) + "\">" + end(0, from) + end(1, to) + "</ap:Relationship>";
}

// What comes over into the topics, on "Plan": notes, a link and text labels (its categories), and
// its place in a view other than the main one.
inline std::string PlanKept()
{
    return noteXml("Plan note") +
           "<ap:Hyperlink Url=\"https://example.org/plan\"/>"
           "<ap:TopicViewGroup ViewIndex=\"1\"><ap:Collapsed Collapsed=\"true\"/></ap:TopicViewGroup>"
           "<ap:TextLabels><ap:TextLabel TextLabelName=\"Home\"/></ap:TextLabels>";
}

// Relationships 2 (one to the floating topic); floating topic 1, with 1 topic below it, 1 note,
// 1 link and 1 attachment; topic picture 1; icons 2; boundary 1; collapsed mark 1; positions 1;
// styles; view settings.
inline std::vector<ZipItem> Archive()
{
    const std::string plan = Topic(2, "Plan",
                                   "<ap:SubTopics>" + Topic(4, "Detail") + "</ap:SubTopics>"
                                   "<ap:OneImage><ap:Image><ap:ImageData ImageType=\"urn:mindjet:PngImage\">"
                                   "<cor:Uri xsi:nil=\"false\">mmarch://bin/PICTURE.bin</cor:Uri></ap:ImageData>"
                                   "</ap:Image></ap:OneImage>"
                                   "<ap:TopicViewGroup ViewIndex=\"0\"><ap:Collapsed Collapsed=\"true\"/>"
                                   "</ap:TopicViewGroup>" +
                                       PlanKept() +
                                       "<ap:IconsGroup><ap:Icons><ap:Icon xsi:type=\"ap:StockIcon\" "
                                       "IconType=\"urn:mindjet:FlagYellow\"/><ap:Icon xsi:type=\"ap:StockIcon\" "
                                       "IconType=\"urn:mindjet:Smiley\"/></ap:Icons></ap:IconsGroup>");
    const std::string build = Topic(3, "Build",
                                    "<ap:OneBoundary><ap:Boundary BoundaryShape=\"urn:mindjet:CurvedLine\"/>"
                                    "</ap:OneBoundary><ap:Offset CX=\"40.\" CY=\"-12.\"/>");
    const std::string floating = Topic(5, "Floating",
                                       "<ap:SubTopics>" + Topic(6, "Under floating") + "</ap:SubTopics>" +
                                           noteXml("Floating note") +
                                           "<ap:Offset CX=\"120.\" CY=\"80.\"/>"
                                           "<ap:Hyperlink Url=\"https://example.org/floating\"/>"
                                           "<ap:AttachmentGroup><ap:AttachmentData AttachmentId=\"" +
                                           oid(8) +
                                           "\" Index=\"0\" FileName=\"report.txt\" FileSize=\"11.\">"
                                           "<cor:Uri xsi:nil=\"false\">mmarch://bin/REPORT.bin</cor:Uri>"
                                           "</ap:AttachmentData></ap:AttachmentGroup>");
    const std::string document =
        mapXml(centralXml("<ap:SubTopics>" + plan + build + "</ap:SubTopics><ap:FloatingTopics>" + floating +
                          "</ap:FloatingTopics>" + captionXml("Project")) +
               "<ap:Relationships>" + Relationship(9, 2, 3) + Relationship(10, 3, 5) +
               "</ap:Relationships><ap:StyleGroup><ap:Style><ap:DefaultTopic/></ap:Style></ap:StyleGroup>"
               "<ap:MapViewGroup ViewIndex=\"0\"><ap:ZoomFactor ZoomFactor=\"1.\"/></ap:MapViewGroup>");
    return {{"Document.xml", document},
            {"bin/PICTURE.bin", std::string("\x89PNG\r\n\x1a\npicture", 15), "mmarch://bin/PICTURE.bin"},
            {"bin/REPORT.bin", "report text", "mmarch://bin/REPORT.bin"}};
}

// The counts of Archive() as the program says them.
inline constexpr char kSaid[] =
    "2 relationships, 1 floating topic (with 1 topic below it, 1 note, 1 link and 1 attachment), 1 topic picture, "
    "2 icons, 1 boundary, 1 collapsed mark, the positions of 1 topic placed by hand, the map's styles and its view "
    "settings";

// The same topics with nothing a file of the program's leaves out.
inline std::vector<ZipItem> PlainArchive()
{
    return {{"Document.xml", mapXml(centralXml("<ap:SubTopics>" +
                                               Topic(2, "Plan", "<ap:SubTopics>" + Topic(4, "Detail") +
                                                                    "</ap:SubTopics>" + PlanKept()) +
                                               Topic(3, "Build") + "</ap:SubTopics>" + captionXml("Project")))}};
}

} // namespace bn::test::leftout
