// The spreadsheet export driving the stand-in spreadsheet application as a local server, and the
// workbook it saves read back.
#include "Brennic/core/CTask.h"
#include "XlsxSheet.h"
#include "export/excel/CBNExcelExport.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/registry/Key.h"
#include "support/OfficeExportFixture.h"
#include "support/Processes.h"
#include "support/TempEnv.h"

#include <QDate>
#include <QLocale>

namespace fs = std::filesystem;
using namespace bn::test;

namespace
{

// Every property a row shows, over four levels; "Review" has no dates, font or link.
constexpr const char* kMap = R"json({
  "properties": {"name": "Plan"},
  "tasks": [
    {"name": "Design", "priority": 3, "complete": 50, "duration": 1.5, "durationUnit": 1,
     "start": 45292.0, "end": 45293.5, "resources": "Ann", "categories": "Work",
     "font": {"name": "Arial", "height": 14, "back": 65535, "fore": 255, "bold": true, "italic": true,
              "underline": true},
     "strikeOut": true,
     "hyperlink": {"link": "https://example.com/brief", "name": "Brief", "args": ""},
     "subtasks": [
       {"name": "=SUM(A1)", "complete": -1, "duration": 1.5, "durationUnit": 0,
        "hyperlink": {"link": "/opt/tool", "name": "", "args": "--fast"},
        "subtasks": [{"name": "Deep", "subtasks": [{"name": "Deeper"}]}]}
    ]},
    {"name": "Review"}
  ]
})json";

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// The date that a row without dates shows in both date columns, in the current locale's short
// format.
std::string Today()
{
    return Utf8(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
}

class ExcelExportTest : public OfficeExportTest
{
  protected:
    // Registers the bnexcel server once for the whole suite, after the shared fixture is set up.
    static void SetUpTestSuite()
    {
        OfficeExportTest::SetUpTestSuite();
        RegisterStandIn("bnexcel");
    }

    void SetUp() override
    {
        OfficeExportTest::SetUp();
        // Notes are keyed by topic name. The CRLF in Design's note is expected back as a single
        // LF, in the comment and in the notes column alike.
        plainNotes[u"Design"] = u"Line one\r\nLine two";
        plainNotes[u"=SUM(A1)"] = u"\r\r";
    }

    // Exports the map and reads back the one workbook saved.
    XlsxSheet Export(int enumerate, int notesAsComment, int outline, int onlySelected)
    {
        CBNExcelExport excel;
        EXPECT_TRUE(excel.InitExcel());
        EXPECT_TRUE(excel.ExportToExcel(host, enumerate, notesAsComment, outline, onlySelected));
        excel.Done();
        const std::vector<fs::path> saved = SavedDocuments(".xlsx");
        EXPECT_EQ(saved.size(), 1u);
        // With nothing saved, the sheet is built from an empty path, so the loaded() check fails
        // instead of the test crashing on front().
        XlsxSheet sheet(saved.empty() ? fs::path() : saved.front());
        EXPECT_TRUE(sheet.loaded());
        return sheet;
    }
};

// Numbering, comments and outline are all on: column A holds the outline numbers and there is no
// notes column.
TEST_F(ExcelExportTest, NumberedWorkbookWithCommentsAndOutline)
{
    Build(kMap);
    const XlsxSheet sheet = Export(1, 1, 1, 0);

    EXPECT_EQ(sheet.title, "Plan");
    // Each header cell sits in a bold band with a grey fill, white text and a size of 12.
    const std::map<std::string, std::string> header = {
        {"A1", "\u2116"},   {"B1", "Topic name"}, {"C1", "Start date"}, {"D1", "End date"},   {"E1", "Duration"},
        {"F1", "Priority"}, {"G1", "Complete"},   {"H1", "Resources"},  {"I1", "Categories"}, {"J1", "HyperLink"},
    };
    for (const auto& [ref, text] : header) {
        EXPECT_EQ(sheet.Text(ref), text) << ref;
        const XlsxStyle s = sheet.StyleOf(ref);
        EXPECT_TRUE(s.bold) << ref;
        EXPECT_EQ(s.fill, "FF808080") << ref;
        EXPECT_EQ(s.color, "FFFFFFFF") << ref;
        EXPECT_EQ(s.size, 12) << ref;
    }
    EXPECT_EQ(sheet.cells.count("K1"), 0u) << "notes go to comments: no notes column";
    // The map is compared whole, so no other column may have a width; the numbers column is 12
    // wide, topic names 50 and links 60.
    EXPECT_EQ((std::map<int, double>{
                  {1, 12}, {2, 50}, {3, 13}, {4, 13}, {5, 13}, {6, 13}, {7, 13}, {8, 13}, {9, 13}, {10, 60}}),
              sheet.columnWidths);

    const QDateTime end(QDate(2024, 1, 2), QTime(12, 0));
    // The map's date serials come out as the dates built here in the locale's short format, and
    // the end date keeps its time of day. Topic names are indented three spaces for each level
    // below the top, and a complete of -1 or a missing priority shows as "none".
    const std::map<std::string, std::string> rows = {
        {"A2", "1"},
        {"B2", "Design"},
        {"C2", Utf8(QLocale().toString(QDate(2024, 1, 1), QLocale::ShortFormat))},
        {"D2", Utf8(QLocale().toString(end, QLocale::ShortFormat))},
        {"E2", "1.5day(s)"},
        {"F2", "3"},
        {"G2", "50"},
        {"H2", "Ann"},
        {"I2", "Work"},
        {"J2", "Brief"},
        {"A3", "1.1"},
        {"B3", "   =SUM(A1)"},
        {"E3", "12hour(s)"},
        {"F3", "none"},
        {"G3", "none"},
        {"J3", "/opt/tool"},
        {"A4", "1.1.1"},
        {"B4", "      Deep"},
        {"A5", "1.1.1.1"},
        {"B5", "         Deeper"},
        {"A6", "2"},
        {"B6", "Review"},
        {"C6", Today()},
        {"D6", Today()},
    };
    for (const auto& [ref, text] : rows)
        EXPECT_EQ(sheet.Text(ref), text) << ref;
    // Every cell, numbers and dates included, must be a string cell without a formula, so
    // "=SUM(A1)" is never evaluated.
    for (const auto& [ref, cell] : sheet.cells) {
        EXPECT_TRUE(cell.isText || cell.text.empty()) << ref << " is not a text cell";
        EXPECT_FALSE(cell.hasFormula) << ref;
    }

    const XlsxStyle design = sheet.StyleOf("B2");
    EXPECT_EQ(design.font, "Arial");
    EXPECT_EQ(design.size, 14);
    EXPECT_TRUE(design.bold && design.italic && design.underline && design.strike);
    // The map's fore 255 and back 65535 come out as colour FFFF0000 and fill FFFFFF00, so the low
    // byte of the map's value is red.
    EXPECT_EQ(design.color, "FFFF0000");
    EXPECT_EQ(design.fill, "FFFFFF00");

    // Outline levels count from the first subtask level; top-level rows are not grouped.
    EXPECT_EQ((std::map<int, int>{{3, 1}, {4, 2}, {5, 3}}), sheet.outlineLevels);
    EXPECT_EQ((std::map<std::string, std::string>{{"B2", "Line one\nLine two"}}), sheet.comments)
        << "notes of carriage returns only are left out";
    ASSERT_EQ(sheet.commentBoxes.count("B2"), 1u);
    // Five times the box's first height high, four times that height wide.
    EXPECT_DOUBLE_EQ(sheet.commentBoxes.at("B2").second, 55.5 * 5);
    EXPECT_DOUBLE_EQ(sheet.commentBoxes.at("B2").first, 55.5 * 4);

    // With no arguments the link is exactly the address. With arguments, the target must contain
    // both the path and the arguments.
    ASSERT_EQ(sheet.hyperlinks.size(), 2u);
    EXPECT_EQ(sheet.hyperlinks.at("J2"), "https://example.com/brief") << "no blank without arguments";
    const std::string tool = sheet.hyperlinks.at("J3");
    EXPECT_NE(tool.find("/opt/tool"), std::string::npos) << tool;
    EXPECT_NE(tool.find("--fast"), std::string::npos) << tool;

    // The saved workbook is opened once, and its XML passes the strict check.
    EXPECT_EQ(OpenedFiles(1), std::vector<std::string>{SavedDocuments(".xlsx").front().string()});
    EXPECT_EQ(StrictXmlErrors(SavedDocuments(".xlsx").front()), "");
}

// Without numbering, the name goes to column A and resources and categories go to G and H. Each
// text keeps its leading =, +, - or @ and stays a string cell. The workbook stays valid XML
// despite control characters and a lone surrogate.
TEST_F(ExcelExportTest, TextsThatLookLikeFormulasOrHoldControlCharactersStayText)
{
    // A map's texts come from its file: formulas, numbers, control characters, a lone surrogate.
    Build(R"json({"properties": {"name": "Plan\u0003"}, "tasks": [
      {"name": "=1+2", "resources": "+3", "categories": "-4",
       "hyperlink": {"link": "https://example.com/a\u0004", "name": "@five\u0001", "args": "\u0005"}},
      {"name": "bell\u0007 tab\t end", "resources": "12", "categories": "2024-01-01"}
    ]})json");
    plainNotes[u"=1+2"] = u"=A1\x02";
    plainNotes[u"bell\x07 tab\t end"] = u"=NOW()\x1b \xD800";
    for (int notesAsComment : {0, 1}) {
        const XlsxSheet sheet = Export(0, notesAsComment, 0, 0);
        for (const auto& [ref, text] : std::map<std::string, std::string>{
                 {"A2", "=1+2"}, {"G2", "+3"}, {"H2", "-4"}, {"G3", "12"}, {"H3", "2024-01-01"}})
            EXPECT_EQ(sheet.Text(ref), text) << ref;
        for (const auto& [ref, cell] : sheet.cells) {
            EXPECT_TRUE(cell.isText || cell.text.empty()) << ref << " is not a text cell";
            EXPECT_FALSE(cell.hasFormula) << ref;
        }
        if (!notesAsComment) {
            // With notes in a column, the first row's note lands in J2 as text that starts with
            // "=A1".
            EXPECT_EQ(sheet.Text("J2").substr(0, 3), "=A1");
        }
        EXPECT_EQ(StrictXmlErrors(SavedDocuments(".xlsx").front()), "") << "notes as comment " << notesAsComment;
        // Removed so that the next pass finds exactly one saved workbook.
        fs::remove(SavedDocuments(".xlsx").front());
    }
}

// Without numbering, every column moves one place left and notes take column J, which has no width
// of its own.
TEST_F(ExcelExportTest, PlainWorkbookWithNotesColumn)
{
    Build(kMap);
    const XlsxSheet sheet = Export(0, 0, 0, 0);

    EXPECT_EQ(sheet.Text("A1"), "Topic name");
    EXPECT_EQ(sheet.Text("I1"), "HyperLink");
    EXPECT_EQ(sheet.Text("J1"), "Notes");
    EXPECT_EQ(sheet.StyleOf("K1").fill, "FF808080") << "the band spans A1:K1 without numbering too";
    EXPECT_EQ((std::map<int, double>{{1, 50}, {2, 13}, {3, 13}, {4, 13}, {5, 13}, {6, 13}, {7, 13}, {8, 13}, {9, 80}}),
              sheet.columnWidths);
    EXPECT_EQ(sheet.Text("A2"), "Design");
    EXPECT_EQ(sheet.Text("I2"), "Brief");
    EXPECT_EQ(sheet.Text("J2"), "Line one\nLine two");
    EXPECT_EQ(sheet.Text("A3"), "   =SUM(A1)");
    EXPECT_EQ(sheet.Text("J3"), "");
    EXPECT_TRUE(sheet.comments.empty());
    EXPECT_TRUE(sheet.outlineLevels.empty());
}

TEST_F(ExcelExportTest, OnlySelectedTopicsKeepTheirNumbers)
{
    Build(kMap);
    // Exactly two topics are selected, Deep and Review, and each keeps the number it has in the
    // whole map.
    Topic({u"Design", u"=SUM(A1)", u"Deep"})->SetSelected(true);
    Topic({u"Review"})->SetSelected(true);
    const XlsxSheet sheet = Export(1, 1, 1, 1);

    EXPECT_EQ(sheet.Text("A2"), "1.1.1");
    EXPECT_EQ(sheet.Text("B2"), "      Deep");
    EXPECT_EQ(sheet.Text("A3"), "2");
    EXPECT_EQ(sheet.Text("B3"), "Review");
    EXPECT_EQ(sheet.cells.count("A4"), 0u);
    // All five topics count towards the progress (Design, =SUM(A1), Deep, Deeper and Review), even
    // though only two are written.
    EXPECT_EQ(host->Recorded().showProgress, std::vector<LONG>{5});
    EXPECT_EQ(host->Recorded().progressSteps, 5) << "every topic advances the progress, exported or not";
    EXPECT_EQ(host->Recorded().hideProgress, 1);
}

// The chain puts L0 in row 2 and L8 in row 10. Rows deeper than outline level 7 stay at 7, and L8,
// eight levels down, is indented by 8 × 3 = 24 spaces.
TEST_F(ExcelExportTest, RowsDeeperThanTheOutlineKeepTheDeepestLevel)
{
    // L0 > L1 > ... > L8, one chain.
    std::string chain = R"({"name": "L8"})";
    // Wraps the chain from the inside out, so L0 ends up outermost.
    for (int level = 7; level >= 0; --level)
        chain = R"({"name": "L)" + std::to_string(level) + R"(", "subtasks": [)" + chain + "]}";
    Build(R"({"tasks": [)" + chain + "]}");
    const XlsxSheet sheet = Export(1, 1, 1, 0);

    EXPECT_EQ(sheet.outlineLevels.at(9), 7);
    EXPECT_EQ(sheet.outlineLevels.at(10), 7) << "a failing group ends that row's grouping, not the export";
    EXPECT_EQ(sheet.Text("B10"), std::string(24, ' ') + "L8");
}

TEST_F(ExcelExportTest, WorkbooksNeverReplaceAFileAndTakeTheMapsName)
{
    // The slash in the map's name becomes an underscore in the file name, and a second export gets
    // " (2)" instead of replacing the first workbook.
    Build(R"({"properties": {"name": "Q1/Q2 plan"}, "tasks": [{"name": "A"}]})");
    for (int i = 0; i < 2; ++i) {
        CBNExcelExport excel;
        ASSERT_TRUE(excel.InitExcel());
        ASSERT_TRUE(excel.ExportToExcel(host, 1, 1, 1, 0));
        excel.Done();
    }
    const std::vector<fs::path> saved = SavedDocuments(".xlsx");
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].filename(), "Q1_Q2 plan (2).xlsx");
    EXPECT_EQ(saved[1].filename(), "Q1_Q2 plan.xlsx");
    // The workbook without a suffix was opened first, so it is the first export's.
    EXPECT_EQ(OpenedFiles(2), (std::vector<std::string>{saved[1].string(), saved[0].string()}));

    // With no map name, the workbook takes the name Book1.
    host->Properties().put_Name(nullptr);
    CBNExcelExport excel;
    ASSERT_TRUE(excel.InitExcel());
    ASSERT_TRUE(excel.ExportToExcel(host, 1, 1, 1, 0));
    excel.Done();
    EXPECT_TRUE(fs::exists(documents / "Book1.xlsx"));
}

TEST_F(ExcelExportTest, AWorkbookNothingCanShowIsFinishedAndSaysWhereItIs)
{
    Build(R"({"properties": {"name": "Plan"}, "tasks": [{"name": "A"}]})");
    // Even with no program able to show .xlsx files, the export succeeds; the error description
    // then gives the saved path and the reason.
    LeaveNoViewer();
    CBNExcelExport excel;
    ASSERT_TRUE(excel.InitExcel());
    EXPECT_TRUE(excel.ExportToExcel(host, 1, 1, 1, 0)) << "the workbook is complete";
    const std::u16string why = TakeErrorDescription();
    excel.Done();
    const std::string saved = (documents / "Plan.xlsx").string();
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(bn::com::utf16ToUtf8(why),
              "The workbook is saved as \"" + saved + "\".\n\nNo program on this computer can show .xlsx files.");
}

TEST_F(ExcelExportTest, StartsTheFirstVersionThatIsRegistered)
{
    // Unregisters the bnexcel server, so that InitExcel finds no version at all.
    ASSERT_EQ(runProgram("bnexcel", {"-UnregServer"}).status, 0);
    CBNExcelExport excel;
    EXPECT_FALSE(excel.InitExcel()) << "no version registered";

    // Only version 11, as an installation of that version alone would leave it.
    bn::reg::Key key;
    // Registers only the version 11 ProgID under the current user, with its CLSID's LocalServer32
    // pointing to the bnexcel binary.
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, u"Software\\Classes\\Excel.Application.11\\CLSID"), ERROR_SUCCESS);
    ASSERT_EQ(key.setString(u"", u"{BE88956B-5F56-42D6-80B0-45355357C664}"), ERROR_SUCCESS);
    ASSERT_EQ(key.create(HKEY_CURRENT_USER,
                         u"Software\\Classes\\CLSID\\{BE88956B-5F56-42D6-80B0-45355357C664}\\LocalServer32"),
              ERROR_SUCCESS);
    ASSERT_EQ(key.setString(u"", bn::com::utf8ToUtf16(binDir() + "/bnexcel")), ERROR_SUCCESS);
    EXPECT_TRUE(excel.InitExcel());
    excel.Done();
    // Restores the full registration for the tests that follow.
    RegisterStandIn("bnexcel");
}

} // namespace

namespace
{

TEST_F(ExcelExportTest, LibreOfficeReadsTheWorkbook)
{
    // Skipped where the office converter is not installed; otherwise an independent reader
    // converts the workbook to CSV.
    if (const std::string missing = OfficePartMissing(OfficePart::Spreadsheet); !missing.empty())
        GTEST_SKIP() << missing;
    Build(kMap);
    Export(1, 1, 1, 0);
    const std::string csv = ConvertWithSoffice(SavedDocuments(".xlsx").front(), "csv");
    EXPECT_EQ(csv.rfind("\u2116,", 0), 0u) << "the numero sign itself heads the first column: " << csv;
    EXPECT_NE(csv.find("Topic name"), std::string::npos) << csv;
    EXPECT_NE(csv.find("Design"), std::string::npos) << csv;
    EXPECT_NE(csv.find("=SUM(A1)"), std::string::npos) << "read as text, not as a formula: " << csv;
}

} // namespace
