// Small map files in MindManager's own form, written here one structure at a time, and the zip
// archives that hold them.
#pragma once
#include <minizip/zip.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bn::standins::mm::testing
{

// Topic ids: the 16 bytes n, n, ..., n in base64, and the GUID they stand for.
inline std::string oid(int n)
{
    static const char* const ids[] = {"",
                                      "AQEBAQEBAQEBAQEBAQEBAQ==",
                                      "AgICAgICAgICAgICAgICAg==",
                                      "AwMDAwMDAwMDAwMDAwMDAw==",
                                      "BAQEBAQEBAQEBAQEBAQEBA==",
                                      "BQUFBQUFBQUFBQUFBQUFBQ==",
                                      "BgYGBgYGBgYGBgYGBgYGBg==",
                                      "BwcHBwcHBwcHBwcHBwcHBw=="};
    return ids[n];
}
inline std::u16string guid(int n)
{
    const char16_t d = char16_t(u'0' + n);
    std::u16string two{u'0', d};
    return u"{" + two + two + two + two + u"-" + two + two + u"-" + two + two + u"-" + two + two + u"-" + two + two +
           two + two + two + two + u"}";
}

inline const char* const kDeclarations = "xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\" "
                                         "xmlns:cor=\"http://schemas.mindjet.com/MindManager/Core/2003\" "
                                         "xmlns:pri=\"http://schemas.mindjet.com/MindManager/Primitive/2003\" "
                                         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

// Document.xml with `children` inside ap:Map.
inline std::string mapXml(const std::string& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
           "<ap:Map Dirty=\"0000000000000001\" OId=\"" +
           oid(7) + "\" Gen=\"0000000000000000\" " + kDeclarations + ">" + children + "</ap:Map>";
}

// A central topic holding `inner` in its ap:OneTopic.
inline std::string centralXml(const std::string& inner)
{
    return "<ap:OneTopic><ap:Topic Dirty=\"0000000000000001\" OId=\"" + oid(1) + "\" Gen=\"0000000000000000\">" +
           inner + "</ap:Topic></ap:OneTopic>";
}

inline std::string captionXml(const std::string& text)
{
    return "<ap:Text Dirty=\"0000000000000001\" PlainText=\"" + text + "\" ReadOnly=\"false\"><ap:Font/></ap:Text>";
}

// A map with every structure the stand-in models and several it keeps without modelling, laid out
// with line breaks between elements (as a hand-edited file may be): the central topic "Project"
// with a rich font and a formatting run; its subtopic "Plan" (id 2) with task data, a hyperlink,
// notes, an attachment, custom attributes, text labels, a marker, a picture and ink; its subtopic
// "Build" (id 3) with nothing; a relationship from Plan to Build labelled "depends on"; a second
// relationship to a floating topic (kept as read); the summary; and a map part no version knows.
inline std::string richDocument()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
           "<?xml-client name=\"MindManager\" version=\"23.2.209\" platform=\"Windows\"?>\n"
           "<ap:Map Dirty=\"0000000000000001\" OId=\"" +
           oid(7) + "\" Gen=\"0000000000000000\" " + kDeclarations +
           ">\n"
           "<cor:Custom Index=\"0\" Uri=\"http://schemas.mindjet.com/MindManager/UpdateCompatibility/2004\" "
           "Dirty=\"0000000000000000\" cst0:UpdatedCategories=\"true\" "
           "xmlns:cst0=\"http://schemas.mindjet.com/MindManager/UpdateCompatibility/2004\"/>\n"
           "<ap:OneTopic>\n <ap:Topic Dirty=\"0000000000000001\" OId=\"" +
           oid(1) +
           "\" Gen=\"0000000000000000\">\n"
           "  <ap:SubTopics>\n"
           "   <ap:Topic Dirty=\"0000000000000001\" OId=\"" +
           oid(2) +
           "\" Gen=\"0000000000000000\">"
           "<cor:Custom Index=\"0\" Uri=\"Brennic\" Dirty=\"0000000000000001\" cst0:GuidCopy=\"{X}\" "
           "cst0:Name_x0020_With_x0020_Blanks=\"2\" xmlns:cst0=\"Brennic\"/>"
           "<ap:OneImage><ap:Image Dirty=\"0000000000000001\" OId=\"" +
           oid(6) +
           "\"><ap:ImageData ImageType=\"urn:mindjet:PngImage\">"
           "<cor:Uri xsi:nil=\"false\">mmarch://bin/PICTURE.bin</cor:Uri></ap:ImageData></ap:Image></ap:OneImage>"
           "<ap:TopicViewGroup ViewIndex=\"0\"><ap:Collapsed Collapsed=\"true\" "
           "Dirty=\"0000000000000001\"/></ap:TopicViewGroup>"
           "<ap:TopicViewGroup ViewIndex=\"1\"/>"
           "<ap:Text Dirty=\"0000000000000001\" PlainText=\"Plan &amp; do\" ReadOnly=\"false\"><ap:Font "
           "Size=\"10.\"/></ap:Text>"
           "<ap:Color Dirty=\"0000000000000001\" FillColor=\"ffabe595\" LineColor=\"ff000000\"/>"
           "<ap:NotesGroup><ap:NotesXhtmlData Dirty=\"0000000000000001\" PreviewPlainText=\"First "
           "line&lt;br&gt;Second\">"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\"><p>First line</p><p><span "
           "style=\"font-weight:bold\">Second</span></p></html>"
           "</ap:NotesXhtmlData></ap:NotesGroup>"
           "<ap:Offset Dirty=\"0000000000000001\" CX=\"30.\" CY=\"0.\"/>"
           "<ap:IconsGroup><ap:Icons Dirty=\"0000000000000001\"><ap:Icon xsi:type=\"ap:StockIcon\" "
           "IconType=\"urn:mindjet:FlagYellow\"/>"
           "</ap:Icons></ap:IconsGroup>"
           "<ap:Hyperlink Dirty=\"0000000000000001\" Name=\"\" Url=\"https://example.org/plan?a=1&amp;b=2\" "
           "Hidden=\"false\" "
           "Absolute=\"false\" HyperlinkType=\"urn:mindjet:Unknown\"/>"
           "<ap:Task Dirty=\"0000000000000001\" TaskPriority=\"urn:mindjet:Prio2\" TaskPercentage=\"50\" "
           "StartDate=\"2024-03-04T08:00:00\" DeadlineDate=\"2024-03-08T17:00:00\" DurationHours=\"16\" "
           "DurationUnit=\"urn:mindjet:Day\" Resources=\"Ann, Bob\" TaskPriorityReadOnly=\"false\" GeneralCost=\"0.\"/>"
           "<ap:InkGroup><ap:InkData Dirty=\"0000000000000001\"><cor:Base64 xsi:nil=\"false\">CAPTIONINK</cor:Base64>"
           "</ap:InkData></ap:InkGroup>"
           "<ap:AttachmentGroup><ap:AttachmentData AttachmentId=\"" +
           oid(5) +
           "\" Index=\"0\" Dirty=\"0000000000000001\" "
           "FileName=\"report.txt\" FileSize=\"11.\" FileCreated=\"2024-01-02T03:04:05\" "
           "FileModified=\"2024-01-02T03:04:06\">"
           "<cor:Uri xsi:nil=\"false\">mmarch://bin/REPORT.bin</cor:Uri></ap:AttachmentData></ap:AttachmentGroup>"
           "<ap:TextLabels Dirty=\"0000000000000001\"><ap:TextLabel TextLabelName=\"ASAP\" SetId=\"" +
           oid(4) +
           "\"/>"
           "<ap:TextLabel TextLabelName=\"Home\"/></ap:TextLabels>"
           "<ap:FutureTopicPart Answer=\"42\"/>"
           "</ap:Topic>\n"
           "   <ap:Topic Dirty=\"0000000000000001\" OId=\"" +
           oid(3) + "\" Gen=\"0000000000000000\">" + captionXml("Build") +
           "</ap:Topic>\n"
           "  </ap:SubTopics>\n"
           "  <ap:FloatingTopics><ap:Topic OId=\"" +
           oid(5) + "\">" + captionXml("Floating") +
           "</ap:Topic></ap:FloatingTopics>\n"
           "  <ap:TopicViewGroup ViewIndex=\"0\"><ap:Collapsed Collapsed=\"false\" "
           "Dirty=\"0000000000000001\"/></ap:TopicViewGroup>\n"
           "  <ap:Text Dirty=\"0000000000000001\" PlainText=\"Project\" ReadOnly=\"false\">"
           "<ap:Font Name=\"Segoe UI\" Size=\"18.000000\" Bold=\"true\" Color=\"ff1f3a5f\"/>"
           "<ap:FontRange From=\"0\" To=\"3\" Italic=\"true\"/></ap:Text>\n"
           " </ap:Topic>\n</ap:OneTopic>\n"
           "<ap:Relationships>"
           "<ap:Relationship Dirty=\"0000000000000001\" OId=\"" +
           oid(6) +
           "\" Gen=\"0000000000000000\">"
           "<ap:ConnectionGroup Index=\"0\"><ap:Connection Dirty=\"0000000000000001\" CX=\"-25.\" CY=\"-3.\">"
           "<ap:ObjectReference OIdRef=\"" +
           oid(2) +
           "\"/></ap:Connection></ap:ConnectionGroup>"
           "<ap:ConnectionGroup Index=\"1\"><ap:Connection Dirty=\"0000000000000001\" CX=\"25.\" CY=\"3.\">"
           "<ap:ObjectReference OIdRef=\"" +
           oid(3) +
           "\"/></ap:Connection></ap:ConnectionGroup>"
           "<ap:FloatingTopics><ap:Topic Dirty=\"0000000000000001\" OId=\"" +
           oid(4) + "\">" + captionXml("depends on") +
           "</ap:Topic></ap:FloatingTopics>"
           "<ap:RelationshipViewGroup ViewIndex=\"0\"/><ap:AutoRoute Dirty=\"0000000000000001\" AutoRouting=\"false\"/>"
           "</ap:Relationship>"
           "<ap:Relationship OId=\"AAAAAAAAAAAAAAAAAAAAAQ==\"><ap:ConnectionGroup Index=\"0\"><ap:Connection>"
           "<ap:ObjectReference OIdRef=\"" +
           oid(3) +
           "\"/></ap:Connection></ap:ConnectionGroup><ap:ConnectionGroup Index=\"1\">"
           "<ap:Connection><ap:ObjectReference OIdRef=\"" +
           oid(5) +
           "\"/></ap:Connection></ap:ConnectionGroup></ap:Relationship>"
           "</ap:Relationships>\n"
           "<ap:StyleGroup><ap:Style><ap:DefaultTopic/></ap:Style></ap:StyleGroup>\n"
           "<ap:MapViewGroup ViewIndex=\"0\"><ap:ZoomFactor ZoomFactor=\"1.\"/></ap:MapViewGroup>\n"
           "<ap:DocumentGroup><ap:Language Dirty=\"0000000000000000\" Language=\"en\"/>"
           "<ap:Author Dirty=\"0000000000000000\" UserName=\"Ann\" UserEmail=\"\"/>"
           "<ap:Description Comments=\"Made for tests\" Dirty=\"0000000000000001\"/>"
           "<ap:Keywords Keywords=\"plan build\"/></ap:DocumentGroup>\n"
           "<ap:MarkersSetGroup><ap:MarkersSet/></ap:MarkersSetGroup>\n"
           "<ap:FutureMapPart Answer=\"42\"><ap:Inner/></ap:FutureMapPart>\n"
           "</ap:Map>\n";
}

struct ZipItem {
    ZipItem(std::string n, std::string b, std::string c = {})
        : name(std::move(n)), bytes(std::move(b)), comment(std::move(c))
    {
    }
    std::string name, bytes, comment;
    uint32_t dosDate = 0x584A6D20; // 2024-02-10 13:41:00
};

inline bool writeZip(const std::string& path, const std::vector<ZipItem>& items, const std::string& comment = {})
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const ZipItem& item : items) {
        zip_fileinfo info{};
        info.dosDate = item.dosDate;
        ok = ok && zipOpenNewFileInZip64(zip, item.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                         item.comment.empty() ? nullptr : item.comment.c_str(), Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, item.bytes.data(), unsigned(item.bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, comment.empty() ? nullptr : comment.c_str()) == ZIP_OK && ok;
}

// The rich map's archive: Document.xml, the attachment, a picture, the schema, a preview.
inline std::vector<ZipItem> richArchive()
{
    return {{"bin/PICTURE.bin", std::string("\x89PNG\r\n\x1a\npicture", 15), "mmarch://bin/PICTURE.bin"},
            {"Document.xml", richDocument()},
            {"bin/REPORT.bin", "report text", "mmarch://bin/REPORT.bin"},
            {"xsd/MindManagerApplication.xsd",
             "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" version=\"23.1.0.6-r\"/>",
             "http://schemas.mindjet.com/MindManager/Application/2003"},
            {"Preview.png", "not really a png", "mmarch://Preview.png"}};
}

} // namespace bn::standins::mm::testing
