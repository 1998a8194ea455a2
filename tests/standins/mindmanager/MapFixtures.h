// Small map files in MindManager's own form, written here one structure at a time, and the zip
// archives that hold them.
#pragma once
#include <minizip/zip.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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
                                      "BwcHBwcHBwcHBwcHBwcHBw==",
                                      "CAgICAgICAgICAgICAgICA==",
                                      "CQkJCQkJCQkJCQkJCQkJCQ==",
                                      "CgoKCgoKCgoKCgoKCgoKCg==",
                                      "CwsLCwsLCwsLCwsLCwsLCw==",
                                      "DAwMDAwMDAwMDAwMDAwMDA==",
                                      "DQ0NDQ0NDQ0NDQ0NDQ0NDQ==",
                                      "Dg4ODg4ODg4ODg4ODg4ODg==",
                                      "Dw8PDw8PDw8PDw8PDw8PDw==",
                                      "EBAQEBAQEBAQEBAQEBAQEA==",
                                      "EREREREREREREREREREREQ==",
                                      "EhISEhISEhISEhISEhISEg==",
                                      "ExMTExMTExMTExMTExMTEw==",
                                      "FBQUFBQUFBQUFBQUFBQUFA=="};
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

// Document.xml of a map whose central topic `central` (id 1) has the subtopics `topics` (ids 2, 3, ...),
// each a caption and its ap:NotesGroup.
inline std::string notesMapXml(const std::string& central,
                               const std::vector<std::pair<std::string, std::string>>& topics)
{
    std::string subs;
    int id = 2;
    for (const auto& [caption, notesGroup] : topics)
        subs += "<ap:Topic Dirty=\"0000000000000001\" OId=\"" + oid(id++) + "\" Gen=\"0000000000000000\">" +
                captionXml(caption) + notesGroup + "</ap:Topic>";
    return mapXml(centralXml("<ap:SubTopics>" + subs + "</ap:SubTopics>" + captionXml(central)));
}

// Notes of one paragraph holding `text`.
inline std::string noteXml(const std::string& text)
{
    return "<ap:NotesGroup><ap:NotesXhtmlData Dirty=\"0000000000000001\" PreviewPlainText=\"note\">"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\"><p>" +
           text + "</p></html></ap:NotesXhtmlData></ap:NotesGroup>";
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

// The same small map as MindManager writes it at schema version `schema` (9, 14, 18 or 25): the
// central topic "Trip" (id 1) whose subtopic "Book" (id 2) has notes "Call first" / "then pay", the
// link https://example.org/book, priority 1, 25 % done, a start on 2024-05-06 08:00, a due date on
// 2024-05-10 17:00 and the resource "Ann"; its subtopic "Pack" (id 3); and a relationship from Book
// to Pack. What differs is what each version writes:
// - 9: no client line; the caption's font only in a run over the whole caption (ap:Font empty); the
//   notes as bare text inside the XHTML, with no plain-text preview; the map's Name, Owner,
//   LinkType and ModificationStamp; a topic's ModificationStamp; task and link attributes of then.
// - 14: the caption's font in ap:Font beside a run over part of it; the task's effort flags; text
//   labels without a set; the notes as paragraphs with their preview.
// - 18: a note's picture (ap:NotesData) after the XHTML; the caption's colour in a whole-caption run;
//   a relationship label; the conditional formatting settings of a topic.
// - 25: a client line; link title and read-only flag; the task's costs; a relationship version and
//   connection end points; the map's conditional formatting rules.
inline std::string versionDocument(int schema)
{
    const bool v9 = schema < 14, v14 = schema >= 14 && schema < 18, v18 = schema >= 18 && schema < 25,
               v25 = schema >= 25;
    const std::string d = " Dirty=\"0000000000000001\"";
    std::string caption = "<ap:Text" + d + " PlainText=\"Trip\" ReadOnly=\"false\">";
    if (v9)
        caption += "<ap:Font/><ap:FontRange From=\"0\" To=\"3\" Bold=\"true\" Italic=\"false\" Underline=\"false\" "
                   "Strikethrough=\"false\" Name=\"Tahoma\" Size=\"16.\" Color=\"ff000000\"/>";
    else if (v14)
        caption += "<ap:Font Name=\"Tahoma\" Size=\"16.\" Bold=\"true\"/><ap:FontRange From=\"1\" To=\"2\" Italic=\"true\"/>";
    else if (v18)
        caption += "<ap:Font Name=\"Tahoma\" Size=\"16.\" Bold=\"true\"/><ap:FontRange From=\"0\" To=\"3\" Color=\"ff000000\"/>";
    else
        caption += "<ap:Font Name=\"Tahoma\" Size=\"16.\" Bold=\"true\"/>";
    caption += "</ap:Text>";

    std::string notes = "<ap:NotesGroup>";
    if (v9)
        notes += "<ap:NotesXhtmlData" + d + "><html xmlns=\"http://www.w3.org/1999/xhtml\">Call first\nthen pay</html>"
                 "</ap:NotesXhtmlData>";
    else
        notes += "<ap:NotesXhtmlData" + d + " PreviewPlainText=\"Call first&lt;br&gt;then pay\">"
                 "<html xmlns=\"http://www.w3.org/1999/xhtml\"><p>Call first</p><p>then pay</p></html></ap:NotesXhtmlData>";
    if (v18)
        notes += "<ap:NotesData Index=\"0\"" + d + " ImageUri=\"mmnotes://0.png\">"
                 "<cor:Uri xsi:nil=\"false\">mmarch://bin/NOTEPIC.bin</cor:Uri></ap:NotesData>";
    notes += "</ap:NotesGroup>";

    std::string link = "<ap:Hyperlink" + d + " Url=\"https://example.org/book\" Name=\"\" Hidden=\"false\" "
                       "Absolute=\"true\" HyperlinkType=\"urn:mindjet:Unknown\"";
    if (v25) link += " Title=\"Booking\" TitleAutoCreated=\"false\" ReadOnly=\"false\" CachedName=\"\"";
    link += "/>";

    std::string task = "<ap:Task" + d + " TaskPriority=\"urn:mindjet:Prio1\" TaskPercentage=\"25\" "
                       "StartDate=\"2024-05-06T08:00:00\" DeadlineDate=\"2024-05-10T17:00:00\" Resources=\"Ann\" "
                       "TaskPriorityReadOnly=\"false\" TaskPercentageReadOnly=\"false\" ResourcesReadOnly=\"false\"";
    if (!v9) task += " MilestoneReadOnly=\"false\" EffortReadOnly=\"false\"";
    if (v25) task += " GeneralCost=\"0.\" GeneralCostReadOnly=\"false\" ResourcesCost=\"0.\" TotalCost=\"0.\"";
    task += "/>";

    const std::string stamp = v9 ? "<ap:ModificationStamp" + d + " Time=\"2010-01-02T03:04:05\"/>" : "";
    const std::string labels = v14 ? "<ap:TextLabels" + d + "><ap:TextLabel TextLabelName=\"Travel\"/></ap:TextLabels>"
                                   : "";
    const std::string conditional =
        v18 ? "<ap:ConditionalFormattingSettingsGroup><ap:ConditionalFormattingSettings/>"
              "</ap:ConditionalFormattingSettingsGroup>"
            : "";
    const std::string book = "<ap:Topic" + d + " OId=\"" + oid(2) + "\" Gen=\"0000000000000000\">" +
                             "<ap:TopicViewGroup ViewIndex=\"0\"/>" + captionXml("Book") + notes +
                             "<ap:Offset CX=\"40.\" CY=\"0.\"" + d + "/>" + link + task + labels + stamp +
                             conditional + "</ap:Topic>";
    const std::string pack = "<ap:Topic" + d + " OId=\"" + oid(3) + "\" Gen=\"0000000000000000\">" +
                             captionXml("Pack") + stamp + "</ap:Topic>";

    std::string ends;
    for (int end = 0; end < 2; ++end) {
        ends += "<ap:ConnectionGroup Index=\"" + std::to_string(end) + "\"><ap:Connection" + d +
                " CX=\"10.\" CY=\"0.\"" + (v25 ? " EndPointCX=\"0.\" EndPointCY=\"0.\"" : "") +
                "><ap:ObjectReference OIdRef=\"" + oid(end == 0 ? 2 : 3) + "\"/></ap:Connection></ap:ConnectionGroup>";
    }
    std::string relationship = "<ap:Relationships><ap:Relationship" + d + " OId=\"" + oid(6) + "\">" + ends;
    if (v18)
        relationship += "<ap:FloatingTopics><ap:Topic OId=\"" + oid(4) + "\">" + captionXml("first") +
                        "</ap:Topic></ap:FloatingTopics>";
    relationship += "<ap:RelationshipViewGroup ViewIndex=\"0\"/><ap:AutoRoute" + d + " AutoRouting=\"true\"/>";
    if (v25) relationship += "<ap:RelationshipVersion" + d + " Version=\"2\"/>";
    relationship += "</ap:Relationship></ap:Relationships>";

    std::string map = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>";
    if (v25) map += "\n<?xml-client name=\"MindManager\" version=\"25.0.125\" platform=\"MacOS\"?>";
    map += "\n<ap:Map" + d + " OId=\"" + oid(7) + "\" Gen=\"0000000000000000\" " + kDeclarations + ">" +
           "<ap:OneTopic><ap:Topic" + d + " OId=\"" + oid(1) + "\" Gen=\"0000000000000000\"><ap:SubTopics>" + book +
           pack + "</ap:SubTopics><ap:TopicViewGroup ViewIndex=\"0\"/>" + caption + stamp + "</ap:Topic></ap:OneTopic>" +
           relationship + "<ap:StyleGroup><ap:Style/></ap:StyleGroup><ap:MapViewGroup ViewIndex=\"0\"/>"
           "<ap:DocumentGroup><ap:Author" + d + " UserName=\"Ann\"/></ap:DocumentGroup>"
           "<ap:MarkersSetGroup/>";
    if (v9)
        map += "<ap:Name" + d + " Name=\"Trip\"/><ap:Owner" + d + " Email=\"\"/><ap:LinkType" + d +
               " LinkType=\"urn:mindjet:MapLink\"/>" + stamp;
    if (v25) map += "<ap:ConditionalFormattingRulesGroup/>";
    return map + "</ap:Map>\n";
}

// The schema versions `versionDocument` knows, and the version each writes in its xsd folder.
inline constexpr int kSchemaVersions[] = {9, 14, 18, 25};

struct ZipItem {
    ZipItem(std::string n, std::string b, std::string c = {})
        : name(std::move(n)), bytes(std::move(b)), comment(std::move(c))
    {
    }
    std::string name, bytes, comment;
    uint32_t dosDate = 0x584A6D20; // 2024-02-10 13:41:00
    // What follows `bytes`, written piece by piece: `repeat` `times` over, then `tail`. A map of
    // megabytes is then never held whole by the test (whose peak a child it starts counts as its own).
    std::string repeat;
    size_t times = 0;
    std::string tail;
    std::string extra; // the extra field of both its records, as it stands
};

// Document.xml of `xml`, with `mib` MiB of `unit` over and over where the marker '\x01' stands,
// written 1 MiB at a time.
inline ZipItem documentWithLongText(const std::string& xml, size_t mib, std::string_view unit = "x")
{
    const size_t at = xml.find('\x01');
    ZipItem document("Document.xml", xml.substr(0, at));
    while (document.repeat.size() < (1u << 20))
        document.repeat += unit;
    document.repeat.resize(1u << 20);
    document.times = mib;
    document.tail = xml.substr(at + 1);
    return document;
}

// A map whose central topic holds one long text: `map` gives its Document.xml around the text, made
// of `unit` over and over.
struct LongText {
    const char* what;
    std::string (*map)(const std::string& text);
    const char* unit = "x";
    // Whether a map made anew from a bare document of it is measured too (bndoc reading the bare
    // document of a caption so long takes more than the budget itself).
    bool madeAnew = true;
};

inline std::string withCentral(const std::string& inner)
{
    return mapXml(centralXml(inner + captionXml("Project")));
}

inline const LongText kLongTexts[] = {
    {"caption", [](const std::string& t) { return mapXml(centralXml(captionXml(t))); }, "x", false},
    {"note", [](const std::string& t) { return withCentral(noteXml(t)); }},
    // Lines of words, blanks before them: what Qt's reader folds.
    {"note of words", [](const std::string& t) { return withCentral(noteXml(t)); }, " many words in a line\n"},
    // A million short paragraphs in 64 MiB, of each of which Qt's reader holds a record.
    {"note of paragraphs", [](const std::string& t) { return withCentral(noteXml(t)); },
     "A short paragraph of a note, one of a million such lines.</p><p>"},
    {"hyperlink",
     [](const std::string& t) {
         return withCentral("<ap:Hyperlink Dirty=\"0000000000000001\" Name=\"\" Url=\"https://example.org/" + t +
                            "\" Hidden=\"false\" Absolute=\"false\" HyperlinkType=\"urn:mindjet:Unknown\"/>");
     }},
    {"resources",
     [](const std::string& t) { return withCentral("<ap:Task Dirty=\"0000000000000001\" Resources=\"" + t + "\"/>"); }},
    {"categories",
     [](const std::string& t) {
         return withCentral("<ap:Task Dirty=\"0000000000000001\" Categories=\"" + t + "\"/>");
     }},
    {"attachment name",
     [](const std::string& t) {
         return withCentral("<ap:AttachmentGroup><ap:AttachmentData Index=\"0\" FileName=\"" + t +
                            ".txt\"><cor:Uri xsi:nil=\"false\">mmarch://bin/A.bin</cor:Uri></ap:AttachmentData>"
                            "</ap:AttachmentGroup>");
     }},
};

// Document.xml of the map of `kLongTexts` named `what`, whose text is `mib` MiB of 'x'.
inline ZipItem longTextDocument(std::string_view what, size_t mib)
{
    for (const LongText& text : kLongTexts)
        if (what == text.what) return documentWithLongText(text.map("\x01"), mib, text.unit);
    return documentWithLongText("\x01", 0);
}

inline bool writeZip(const std::string& path, const std::vector<ZipItem>& items, const std::string& comment = {})
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const ZipItem& item : items) {
        zip_fileinfo info{};
        info.dosDate = item.dosDate;
        ok = ok && zipOpenNewFileInZip64(zip, item.name.c_str(), &info, item.extra.data(), uInt(item.extra.size()),
                                         item.extra.data(), uInt(item.extra.size()),
                                         item.comment.empty() ? nullptr : item.comment.c_str(), Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, item.bytes.data(), unsigned(item.bytes.size())) == ZIP_OK;
        for (size_t i = 0; i < item.times; ++i)
            ok = ok && zipWriteInFileInZip(zip, item.repeat.data(), unsigned(item.repeat.size())) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, item.tail.data(), unsigned(item.tail.size())) == ZIP_OK;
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

// The archive of `versionDocument(schema)`: its schema and the picture of its picture note.
inline std::vector<ZipItem> versionArchive(int schema)
{
    const std::string version = schema == 9    ? "9.2.0.5-r"
                                : schema == 14 ? "14.1.0.3-r"
                                : schema == 18 ? "18.0.0.31-r"
                                               : "25.0.0.3-r";
    std::vector<ZipItem> items = {
        {"xsd/MindManagerApplication.xsd",
         "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" version=\"" + version + "\"/>",
         "http://schemas.mindjet.com/MindManager/Application/2003"},
        {"Document.xml", versionDocument(schema)}};
    if (schema >= 18 && schema < 25)
        items.push_back({"bin/NOTEPIC.bin", std::string("\x89PNG\r\n\x1a\nnote", 12), "mmarch://bin/NOTEPIC.bin"});
    return items;
}

} // namespace bn::standins::mm::testing
