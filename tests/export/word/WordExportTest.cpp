// The document export driving the stand-in word processor as a local server, and the document it
// saves read back.
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskNote.h"
#include "DocxDocument.h"
#include "export/word/CBNWordExport.h"
#include "platform/win/Handles.h"
#include "support/OfficeExportFixture.h"
#include "support/Processes.h"
#include "support/QtApp.h"
#include "support/TempEnv.h"

#include <QClipboard>
#include <zip.h>
#include <QImage>

#include <fstream>

namespace fs = std::filesystem;
using namespace bn::test;

namespace
{

// A rendered ink picture in the process's bitmap table, as the ink layer makes them.
class TestInkBitmap final : public IInkBitmap
{
  public:
    TestInkBitmap(int width, int height, QColor color) : m_image(width, height, QImage::Format_ARGB32)
    {
        m_image.fill(color);
        m_handle = LONG(bn::win::bitmapHandles().add(&m_image));
    }
    ~TestInkBitmap() override { bn::win::bitmapHandles().remove(uint32_t(m_handle)); }
    LONG BitmapHandle() const override { return m_handle; }
    LONG DcHandle() const override { return 0; }
    LONG Width() const override { return m_image.width(); }
    LONG Height() const override { return m_image.height(); }
    std::unique_ptr<IInkBitmap> Stretch(LONG, LONG) const override { return nullptr; }

  private:
    QImage m_image;
    LONG m_handle = 0;
};

// "Design" with a font and rich-text notes (a byte of the code page and characters beyond it),
// a chain of eight levels below it, and "Review" with an ink caption and ink and rich-text notes.
constexpr const char* kMap = R"json({
  "properties": {"name": "Plan"},
  "tasks": [
    {"name": "Design",
     "font": {"name": "Arial", "height": 16, "back": 65535, "fore": 255, "bold": true, "italic": true,
              "underline": true},
     "strikeOut": true,
     "note": {"rtf": "{\\rtf1\\ansi{\\b Bold} caf\u00e9 \u263a {\\uc1\\u9731?}\\par}"},
     "subtasks": [{"name": "L1", "subtasks": [{"name": "L2", "subtasks": [{"name": "L3", "subtasks": [
       {"name": "L4", "subtasks": [{"name": "L5", "subtasks": [{"name": "L6", "subtasks": [{"name": "L7"}]}]}]}]}]}]}]},
    {"name": "Review", "isTablet": true,
     "note": {"rtf": "{\\rtf1\\ansi Checked\\par}", "tabletData": "AAAA"}}
  ]
})json";

class WordExportTest : public OfficeExportTest
{
  protected:
    static void SetUpTestSuite()
    {
        OfficeExportTest::SetUpTestSuite();
        RegisterStandIn("bnword");
    }

    void BuildMap()
    {
        Build(kMap);
        CTask* review = Topic({u"Review"});
        review->InternalSetTabletBitmap(std::make_unique<TestInkBitmap>(40, 20, Qt::blue), 20);
        bn::com::CComPtr<ITaskNote> note;
        review->get_Note(&note);
        static_cast<CTaskNote*>(static_cast<ITaskNote*>(note))
            ->SetTabletNotesBitmap(std::make_unique<TestInkBitmap>(30, 10, Qt::red));
    }

    DocxDocument Export(int enumerate, int contents, int onlySelected)
    {
        CBNWordExport word;
        EXPECT_TRUE(word.InitWord());
        EXPECT_TRUE(word.ExportToWord(host, enumerate, contents, 0, bn::com::CComBSTR(u""), onlySelected));
        word.Done();
        const std::vector<fs::path> saved = SavedDocuments(".docx");
        EXPECT_EQ(saved.size(), 1u);
        DocxDocument document(saved.empty() ? fs::path() : saved.front());
        EXPECT_TRUE(document.loaded);
        return document;
    }

    // The headings in order: style and text.
    static std::vector<std::pair<std::string, std::string>> Headings(const DocxDocument& d)
    {
        std::vector<std::pair<std::string, std::string>> headings;
        for (const DocxParagraph& p : d.paragraphs)
            if (p.style.rfind("HeadStyle", 0) == 0) headings.push_back({p.style, p.Text()});
        return headings;
    }
};

TEST_F(WordExportTest, NumberedDocumentWithContentsFontsNotesAndInk)
{
    BuildMap();
    const DocxDocument d = Export(1, 1, 0);

    EXPECT_EQ(d.title, "Plan");
    for (int level = 1; level <= 6; ++level) {
        const std::string id = "HeadStyle" + std::to_string(level);
        ASSERT_EQ(d.styles.count(id), 1u) << id;
        EXPECT_EQ(d.styles.at(id).outlineLevel, level - 1) << id;
        EXPECT_EQ(d.styles.at(id).halfPoints, 48 - (level - 1) * 4) << id;
    }

    // The table of contents comes first, a field marked for an update...
    ASSERT_FALSE(d.paragraphs.empty());
    EXPECT_TRUE(d.paragraphs.front().HasField("begin"));
    std::string code;
    for (const DocxRun& r : d.paragraphs.front().runs)
        code += r.instruction;
    EXPECT_NE(code.find("TOC \\o \"1-6\" \\h"), std::string::npos) << code;
    EXPECT_NE(code.find("\\t \"HeadStyle1,1,HeadStyle2,2,HeadStyle3,3,HeadStyle4,4,HeadStyle5,5,HeadStyle6,6\""),
              std::string::npos)
        << code;
    EXPECT_TRUE(d.updateFields);
    // ...then the page break, then the headings.
    size_t first = 0;
    while (first < d.paragraphs.size() && !d.paragraphs[first].HasField("end"))
        ++first;
    ASSERT_LT(first + 1, d.paragraphs.size());
    const DocxParagraph& design = d.paragraphs[first + 1];
    EXPECT_EQ(design.style, "HeadStyle1");
    ASSERT_GE(design.runs.size(), 3u);
    EXPECT_TRUE(design.runs[0].pageBreak);

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"HeadStyle1", "1 Design"},
        {"HeadStyle2", "1.1 L1"},
        {"HeadStyle3", "1.1.1 L2"},
        {"HeadStyle4", "1.1.1.1 L3"},
        {"HeadStyle5", "1.1.1.1.1 L4"},
        {"HeadStyle6", "1.1.1.1.1.1 L5"},
        {"HeadStyle6", "1.1.1.1.1.1.1 L6"},
        {"HeadStyle6", "1.1.1.1.1.1.1.1 L7"},
        {"HeadStyle1", "2 "},
    };
    EXPECT_EQ(Headings(d), expected);

    // The number in the topic's face and size only; the name in all of its font.
    const DocxRun& number = design.runs[1];
    EXPECT_EQ(number.text, "1 ");
    EXPECT_EQ(number.font, "Arial");
    EXPECT_EQ(number.halfPoints, 32);
    EXPECT_FALSE(number.bold || number.italic || number.underline || number.strike);
    const DocxRun& name = design.runs[2];
    EXPECT_EQ(name.text, "Design");
    EXPECT_TRUE(name.bold && name.italic && name.underline && name.strike);
    EXPECT_EQ(name.color, "FF0000");
    EXPECT_EQ(name.shading, "FFFF00");

    // The notes follow their heading in "Normal", the code page's byte and the wide characters kept.
    const DocxParagraph& notes = d.paragraphs[first + 2];
    EXPECT_EQ(notes.style, "Normal");
    EXPECT_EQ(notes.Text(), "Bold caf\u00e9 \u263a \u2603");
    ASSERT_FALSE(notes.runs.empty());
    EXPECT_TRUE(notes.runs.front().bold);

    // The ink caption is a picture; its note's ink comes before its rich text, each a paragraph.
    size_t review = first + 1;
    while (review < d.paragraphs.size() && d.paragraphs[review].Text() != "2 ")
        ++review;
    ASSERT_LT(review + 2, d.paragraphs.size());
    EXPECT_TRUE(d.paragraphs[review].Has(&DocxRun::picture));
    EXPECT_TRUE(d.paragraphs[review + 1].Has(&DocxRun::picture));
    EXPECT_EQ(d.paragraphs[review + 1].style, "Normal");
    EXPECT_EQ(d.paragraphs[review + 2].Text(), "Checked");
    EXPECT_EQ(d.media.size(), 2u);

    EXPECT_EQ(OpenedFiles(1), std::vector<std::string>{SavedDocuments(".docx").front().string()});
    EXPECT_EQ(StrictXmlErrors(SavedDocuments(".docx").front()), "");
    EXPECT_EQ(host->Recorded().progressSteps, 9);
    EXPECT_EQ(host->Recorded().hideProgress, 1);
}

TEST_F(WordExportTest, UnnumberedDocumentWithoutContents)
{
    BuildMap();
    const DocxDocument d = Export(0, 0, 0);

    ASSERT_FALSE(d.paragraphs.empty());
    EXPECT_EQ(d.paragraphs.front().Text(), "Design") << "no number, no blank, no table of contents";
    for (const DocxParagraph& p : d.paragraphs) {
        EXPECT_FALSE(p.Has(&DocxRun::pageBreak));
        EXPECT_TRUE(p.runs.empty() || p.runs.front().field.empty());
    }
    EXPECT_EQ(Headings(d)[1], (std::pair<std::string, std::string>{"HeadStyle2", "L1"}));
}

TEST_F(WordExportTest, OnlySelectedTopicsKeepTheirNumbers)
{
    BuildMap();
    Topic({u"Design", u"L1"})->SetSelected(true);
    const DocxDocument d = Export(1, 0, 1);

    EXPECT_EQ(Headings(d), (std::vector<std::pair<std::string, std::string>>{{"HeadStyle2", "1.1 L1"}}));
    EXPECT_EQ(host->Recorded().progressSteps, 9);
}

TEST_F(WordExportTest, TheClipboardIsLeftAlone)
{
    QClipboard* clipboard = qtApp().clipboard();
    clipboard->setText(QStringLiteral("the user's text"));
    BuildMap();
    Export(1, 1, 0);
    EXPECT_EQ(clipboard->text(), QStringLiteral("the user's text"));
}

TEST_F(WordExportTest, AMissingTemplateFailsTheExport)
{
    Build(R"({"tasks": [{"name": "A"}]})");
    CBNWordExport word;
    ASSERT_TRUE(word.InitWord());
    EXPECT_FALSE(word.ExportToWord(host, 1, 1, 1, bn::com::CComBSTR(u"/nonexistent/letter.dot"), 0));
    word.Done();
    EXPECT_TRUE(SavedDocuments(".docx").empty());
    EXPECT_EQ(host->Recorded().showProgress.size(), size_t(host->Recorded().hideProgress));

    // The path is only used when the template is switched on.
    const fs::path letter = fs::path(makeTempDir("template")) / "letter.dot";
    std::ofstream(letter) << "template";
    for (int useTemplate : {0, 1}) {
        ASSERT_TRUE(word.InitWord());
        EXPECT_TRUE(word.ExportToWord(host, 1, 1, useTemplate,
                                      bn::com::CComBSTR(useTemplate ? letter.u16string() : u"/nonexistent.dot"), 0));
        word.Done();
    }
    EXPECT_EQ(SavedDocuments(".docx").size(), 2u);
}

// A template package holding only its styles part.
void WriteTemplate(const fs::path& path, const std::string& styles)
{
    zipFile z = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(z, "word/styles.xml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(z, styles.data(), unsigned(styles.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
    ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

std::string TemplateStyle(const std::string& id, const std::string& name, int outline, int halfPoints)
{
    return "<w:style w:type=\"paragraph\" w:styleId=\"" + id + "\"><w:name w:val=\"" + name + "\"/>" +
           (outline >= 0 ? "<w:pPr><w:outlineLvl w:val=\"" + std::to_string(outline) + "\"/></w:pPr>" : "") +
           "<w:rPr><w:sz w:val=\"" + std::to_string(halfPoints) + "\"/></w:rPr></w:style>";
}

// A template's styles come into the document: one that has the heading styles keeps its own
// (the export then adds none), one without them gets the export's beside its own.
TEST_F(WordExportTest, ATemplatesStylesAreUsed)
{
    const std::string open = "<?xml version=\"1.0\"?><w:styles "
                             "xmlns:x=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">";
    std::string headings;
    for (int level = 1; level <= 6; ++level)
        headings += TemplateStyle("Head" + std::to_string(level), "HeadStyle" + std::to_string(level), level - 1,
                                  70 - level * 2);
    const fs::path folder = makeTempDir("template");
    const fs::path report = folder / "report.dotx", plain = folder / "plain.dotx";
    WriteTemplate(report, open + TemplateStyle("Normal", "Normal", -1, 22) + headings + "</w:styles>");
    WriteTemplate(plain, open + TemplateStyle("Quote", "Quote", -1, 18) + "</w:styles>");

    Build(R"({"tasks": [{"name": "A", "note": {"rtf": "{\\rtf1\\ansi Text\\par}"},
              "subtasks": [{"name": "A1"}]}]})");
    for (const fs::path& file : {report, plain}) {
        CBNWordExport word;
        ASSERT_TRUE(word.InitWord());
        EXPECT_TRUE(word.ExportToWord(host, 1, 1, 1, bn::com::CComBSTR(file.u16string()), 0)) << file;
        word.Done();
    }
    const std::vector<fs::path> saved = SavedDocuments(".docx");
    ASSERT_EQ(saved.size(), 2u);
    const DocxDocument first(saved[0]), second(saved[1]);
    const DocxDocument& withHeadings = first.styles.count("Head1") ? first : second;
    const DocxDocument& withQuote = &withHeadings == &first ? second : first;

    EXPECT_EQ(withHeadings.styles.count("HeadStyle1"), 0u) << "no second set of headings";
    for (int level = 1; level <= 6; ++level) {
        const std::string id = "Head" + std::to_string(level);
        ASSERT_EQ(withHeadings.styles.count(id), 1u) << id;
        EXPECT_EQ(withHeadings.styles.at(id).outlineLevel, level - 1);
        EXPECT_EQ(withHeadings.styles.at(id).halfPoints, 70 - level * 2);
    }
    EXPECT_EQ(withHeadings.styles.at("Normal").halfPoints, 22) << "the template's Normal";
    std::vector<std::string> styles;
    for (const DocxParagraph& p : withHeadings.paragraphs)
        if (!p.Text().empty()) styles.push_back(p.style + ":" + p.Text());
    // The table of contents lists the template's headings.
    EXPECT_EQ(styles, (std::vector<std::string>{":1 A", ":1.1 A1", "Head1:1 A", "Normal:Text", "Head2:1.1 A1"}));

    ASSERT_EQ(withQuote.styles.count("Quote"), 1u);
    EXPECT_EQ(withQuote.styles.at("Quote").halfPoints, 18);
    ASSERT_EQ(withQuote.styles.count("HeadStyle1"), 1u);
    EXPECT_EQ(withQuote.styles.at("HeadStyle1").halfPoints, 48);
    for (const fs::path& file : saved)
        EXPECT_EQ(StrictXmlErrors(file), "") << file;
}

// Notes with a bulleted and a numbered list keep their markers and indents.
TEST_F(WordExportTest, NoteListsKeepTheirMarkers)
{
    Build(R"json({"tasks": [{"name": "A", "note": {"rtf":
      "{\\rtf1\\ansi{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}}\\listid1}{\\list\\listtemplateid2{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}\\listid2}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}{\\listoverride\\listid2\\listoverridecount0\\ls2}}\\pard\\ls1 one\\par\\pard\\ls1 two\\par\\pard\\ls2 first\\par\\pard after\\par}"}}]})json");
    const DocxDocument d = Export(0, 0, 0);
    std::vector<std::string> notes;
    for (const DocxParagraph& p : d.paragraphs)
        if (p.style == "Normal" && !p.Text().empty()) notes.push_back(p.Text());
    EXPECT_EQ(notes, (std::vector<std::string>{"\u2022 one", "\u2022 two", "1. first", "after"}));
    const std::string xml = ReadPackageXml(SavedDocuments(".docx").front(), "word/document.xml")
                                .select_node("//w:p[w:r/w:t='first']/w:pPr/w:ind")
                                .node()
                                .attribute("w:left")
                                .as_string();
    EXPECT_EQ(xml, "360");
}

// A note's paragraphs keep their alignment, left and first-line indents (a hanging one too); the
// heading after a note keeps its own (its style's), whatever the note's last paragraph had.
TEST_F(WordExportTest, NoteIndentsAndAlignmentStayInTheNote)
{
    Build(R"json({"tasks": [{"name": "A", "note": {"rtf":
      "{\\rtf1\\ansi\\pard\\li567 ten\\par\\pard\\li1440 inch\\par\\pard plain\\par\\pard\\qr\\li300 right\\par\\pard\\fi720 first\\par\\pard\\li720\\fi-360 hang\\par}"}},
      {"name": "B"}]})json");
    Export(0, 0, 0);
    const pugi::xml_document xml = ReadPackageXml(SavedDocuments(".docx").front(), "word/document.xml");
    const auto property = [&](const char* text, const char* path) {
        const std::string query = std::string("string(//w:p[w:r/w:t='") + text + "']/w:pPr/" + path + ")";
        return pugi::xpath_query(query.c_str()).evaluate_string(xml);
    };
    const struct {
        const char* text;
        const char* indent;
        const char* alignment;
        const char* firstLine;
        const char* hanging;
    } cases[] = {
        {"ten", "567", "", "", ""},   {"inch", "1440", "", "", ""},  {"plain", "", "", "", ""},
        {"right", "300", "right", "", ""}, {"first", "", "", "720", ""}, {"hang", "720", "", "", "360"},
        {"B", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(property(c.text, "w:ind/@w:left"), c.indent);
        EXPECT_EQ(property(c.text, "w:jc/@w:val"), c.alignment);
        EXPECT_EQ(property(c.text, "w:ind/@w:firstLine"), c.firstLine);
        EXPECT_EQ(property(c.text, "w:ind/@w:hanging"), c.hanging);
    }
}

// Notes' tables and links arrive as the word processor's tables and hyperlinks.
TEST_F(WordExportTest, NoteTablesAndLinksArriveAsTablesAndHyperlinks)
{
    Build(R"json({"tasks": [{"name": "A", "note": {"rtf":
      "{\\rtf1\\ansi see {\\field{\\*\\fldinst{HYPERLINK \"https://example.com/\"}}{\\fldrslt{the site}}}\\par\\trowd\\cellx2000\\cellx4000\\intbl a\\cell b\\cell\\row\\pard after\\par}"}},
      {"name": "B", "note": {"rtf":
      "{\\rtf1\\ansi\\trowd\\cellx3000\\intbl c\\cell\\row\\pard{\\field{\\*\\fldinst{HYPERLINK \"mailto:x@example.com\"}}{\\fldrslt{mail}}}\\par}"}}]})json");
    Export(0, 0, 0);
    const pugi::xml_document xml = ReadPackageXml(SavedDocuments(".docx").front(), "word/document.xml");
    EXPECT_EQ(xml.select_nodes("//w:tbl").size(), 2u);
    EXPECT_EQ(xml.select_nodes("//w:hyperlink").size(), 2u);
    EXPECT_EQ(pugi::xpath_query("string(//w:tbl[1]/w:tr[1])").evaluate_string(xml), "ab");
    EXPECT_EQ(pugi::xpath_query("string(//w:hyperlink[1])").evaluate_string(xml), "the site");
}

TEST_F(WordExportTest, ADocumentNothingCanShowIsFinishedAndSaysWhereItIs)
{
    Build(R"({"properties": {"name": "Plan"}, "tasks": [{"name": "A"}]})");
    LeaveNoViewer();
    CBNWordExport word;
    ASSERT_TRUE(word.InitWord());
    EXPECT_TRUE(word.ExportToWord(host, 1, 0, 0, bn::com::CComBSTR(u""), 0)) << "the document is complete";
    const std::u16string why = TakeErrorDescription();
    word.Done();
    const std::string saved = (documents / "Plan.docx").string();
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(bn::com::utf16ToUtf8(why),
              "The document is saved as \"" + saved + "\".\n\nNo program on this computer can show .docx files.");
}

TEST_F(WordExportTest, NotRegisteredMeansNotStarted)
{
    ASSERT_EQ(runProgram("bnword", {"-UnregServer"}).status, 0);
    CBNWordExport word;
    EXPECT_FALSE(word.InitWord());
    RegisterStandIn("bnword");
    EXPECT_TRUE(word.InitWord());
    word.Done();
}

} // namespace

namespace
{

TEST_F(WordExportTest, LibreOfficeReadsTheDocument)
{
    if (const std::string missing = OfficePartMissing(OfficePart::WordProcessor); !missing.empty())
        GTEST_SKIP() << missing;
    BuildMap();
    Export(1, 1, 0);
    const std::string text = ConvertWithSoffice(SavedDocuments(".docx").front(), "txt");
    EXPECT_NE(text.find("1 Design"), std::string::npos) << text;
    EXPECT_NE(text.find("1.1.1.1.1.1.1.1 L7"), std::string::npos) << text;
    EXPECT_NE(text.find("Bold caf\u00e9 \u263a \u2603"), std::string::npos) << text;
}

} // namespace
