// The export commands and their option dialogs, the settings commands and the column commands.
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/files/CColumnCommands.h"
#include "Brennic/app/files/CExportDialogs.h"
#include "Brennic/core/LanguageTranslator.h"
#include "common/OfficeExport.h"
#include "FileCommandsFixture.h"
#include "support/TempEnv.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include <filesystem>
#include <fstream>

namespace bn::test
{
namespace
{

// Set by ExportTest::SetUp to the fixture's log and reset to null in TearDown. The fakes below
// write through it without a check, so they are made and called only while an ExportTest runs.
std::vector<std::string>* g_exportLog = nullptr;

// Stands in for the word processor and records each call in the log. m_starts is what InitWord
// returns and m_exports is what ExportToWord returns, so a test can model one that never starts
// (false) or one that starts but fails the export (true, false).
class FakeWord final : public IWordExport
{
  public:
    explicit FakeWord(bool starts, bool exports = true) : m_starts(starts), m_exports(exports) {}
    // The comma operator logs the call first and then returns m_starts.
    bool InitWord() override { return g_exportLog->push_back("InitWord"), m_starts; }
    bool ExportToWord(IDocumentData* data, int numbering, int contents, int useTemplate, const std::u16string& path,
                      int onlySelected) override
    {
        // The arguments are logged in the order the command passes them. In the expected
        // "ExportToWord(data, 1, 0, 1, /t/report.dot, 1)" this reads as numbering 1, contents 0,
        // template 1, the path, and only-selected 1.
        g_exportLog->push_back("ExportToWord(" + std::string(data ? "data" : "null") + ", " +
                               std::to_string(numbering) + ", " + std::to_string(contents) + ", " +
                               std::to_string(useTemplate) + ", " + U8(path) + ", " + std::to_string(onlySelected) +
                               ")");
        return m_exports;
    }
    void Done() override { g_exportLog->push_back("Done"); }

  private:
    bool m_starts, m_exports;
};

class FakeExcel final : public IExcelExport
{
  public:
    bool InitExcel() override { return g_exportLog->push_back("InitExcel"), true; }
    bool ExportToExcel(IDocumentData* data, int numbering, int comments, int outline, int onlySelected) override
    {
        // Keeps the map name that MapName derives from the data, which is the name the office
        // program would give its file.
        exportedName = bn::common::MapName(data);
        g_exportLog->push_back("ExportToExcel(" + std::to_string(numbering) + ", " + std::to_string(comments) + ", " +
                               std::to_string(outline) + ", " + std::to_string(onlySelected) + ")");
        return true;
    }
    void Done() override { g_exportLog->push_back("Done"); }
    static inline std::u16string exportedName; // the map's name as the export saw it
};

// For each test's lifetime, sends the fakes' entries into the fixture's log.
class ExportTest : public FileCommandsTest
{
  protected:
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        // Set before any factory can build a fake that logs.
        g_exportLog = &log;
    }
    void TearDown() override
    {
        // Cleared so that a fake used after this test cannot write into a log that no longer
        // exists.
        g_exportLog = nullptr;
        FileCommandsTest::TearDown();
    }
    // Reads the state the file commands' update handler reports for the id; the EXPECT_TRUE checks
    // that the handler claims the command at all.
    bool Enabled(unsigned id)
    {
        bn::ui::CommandState state;
        EXPECT_TRUE(files->onUpdate(id, state));
        return state.enabled;
    }
};

// Built with 0, each dialog disables its only-selected check; CExportToMM built with 3 enables it
// but leaves it unchecked. In the Word dialog, clicking the use-template check is what enables the
// template edit and its browse button.
TEST_F(ExportTest, DialogsStartWithTheirDefaultsAndOnlySelectedNeedsASelection)
{
    CExportToWordDialog word(0);
    EXPECT_EQ(1, word.m_nTableOfContents);
    EXPECT_EQ(0, word.m_nUseTemplate);
    EXPECT_EQ(1, word.m_nNumbering);
    EXPECT_FALSE(word.OnlySelectedCheck()->isEnabled());
    EXPECT_FALSE(word.TemplateEdit()->isEnabled());
    EXPECT_FALSE(word.BrowseButton()->isEnabled());
    word.UseTemplateCheck()->click();
    EXPECT_TRUE(word.TemplateEdit()->isEnabled());
    EXPECT_TRUE(word.BrowseButton()->isEnabled());

    CExportToExcelDialog excel(0);
    EXPECT_EQ(1, excel.m_nNotesAsComment);
    EXPECT_EQ(1, excel.m_nOutline);
    EXPECT_EQ(1, excel.m_nNumbering);
    EXPECT_TRUE(excel.CommentRadio()->isChecked());
    EXPECT_FALSE(excel.OnlySelectedCheck()->isEnabled());
    CExportToMM mm(3);
    EXPECT_TRUE(mm.OnlySelectedCheck()->isEnabled());
    EXPECT_FALSE(mm.OnlySelectedCheck()->isChecked());
}

// The translator reaches every caption of the Word dialog, its OK and Cancel buttons too.
TEST_F(ExportTest, TheWordDialogsButtonsAreTranslated)
{
    // The temporary ofstream closes at the end of its statement, so the language file is complete
    // before LoadLanguageFile reads it.
    const std::filesystem::path file = std::filesystem::path(makeTempDir("lang")) / "English.xml";
    std::ofstream(file) << R"(<Language><Item String="diOK" Translation="OK"/>)"
                        << R"(<Item String="diCancel" Translation="Cancel"/></Language>)";
    LanguageTranslator translator;
    translator.LoadLanguageFile(file);
    CExportToWordDialog word(0);
    translator.TranslateChildControls(&word);
    // The buttons are found by object name: "1" for OK and "2" for Cancel.
    for (const auto& [id, text] : {std::pair{"1", "OK"}, std::pair{"2", "Cancel"}}) {
        auto* button = word.findChild<QPushButton*>(QString::fromLatin1(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->text(), QString::fromLatin1(text));
    }
}

TEST_F(ExportTest, WordGetsTheOptionsInItsOrderAndTheTemplatePathAsTyped)
{
    AddTopic(u"Topic");
    tree->SelectRow(0, false);
    // Parts() holds replaceable hooks. wordExport builds the exporter, and runDialog runs the
    // options dialog in place of showing it. This one changes the controls, accepts, and returns
    // true as if OK had been pressed.
    files->Parts().wordExport = [] { return std::make_unique<FakeWord>(true); };
    files->Parts().runDialog = [](QDialog& dialog) {
        auto& word = static_cast<CExportToWordDialog&>(dialog);
        word.TableOfContentsCheck()->setChecked(false);
        word.UseTemplateCheck()->click();
        word.TemplateEdit()->setText(QStringLiteral("/t/report.dot"));
        word.OnlySelectedCheck()->setChecked(true);
        word.accept();
        return true;
    };
    log.clear();
    files->OnExportToWord();
    // Contents is 0 because its check was cleared, template is 1 and the path is passed as typed,
    // and only-selected is 1 because row 0 is selected.
    EXPECT_EQ((std::vector<std::string>{"InitWord", "ExportToWord(data, 1, 0, 1, /t/report.dot, 1)", "Done"}), log);
}

TEST_F(ExportTest, ExcelTableColumnPassesNoComments)
{
    AddTopic(u"Topic");
    files->Parts().excelExport = [] { return std::make_unique<FakeExcel>(); };
    files->Parts().runDialog = [](QDialog& dialog) {
        // Choosing the column radio puts notes in a table column, so comments goes through as 0
        // while numbering and outline keep their default of 1.
        static_cast<CExportToExcelDialog&>(dialog).ColumnRadio()->click();
        dialog.accept();
        return true;
    };
    log.clear();
    files->OnExportToExcel();
    EXPECT_EQ((std::vector<std::string>{"InitExcel", "ExportToExcel(1, 0, 1, 0)", "Done"}), log);
}

// The export sees the map's name, and so names its file after the map; the map's own properties
// are unchanged afterwards.
TEST_F(ExportTest, TheExportIsNamedAfterTheMap)
{
    AddTopic(u"Topic");
    files->Parts().excelExport = [] { return std::make_unique<FakeExcel>(); };
    // Accepts the dialog with its defaults.
    files->Parts().runDialog = [](QDialog& dialog) { return dialog.accept(), true; };
    // Reads the Name property back, to show the export left it as it was set.
    const auto propertiesName = [&] {
        bn::com::CComPtr<IDocumentProperties> properties;
        app->get_Properties(&properties);
        bn::com::CComBSTR name;
        properties->get_Name(&name);
        return std::u16string(name.view());
    };
    const struct {
        const char16_t* docName;
        const char16_t* propertiesName;
        const char16_t* exported;
    } cases[] = {
        {u"/maps/Garden plan.bnp", u"", u"Garden plan"},
        {u"/maps/Garden plan.bnp", u"Spring", u"Spring"}, // the properties' own name first
        {u"Default", u"", u""},                           // never saved: the office program names it
    };
    // Traces: "/maps/Garden plan.bnp" with an empty property name exports as "Garden plan", the
    // file name without its folder or extension. A property name of "Spring" wins over that.
    // "Default", a map never saved, passes an empty name.
    for (const auto& c : cases) {
        app->SetDocName(c.docName);
        bn::com::CComPtr<IDocumentProperties> properties;
        app->get_Properties(&properties);
        properties->put_Name(bn::com::CComBSTR(c.propertiesName));
        // Cleared so that each case's result comes from its own export.
        FakeExcel::exportedName.clear();
        files->OnExportToExcel();
        EXPECT_EQ(FakeExcel::exportedName, c.exported) << U8(c.docName);
        EXPECT_EQ(propertiesName(), c.propertiesName);
    }
}

// No wordExport factory gives "not available"; FakeWord(false) gives it too; so does Excel, whose
// factory this test never sets. Only the fourth call, where the export starts and then fails,
// shows sExportFailed.
TEST_F(ExportTest, AnExportThatCannotStartSaysSo)
{
    AddTopic(u"Topic");
    files->Parts().runDialog = [](QDialog&) { return true; };
    files->OnExportToWord(); // no library
    files->Parts().wordExport = [] { return std::make_unique<FakeWord>(false); };
    files->OnExportToWord(); // the word processor does not start
    files->OnExportToExcel();
    EXPECT_EQ((std::vector<std::string>{"sExportNotAvailable", "sExportNotAvailable", "sExportNotAvailable"}),
              boxes.shown);
    // One that starts but fails a call says that the export did not finish.
    files->Parts().wordExport = [] { return std::make_unique<FakeWord>(true, false); };
    files->OnExportToWord();
    EXPECT_EQ("sExportFailed", boxes.shown.back());
    files->Parts().runDialog = [](QDialog&) { return false; };
    // runDialog returning false stands for Cancel: no exporter runs and no box is added, so the
    // count stays at 4.
    files->OnExportToWord();
    EXPECT_EQ(4u, boxes.shown.size()); // a cancelled dialog says nothing
}

// Without the "mm" adapter the command does nothing. With it, an adapter the app is not connected
// to is connected, exported, then disconnected and closed. Once it is the app's connected adapter,
// only Connect and FileExport run, and the link is kept.
TEST_F(ExportTest, MindManagerExportDisconnectsOnlyAnAdapterTheDocumentDoesNotHold)
{
    files->Parts().runDialog = [](QDialog&) { return true; };
    files->OnExportToMindManager(); // no such adapter: nothing
    EXPECT_TRUE(boxes.shown.empty());
    FakeDocAdapter* mm = AddFake("mm", {{u"Mind map (*.mmap)", u"mmap"}});
    files->OnExportToMindManager();
    EXPECT_EQ((std::vector<std::string>{"mm.Connect", "mm.FileExport(0)", "mm.Disconnect", "mm.FileClose"}), log);
    log.clear();
    app->SetConnectedAdapter(mm);
    files->OnExportToMindManager();
    EXPECT_EQ((std::vector<std::string>{"mm.Connect", "mm.FileExport(0)"}), log);
    EXPECT_TRUE(boxes.shown.empty());

    // A MindManager that cannot be started is reported with the adapter's own words.
    mm->exportResult = E_FAIL;
    // With E_FAIL the single box joins sExportFailed with the adapter's own error text.
    files->OnExportToMindManager();
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_NE(std::string::npos, boxes.shown.back().find("sExportFailed")) << boxes.shown.back();
    EXPECT_NE(std::string::npos, boxes.shown.back().find("Failed to launch MindManagerX6")) << boxes.shown.back();

    // One the user cancelled in the progress window is no failure: the status line says so.
    QMainWindow frame;
    host.mainWindow = &frame;
    // E_ABORT adds no box and puts sExportCancelled in the status bar instead.
    mm->exportResult = E_ABORT;
    files->OnExportToMindManager();
    // Reset before frame is destroyed at the end of the scope.
    host.mainWindow = nullptr;
    EXPECT_EQ(1u, boxes.shown.size());
    EXPECT_EQ(QStringLiteral("sExportCancelled"), frame.statusBar()->currentMessage());
}

// The three exports need at least one topic. The properties command is enabled only once a
// documentProperties part is set.
TEST_F(ExportTest, ExportsNeedTopicsAndPartsTheirDialogs)
{
    for (unsigned id : {cmd::ExportToWord, cmd::ExportToExcel, cmd::ExportToMindManager})
        EXPECT_FALSE(Enabled(id));
    AddTopic(u"Topic");
    for (unsigned id : {cmd::ExportToWord, cmd::ExportToExcel, cmd::ExportToMindManager})
        EXPECT_TRUE(Enabled(id));
    EXPECT_FALSE(Enabled(cmd::DocProperties));
    files->Parts().documentProperties = [](QWidget*, IDocumentProperties*) { return true; };
    EXPECT_TRUE(Enabled(cmd::DocProperties));
}

// If the properties part returns false, nothing is logged. If it returns true, the connected
// adapter is told to update its view.
TEST_F(ExportTest, DocumentPropertiesTellTheConnectedAdapterAfterOk)
{
    FakeDocAdapter* adapter = AddNativeFake();
    app->SetConnectedAdapter(adapter);
    bool ok = false;
    files->Parts().documentProperties = [&ok](QWidget*, IDocumentProperties* properties) {
        EXPECT_NE(nullptr, properties);
        return ok;
    };
    files->OnDocumentProperties();
    EXPECT_TRUE(log.empty());
    ok = true;
    files->OnDocumentProperties();
    EXPECT_EQ(std::vector<std::string>{"native.DocumentViewUpdate"}, log);
}

// The log expects three get_FileIsNew calls and one FileSave. With no connected adapter nothing is
// asked. isNew set to true, or a failing get_FileIsNew, skips the save; only S_OK with false
// saves.
TEST_F(ExportTest, AutosaveWritesOnlyAMapThatHasAFile)
{
    FakeDocAdapter* adapter = AddNativeFake();
    files->OnAutosaveTimer();
    app->SetConnectedAdapter(adapter);
    adapter->isNew = VARIANT_TRUE;
    files->OnAutosaveTimer();
    adapter->isNew = VARIANT_FALSE;
    adapter->isNewResult = E_FAIL;
    files->OnAutosaveTimer();
    adapter->isNewResult = S_OK;
    files->OnAutosaveTimer();
    EXPECT_EQ((std::vector<std::string>{"native.get_FileIsNew", "native.get_FileIsNew", "native.get_FileIsNew",
                                        "native.FileSave"}),
              log);
}

// Gives the tree its built-in columns and points the global params at it, so the column commands
// can reach the tree through g_pParams.
class ColumnCommandsTest : public FileCommandsTest
{
  protected:
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        AddBuiltInTreeColumns(*tree, nullptr);
        g_pParams->TreeCtrl = tree.get();
    }
    bool Checked(CColumnCommands& columns, unsigned id)
    {
        bn::ui::CommandState state;
        EXPECT_TRUE(columns.onUpdate(id, state));
        return state.checked;
    }
};

TEST_F(ColumnCommandsTest, HidingAColumnWritesTheSettingsAtOnce)
{
    CColumnCommands columns(*g_pParams, tree.get());
    // Removes the settings file, so that Load can only see what the command itself wrote.
    std::filesystem::remove(CParams::FilePath());
    EXPECT_TRUE(Checked(columns, cmd::HeaderNotes));
    EXPECT_TRUE(columns.onCommand(cmd::HeaderNotes));
    EXPECT_FALSE(tree->IsColumnVisible(CTreeExtendedCtrl::ColumnNote));
    EXPECT_FALSE(Checked(columns, cmd::HeaderNotes));
    CParams stored;
    stored.Load();
    // Guards the index read on the next line.
    ASSERT_GT(stored.Columns.size(), size_t(CTreeExtendedCtrl::ColumnNote));
    EXPECT_EQ(0, stored.Columns[CTreeExtendedCtrl::ColumnNote].visible);

    // The topic tree column stays.
    EXPECT_TRUE(columns.onCommand(cmd::HeaderTree));
    EXPECT_TRUE(tree->IsColumnVisible(CTreeExtendedCtrl::ColumnTopics));
}

// Without ink the TabletPC command leaves TabletMode at 0 and the update disables it. Once
// InkAvailable is true, the same command sets mode 1 and the update shows it checked.
TEST_F(ColumnCommandsTest, TabletModeNeedsInk)
{
    CColumnCommands columns(*g_pParams, tree.get());
    bn::ui::CommandState state;
    columns.onCommand(cmd::TabletPC);
    EXPECT_EQ(0, g_pParams->TabletMode);
    columns.onUpdate(cmd::TabletPC, state);
    EXPECT_FALSE(state.enabled);
    g_pParams->InkAvailable = true;
    columns.onCommand(cmd::TabletPC);
    EXPECT_EQ(1, g_pParams->TabletMode);
    EXPECT_TRUE(Checked(columns, cmd::TabletPC));
}

} // namespace
} // namespace bn::test
