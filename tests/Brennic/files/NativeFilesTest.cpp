// The file commands with the real native adapter and real files.
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/files/FileCommandParts.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/panes/CProjectsListBox.h"
#include "Brennic/panes/CSaveTemplateDlg.h"
#include "Brennic/panes/CTemplateBar.h"
#include "Brennic/panes/CTemplateTreeCtrl.h"
#include "FileCommandsFixture.h"
#include "platform/win/SaveFile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include <filesystem>

namespace bn::test
{
namespace
{

using bn::ui::MessageAnswer;

class NativeFilesTest : public FileCommandsTest
{
  protected:
    static void SetUpTestSuite() { registerXmlAdapter(); }
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        bn::com::CComPtr<IBNAdapter> adapter;
        ASSERT_EQ(S_OK, adapter.CoCreateInstance(kXmlAdapterProgId, nullptr, CLSCTX_INPROC_SERVER));
        ASSERT_EQ(S_OK, app->AddAdapter(adapter));
        native = adapter;
    }
    std::u16string Path16(const std::string& name) const { return bn::com::utf8ToUtf16(PathOf(name)); }
    // Saves the open map under `name` through Save As.
    void SaveAs(const std::string& name)
    {
        Choose(PathOf(name));
        ASSERT_TRUE(files->OnFileSaveAs());
    }
    // The root topics of a file, as a fresh program would open it.
    std::vector<std::string> RootNamesOf(const std::string& name)
    {
        files->OnFileNew();
        files->OpenDocument(Path16(name));
        return RootNames();
    }
    void SetDocumentName(const std::u16string& text)
    {
        bn::com::CComPtr<IDocumentProperties> properties;
        app->get_Properties(&properties);
        properties->put_Name(bn::com::CComBSTR(text));
    }
    std::string DocumentName()
    {
        bn::com::CComPtr<IDocumentProperties> properties;
        app->get_Properties(&properties);
        bn::com::CComBSTR name;
        properties->get_Name(&name);
        return name.toUtf8();
    }

    // Attachments of two bytes named `names` added to `topic`.
    void Attach(CTask* topic, std::initializer_list<const char16_t*> names)
    {
        bn::com::CComPtr<IAttachments> attachments;
        ASSERT_EQ(S_OK, topic->get_Attachments(&attachments));
        for (const char16_t* name : names) {
            bn::com::CComPtr<IAttachment> attachment;
            ASSERT_EQ(S_OK, attachments->Add(&attachment));
            attachment->put_FileName(bn::com::CComBSTR(name));
            BYTE bytes[] = {'x', 'y'};
            attachment->AttachMemBuffer(bytes, sizeof bytes);
        }
        app->FireTaskUpdate(topic->InternalGetID()); // what the model tells the adapter
    }

    IBNAdapter* native = nullptr;
};

TEST_F(NativeFilesTest, EveryNativeFormatRoundTrips)
{
    for (const char* extension : {"bnp", "bn", "xml"}) {
        files->OnFileNew();
        AddTopic(u"First");
        AddTopic(u"Second");
        const std::string name = std::string("map.") + extension;
        SaveAs(name);
        EXPECT_EQ(name, DocName());
        EXPECT_EQ(native, app->GetConnectedAdapter());
        EXPECT_FALSE(Modified()) << extension;
        EXPECT_EQ((std::vector<std::string>{"First", "Second"}), RootNamesOf(name)) << extension;
        EXPECT_FALSE(Modified()) << extension; // opened by name: unchanged, the adapter connected
        EXPECT_EQ(native, app->GetConnectedAdapter());
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// A bare document (.bn, .xml) holds no attachment contents: Save As one of a map with attachments
// asks first, naming them; Cancel writes nothing and leaves the map as it was, OK writes the file.
// Into a .bnp, or of a map without attachments, nothing is asked.
TEST_F(NativeFilesTest, SaveAsABareDocumentAsksNamingTheAttachmentsItLeavesOut)
{
    LanguageTranslator english; // the question in the program's words
    english.LoadLanguageFile(std::filesystem::path(binDir()) / "Languages" / "English.xml");
    AddTopic(u"Plain");
    SaveAs("plain.bn");
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    Attach(AddTopic(u"Plan"), {u"plan.txt", u"photo.png"});
    SaveAs("plan.bnp");
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();

    Answer(MessageAnswer::Cancel);
    Choose(PathOf("plan.bn"));
    EXPECT_FALSE(files->OnFileSaveAs());
    EXPECT_FALSE(std::filesystem::exists(PathOf("plan.bn")));
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ("\"plan.bn\" cannot keep all that \"plan.bnp\" holds: 2 attachments (plan.txt and photo.png) would be "
              "left out.\n\nSave anyway?",
              boxes.shown[0]);
    EXPECT_EQ("plan.bnp", DocName());

    Answer(MessageAnswer::Ok);
    SaveAs("plan.xml");
    EXPECT_EQ(2u, boxes.shown.size());
    EXPECT_TRUE(std::filesystem::exists(PathOf("plan.xml")));
    EXPECT_EQ("plan.xml", DocName());
}

// A bare document that gained attachments since its file was chosen: Save asks as Save As does, in
// words for the document's own file; Cancel writes nothing, OK writes the file, and later saves of
// the same loss ask no more until more is added. An autosave does not drop what the user was not
// asked about: it waits, and the status bar says why.
TEST_F(NativeFilesTest, SaveOfABareDocumentThatGainedAttachmentsAsksFirst)
{
    LanguageTranslator english;
    english.LoadLanguageFile(std::filesystem::path(binDir()) / "Languages" / "English.xml");
    QMainWindow frame;
    host.mainWindow = &frame;
    CTask* plan = AddTopic(u"Plan");
    SaveAs("plan.bn");
    const std::string saved = readFile(PathOf("plan.bn"));
    Attach(plan, {u"plan.txt"});
    files->OnAutosaveTimer();
    EXPECT_EQ(saved, readFile(PathOf("plan.bn"))) << "the autosave waited";
    EXPECT_EQ(QStringLiteral("Not saved automatically: 1 attachment (plan.txt) would be left out of \"plan.bn\". "
                             "Save (Ctrl+S) to choose what to keep."),
              frame.statusBar()->currentMessage());
    EXPECT_TRUE(boxes.shown.empty());

    Answer(MessageAnswer::Cancel);
    EXPECT_FALSE(files->OnFileSave());
    EXPECT_EQ(saved, readFile(PathOf("plan.bn")));
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ("1 attachment (plan.txt) would be left out: \"plan.bn\" cannot keep all the map holds (a BNP document "
              "keeps it).\n\nSave anyway?",
              boxes.shown[0]);
    EXPECT_TRUE(Modified());

    Answer(MessageAnswer::Ok);
    EXPECT_TRUE(files->OnFileSave());
    EXPECT_EQ(2u, boxes.shown.size());
    EXPECT_FALSE(Modified());
    EXPECT_EQ(QString(), frame.statusBar()->currentMessage());
    plan->put_Name(bn::com::CComBSTR(u"Renamed"));
    app->FireTaskUpdate(plan->InternalGetID());
    EXPECT_TRUE(files->OnFileSave());
    files->OnAutosaveTimer();
    EXPECT_EQ(2u, boxes.shown.size()) << "agreed to already";
    EXPECT_EQ((std::vector<std::string>{"Renamed"}), RootNamesOf("plan.bn"));

    Attach(AddTopic(u"More"), {u"photo.png"});
    Answer(MessageAnswer::Cancel);
    EXPECT_FALSE(files->OnFileSave());
    EXPECT_EQ(3u, boxes.shown.size()) << "more would be lost";
    host.mainWindow = nullptr;
}

TEST_F(NativeFilesTest, AfterTheOpenCommandClosingAsksAndYesWritesTheFileBack)
{
    AddTopic(u"Kept");
    SaveAs("plan.bnp");
    files->OnFileNew();
    std::filesystem::remove(PathOf("plan.bnp.bak"));
    Choose(PathOf("plan.bnp"));
    files->OnFileOpen();
    EXPECT_TRUE(Modified());
    EXPECT_EQ(nullptr, app->GetConnectedAdapter());

    AddTopic(u"Added");
    Answer(MessageAnswer::Yes);
    EXPECT_TRUE(files->PromptSaveChanges());
    EXPECT_EQ(std::vector<std::string>{"sSaveChanges"}, boxes.shown);
    EXPECT_EQ((std::vector<std::string>{"Kept", "Added"}), RootNamesOf("plan.bnp"));
}

TEST_F(NativeFilesTest, AutosaveWritesTheOpenMapWhenTheTimerFires)
{
    AddTopic(u"One");
    files->OnAutosaveTimer(); // never saved: nothing to write to
    SaveAs("auto.bnp");
    files->OnFileNew();
    files->OpenDocument(Path16("auto.bnp"));
    AddTopic(u"Two");
    files->OnAutosaveTimer();
    EXPECT_EQ((std::vector<std::string>{"One", "Two"}), RootNamesOf("auto.bnp"));
    EXPECT_FALSE(std::filesystem::exists(PathOf("Default")));
}

// Every refusal names the file and its real reason, whichever check refuses it.
TEST_F(NativeFilesTest, ARefusedOpenNamesTheFileAndItsReason)
{
    AddTopic(u"Mine");
    SaveAs("good.bnp");
    const std::string good = readFile(PathOf("good.bnp"));
    writeText(PathOf("cut.bnp"), good.substr(0, good.size() / 2));
    writeText(PathOf("broken.bn"), "<project><tasks><task name=\"a\"></tasks></project>");
    std::filesystem::create_directory(PathOf("folder.bnp"));
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"missing.bnp", "The file does not exist."},
        {"folder.bnp", "It is a folder, not a file."},
        {"cut.bnp", "The file is damaged or not a document: it is not a complete zip archive."},
        {"broken.bn", "The file is damaged or not a document: its XML is not well-formed."},
    };
    for (const auto& c : cases) {
        boxes.shown.clear();
        files->OpenDocument(Path16(c.file));
        ASSERT_EQ(1u, boxes.shown.size()) << c.file;
        const std::string named = "Cannot open \u201C" + PathOf(c.file) + "\u201D.\n\n";
        EXPECT_EQ(0u, boxes.shown[0].rfind(named + c.reason, 0)) << boxes.shown[0];
    }
}

// A map torn by an interrupted save names the copy of what it was before that save, and the copy
// opens as named: it keeps the map's type last.
TEST_F(NativeFilesTest, TheCopyATornMapNamesOpensAsTheMap)
{
    for (const char* name : {"torn.bnp", "torn.bn"}) {
        SCOPED_TRACE(name);
        files->OnFileNew();
        AddTopic(u"Before");
        SaveAs(name);
        const std::string whole = readFile(PathOf(name));
        const std::string copy = bn::win::recoveryCopyPath(PathOf(name));
        std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
        writeText(copy, whole);
        writeText(PathOf(name), whole.substr(0, whole.size() / 2));
        files->OnFileNew();
        boxes.shown.clear();
        EXPECT_FALSE(files->OpenDocument(Path16(name)));
        ASSERT_EQ(1u, boxes.shown.size());
        EXPECT_NE(std::string::npos, boxes.shown[0].find("\"" + copy + "\"")) << boxes.shown[0];
        boxes.shown.clear();
        EXPECT_TRUE(files->OpenDocument(bn::com::utf8ToUtf16(copy)));
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
        EXPECT_EQ(std::vector<std::string>{"Before"}, RootNames());
        std::filesystem::remove(copy);
    }
}

TEST_F(NativeFilesTest, CorruptFileAfterSavingTheOldMapLosesNothing)
{
    AddTopic(u"Precious");
    SaveAs("good.bnp");
    AddTopic(u"More");
    writeText(PathOf("bad.bnp"), "this is not a map");
    Answer(MessageAnswer::Yes); // save the changes first

    files->OpenDocument(Path16("bad.bnp"));
    ASSERT_EQ(2u, boxes.shown.size());
    EXPECT_EQ("sSaveChanges", boxes.shown[0]);
    EXPECT_EQ(boxes.shown[1], "Cannot open \u201C" + PathOf("bad.bnp") +
                                  "\u201D.\n\nThe file is damaged or not a document: it is not a complete zip "
                                  "archive.");
    EXPECT_EQ("Default", DocName());
    EXPECT_EQ("", DocPath());
    EXPECT_FALSE(Modified());
    EXPECT_EQ(nullptr, app->GetConnectedAdapter());
    EXPECT_EQ((std::vector<std::string>{"Precious", "More"}), RootNamesOf("good.bnp"));
}

TEST_F(NativeFilesTest, FailedWriteKeepsTheMapItsNameAndItsChanges)
{
    AddTopic(u"Work");
    SaveAs("work.bnp");
    AddTopic(u"Unsaved");
    writeText(PathOf("file"), "x"); // a file where a folder should be: nothing can be written below it
    Choose(PathOf("file/copy.bnp"));
    EXPECT_FALSE(files->OnFileSaveAs());
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ(0u, boxes.shown[0].rfind("sCannotSave", 0)) << boxes.shown[0];
    EXPECT_EQ("work.bnp", DocName());
    EXPECT_EQ(PathOf("work.bnp"), DocPath());
    EXPECT_EQ((std::vector<std::string>{"Work", "Unsaved"}), RootNames());
    EXPECT_TRUE(Modified());

    // The same from the save prompt: Yes with a write that fails keeps the map open.
    app->SetConnectedAdapter(nullptr);
    app->SetDocName(u"copy.bnp");
    app->SetDocPath(bn::com::utf8ToUtf16(PathOf("file/copy.bnp")));
    Answer(MessageAnswer::Yes);
    EXPECT_FALSE(files->PromptSaveChanges());
    EXPECT_EQ((std::vector<std::string>{"Work", "Unsaved"}), RootNames());
    EXPECT_TRUE(Modified());
}

TEST_F(NativeFilesTest, InsertPutsTheFileBelowTheCurrentTopicAndKeepsTheDocument)
{
    AddTopic(u"A");
    AddTopic(u"B");
    SetDocumentName(u"Template");
    SaveAs("part.bnp");
    files->OnFileNew();
    AddTopic(u"Root");
    SetDocumentName(u"Mine");
    app->SetDocName(u"mine.bnp");
    tree->SelectRow(0, false);

    files->InsertDocument(Path16("part.bnp"));
    EXPECT_EQ(std::vector<std::string>{"Root"}, RootNames());
    CTask* root = tree->Rows()[0];
    LONG count = 0;
    root->InternalGetSubtasks()->get_Count(&count);
    EXPECT_EQ(2, count);
    EXPECT_EQ("Mine", DocumentName());
    EXPECT_EQ("mine.bnp", DocName());
    EXPECT_EQ(nullptr, app->GetConnectedAdapter());
    EXPECT_FALSE(g_pParams->InsertingDocument);

    // Without a current topic the file's topics join the root list.
    tree->ClearCurrentTask();
    files->InsertDocument(Path16("part.bnp"));
    EXPECT_EQ((std::vector<std::string>{"Root", "A", "B"}), RootNames());
}

TEST_F(NativeFilesTest, NewFromTemplateIsUntitledAndModifiedAndItsSaveAsksForAName)
{
    AddTopic(u"T1");
    SaveAs("template.bnp");
    files->OnFileNew();
    files->OpenDocument(Path16("template.bnp"));
    Choose(PathOf("template.bnp"));

    files->OnFileNewFromTemplate();
    EXPECT_EQ("Default", DocName());
    EXPECT_EQ(nullptr, app->GetConnectedAdapter());
    EXPECT_TRUE(Modified());
    EXPECT_EQ(std::vector<std::string>{"T1"}, RootNames());
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_EQ(QStringLiteral("BN document (*.bn)"), dialogs.asked.back().filters.value(1));

    dialogs.answers.push_back({std::nullopt, 0});
    EXPECT_FALSE(files->OnFileSave());
    EXPECT_EQ("save", dialogs.kinds.back());
}

TEST_F(NativeFilesTest, SavingATemplateLeavesTheDocumentsAdapterAlone)
{
    AddTopic(u"Topic");
    SaveAs("doc.bnp");
    files->SaveAsTemplate(Path16("tmpl.bnp"), VARIANT_FALSE);
    EXPECT_TRUE(std::filesystem::exists(PathOf("tmpl.bnp")));
    EXPECT_EQ(native, app->GetConnectedAdapter());
    EXPECT_EQ("doc.bnp", DocName());

    files->SaveAsTemplate(Path16("doc.bnp/x.bnp"), VARIANT_FALSE);
    EXPECT_EQ(std::vector<std::string>{"sCantCrFile"}, boxes.shown);
}

// The program's save-as-template commands: the dialog starts in the folder selected in the template
// bar, the template is written where the dialog says, and the bar lists it at once.
TEST_F(NativeFilesTest, SaveToTemplateWritesWhereChosenAndTheBarListsIt)
{
    const QString base = QString::fromStdString(PathOf("library"));
    QDir().mkpath(base + "/Templates/Sub");
    CTemplateBar bar(nullptr, base);
    bar.Tree()->setCurrentItem(bar.Tree()->ItemAtPath("Templates/Sub"));
    ASSERT_EQ(bar.List()->count(), 0);
    const FileCommandParts program = ProgramFileCommandParts();
    files->Parts().chooseTemplatePath = program.chooseTemplatePath;
    files->Parts().templateSaved = program.templateSaved;
    SetDocumentName(u"Weekly plan");
    AddTopic(u"Monday");

    // The dialog is answered once it runs: its folder, then a name typed and OK.
    const auto answer = [](const QString& name, QString* folder) {
        QTimer::singleShot(0, [name, folder] {
            auto* dialog = qobject_cast<CSaveTemplateDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            *folder = dialog->GetFolder();
            if (name.isEmpty()) return dialog->reject();
            dialog->FileNameEdit()->setText(name);
            dialog->accept();
        });
    };
    QString folder;
    answer("plan", &folder);
    files->onCommand(cmd::SaveAllToTemplate);
    EXPECT_EQ(folder, "Templates/Sub/");
    const QString written = base + "/Templates/Sub/plan.bnp";
    EXPECT_TRUE(QFileInfo(written).isFile());
    ASSERT_EQ(bar.List()->count(), 1);
    EXPECT_EQ(bar.List()->Entries()[0].path, written);
    EXPECT_EQ(bar.List()->Entries()[0].displayName, "Weekly plan");
    EXPECT_TRUE(boxes.shown.empty());

    // Cancelled: nothing written.
    answer(QString(), &folder);
    files->onCommand(cmd::SaveSelectedToTemplate);
    EXPECT_EQ(QDir(base + "/Templates/Sub").entryList(QDir::Files), QStringList{"plan.bnp"});

    // New and insert from template look in the same folder, not among the documents.
    files->Parts().templateFolder = program.templateFolder;
    for (unsigned command : {cmd::NewFromTemplate, cmd::InsertFromTemplate}) {
        dialogs.answers.push_back({std::nullopt, 0});
        files->onCommand(command);
        ASSERT_FALSE(dialogs.asked.empty());
        EXPECT_EQ(QDir(dialogs.asked.back().folder).canonicalPath(), QDir(base + "/Templates/Sub").canonicalPath())
            << command;
    }
}

} // namespace
} // namespace bn::test
