// The file commands with MindManager 5 as a local server in a process of its own (the stand-in program
// bnmindmanager, its window off screen): Save As writes a ".mmap" with the ink fragment and the
// attribute pairs, opening it brings the map back, export of the selected topics only, and Save As of
// a send-to document.
#include "Addapters/mm6/Mm6StandIn.h"
#include "support/Processes.h"
#include "standins/mindmanager/MapFixtures.h"

#include "Addapters/mmcommon/MmObjects.h"
#include "Brennic/core/CTask.h"
#include "platform/com/Guid.h"
#include "platform/registry/Key.h"
#include "standins/mindmanager/MmapFile.h"
#include "standins/mindmanager/TopicXml.h"
#include "typelib/MindManager.h"

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace bn::test
{
namespace
{

namespace mm = bn::standins::mm;

// Each test here talks to a separate server process, registered in SetUp. TearDown then kills any
// child processes still running, so a test may leave a visible server behind.
class Mm5Files : public MmFilesTest
{
  protected:
    // Selects the version 5 adapter component by its ProgID for the inherited fixture.
    Mm5Files() { progId = u"BNMMAdapter.BNMMx5Adapter.1"; }
    // Runs once for the whole suite. It registers the XML adapter and the BNMMAdapter component
    // before any test creates an adapter.
    static void SetUpTestSuite()
    {
        registerXmlAdapter();
        registerComponent("BNMMAdapter");
    }
    // The stand-in program serves MindManager 5 here, without a screen.
    void SetUp() override
    {
        AdapterTest::SetUp();
        // Makes this process the subreaper of its descendants. A server launched on the adapter's
        // behalf then stays visible to childProcesses() and can be collected by
        // killAndReapChildren.
        becomeSubreaper();
        // Makes a Qt program started from here, the server included, run without a display. The
        // final 1 overwrites any value already set.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Registers the bnmindmanager program from the binary directory as the LocalServer32 of
        // CLSID_Mm5Application under the current user. A CLSCTX_LOCAL_SERVER activation of that
        // class then starts it as its own process.
        reg::Key key;
        ASSERT_EQ(ERROR_SUCCESS,
                  key.create(HKEY_CURRENT_USER, u"Software\\Classes\\CLSID\\" +
                                                    bn::com::guidToString(CLSID_Mm5Application) + u"\\LocalServer32"));
        ASSERT_EQ(ERROR_SUCCESS, key.setString(u"", bn::com::utf8ToUtf16(binDir() + "/bnmindmanager")));
    }
    // A visible stand-in stays after an export, as it does for the user: the test ends it.
    void TearDown() override
    {
        // Runs the base teardown first, then ends and reaps whatever server an export left open.
        AdapterTest::TearDown();
        killAndReapChildren();
    }

    // Adds a task named `name` under `parent`, and the tests pass 0 to add a root. A failing
    // AddTask is only a non-fatal expectation, so the returned pointer can then be null.
    CComPtr<ITask> AddTask(LONG parent, const char16_t* name)
    {
        CComPtr<ITask> task;
        EXPECT_EQ(S_OK, host->Tree()->AddTask(parent, -1, CComBSTR(name), &task));
        return task;
    }
    // Returns 0 when get_ID does not set the id.
    static LONG IdOf(ITask* task)
    {
        LONG id = 0;
        task->get_ID(&id);
        return id;
    }
};

// This is a round trip. The task is saved to a .mmap, the file is read directly to check the XML,
// and then the file is opened into an emptied tree to check the task comes back.
TEST_F(Mm5Files, SaveAsWritesInkAndAttributesAndOpensBack)
{
    const CComPtr<ITask> root = AddTask(0, u"Project");
    const CComPtr<ITask> task = AddTask(IdOf(root), u"Task");
    // A tablet task keeps its caption as ink, so its name "Task" is not written as topic text.
    task->put_IsTabletTask(VARIANT_TRUE);
    task->put_TabletData(CComBSTR(u"CAPTIONINK"));
    CComPtr<ITaskAttributes> attributes;
    task->get_Attributes(&attributes);
    attributes->SetAttribute(CComBSTR(u"Alarm"), CComBSTR(u"TRUE"));
    attributes->SetAttribute(CComBSTR(u"Owner"), CComBSTR(u"Bo"));

    const std::string path = PathOf("map.mmap");
    // Save As starts a hidden server for the write. ServersEnded checks that the server exits by
    // itself.
    ASSERT_EQ(S_OK, adapter->FileSaveAs(CComBSTR(path))) << TakeErrorText();
    EXPECT_TRUE(ServersEnded()) << "the hidden MindManager the adapter started ends by itself";

    mm::MapDocument saved;
    std::string error;
    ASSERT_TRUE(mm::readMmap(path, saved, error)) << error;
    EXPECT_EQ(u"Project", saved.central().text);
    ASSERT_EQ(1u, saved.central().children().size());
    const mm::MapTopic& savedTask = *saved.central().children()[0];
    EXPECT_EQ(u"", savedTask.text) << "a handwritten caption has no text";
    // Attributes are stored as a text group: CountOfAttributes, then NameOfAttributeN and
    // ValueOfAttributeN indexed from 0 in the order they were set. Here Alarm is 0 and Owner is 1.
    EXPECT_EQ(u"2", Group(savedTask, u"CountOfAttributes"));
    EXPECT_EQ(u"Alarm", Group(savedTask, u"NameOfAttribute0"));
    EXPECT_EQ(u"TRUE", Group(savedTask, u"ValueOfAttribute0"));
    EXPECT_EQ(u"Owner", Group(savedTask, u"NameOfAttribute1"));
    EXPECT_EQ(u"Bo", Group(savedTask, u"ValueOfAttribute1"));
    EXPECT_EQ(savedTask.guid, Group(savedTask, u"GuidCopy"));
    // unmodelledElements returns the XML the reader does not model. The caption ink appears
    // verbatim in InkGroup. No note ink was set, so the sketch carries a fixed payload.
    const std::string extra = mm::unmodelledElements(savedTask);
    EXPECT_EQ("<ap:InkGroup><ap:InkData Dirty=\"0000000000000001\"><cor:Base64 xsi:nil=\"false\">CAPTIONINK"
              "</cor:Base64></ap:InkData></ap:InkGroup><ap:OneInkSketch><ap:InkSketch Dirty=\"0000000000000001\" "
              "OId=\"ZGaADs0KHkWcH2hmMhG0sA==\" Gen=\"0000000000000000\"><ap:InkData Dirty=\"0000000000000001\">"
              "<cor:Base64 xsi:nil=\"false\">AAUcA4CABA==</cor:Base64></ap:InkData></ap:InkSketch></ap:OneInkSketch>",
              extra);

    // Empties the tree, so the opened map becomes the only root.
    Clear();
    ASSERT_EQ(S_OK, adapter->FileOpen(0, CComBSTR(path), nullptr)) << TakeErrorText();
    EXPECT_TRUE(ServersEnded());
    // After FileOpen the adapter holds no map, so FileSave has nothing to write and returns
    // S_FALSE.
    EXPECT_EQ(S_FALSE, adapter->FileSave()) << "the map is no longer held";
    LONG roots = 0;
    Roots()->get_Count(&roots);
    ASSERT_EQ(1, roots);
    CComBSTR name;
    Root(0)->get_Name(&name);
    EXPECT_EQ("Project", name.toUtf8());
    CComPtr<ITaskList> subtasks;
    Root(0)->get_Subtasks(&subtasks);
    CComPtr<ITask> opened;
    ASSERT_EQ(S_OK, subtasks->get_Tasks(0, &opened));
    VARIANT_BOOL tablet = VARIANT_FALSE;
    opened->get_IsTabletTask(&tablet);
    EXPECT_EQ(VARIANT_TRUE, tablet);
    CComBSTR ink, owner;
    opened->get_TabletData(&ink);
    EXPECT_EQ("CAPTIONINK", ink.toUtf8());
    CComPtr<ITaskAttributes> openedAttributes;
    opened->get_Attributes(&openedAttributes);
    openedAttributes->GetAttribute(CComBSTR(u"Owner"), &owner);
    EXPECT_EQ("Bo", owner.toUtf8());
}

// Export with VARIANT_TRUE takes only selected tasks. The selected child becomes a main topic,
// while its unselected parent and its sibling are left out.
TEST_F(Mm5Files, ExportOfTheSelectedTopicsOnly)
{
    const CComPtr<ITask> root = AddTask(0, u"Unselected");
    const CComPtr<ITask> child = AddTask(IdOf(root), u"Selected child");
    AddTask(IdOf(root), u"Left out");
    // Marks only the child as selected.
    static_cast<CTask*>(child.p)->SetSelected(true);
    ASSERT_EQ(S_OK, adapter->FileExport(VARIANT_TRUE)) << TakeErrorText();
    VARIANT_BOOL opened = VARIANT_FALSE;
    adapter->get_DocIsOpened(&opened);
    EXPECT_EQ(VARIANT_TRUE, opened);
    // Unlike the hidden server of Save As, the server opened for an export stays running as a
    // child process.
    EXPECT_FALSE(childProcesses().empty()) << "the visible MindManager stays";
    // The exported map is the adapter's current one: saving it shows what it holds.
    const std::string path = PathOf("export.mmap");
    ASSERT_EQ(S_OK, adapter->FileSaveAs(CComBSTR(path))) << TakeErrorText();
    mm::MapDocument saved;
    std::string error;
    ASSERT_TRUE(mm::readMmap(path, saved, error)) << error;
    ASSERT_EQ(1u, saved.central().children().size());
    EXPECT_EQ(u"Selected child", saved.central().children()[0]->text) << "a main topic of the map";
    // Releases the exported document; the server process itself is ended in TearDown.
    adapter->FileClose();
}

TEST_F(Mm5Files, SendToSaveAsReportsAFailedSaveAndKeepsTheSourceMap)
{
    // The test creates its own server and map, then hands both to the adapter in send-to mode.
    CComPtr<IMm5Application> app;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_Mm5Application, nullptr, CLSCTX_LOCAL_SERVER, IID_IMm5Application,
                                     reinterpret_cast<void**>(&app)));
    CComPtr<IMmDocuments> documents;
    ASSERT_EQ(S_OK, app->get_Documents(VARIANT_FALSE, &documents));
    CComPtr<IDispatch> added;
    ASSERT_EQ(S_OK, documents->Add(VARIANT_TRUE, &added));
    const CComPtr<IMm5Document> source = mmobj::As<IMm5Document>(added);
    const CComPtr<IMm5Topic> central = mmobj::CentralTopicOf(source.p);
    CComPtr<IMm5Topic> picked;
    ASSERT_EQ(S_OK, central->AddSubTopic(CComBSTR(u"Picked"), &picked));
    const std::string sourcePath = PathOf("source.mmap");
    // Saving first gives the source map a file name, which the adapter must still report after the
    // failed save below.
    ASSERT_EQ(S_OK, source->SaveAs(CComBSTR(sourcePath), 0));
    CComPtr<IMmSelection> selection;
    ASSERT_EQ(S_OK, source->get_Selection(&selection));
    // Leaves "Picked" as the only selected topic.
    selection->RemoveAll();
    selection->Add(picked);

    CComPtr<IHostAppSupport> link;
    ASSERT_EQ(S_OK, adapter.QueryInterface(&link));
    ASSERT_EQ(S_OK, link->ConnectToHostApp(app, CComBSTR(u"MindManager.Application.5"), VARIANT_TRUE));
    LONG roots = 0;
    Roots()->get_Count(&roots);
    ASSERT_EQ(1, roots);

    // The fresh directory gets mode 0500, with no write permission, so creating sent.mmap in it
    // fails. It is set back to 0700 right after, so the directory can be removed later.
    const std::string locked = PathOf("locked");
    std::filesystem::create_directory(locked);
    chmod(locked.c_str(), 0500);
    const HRESULT hr = adapter->FileSaveAs(CComBSTR(locked + "/sent.mmap"));
    chmod(locked.c_str(), 0700);
    // Root ignores permission bits, so the failure is only expected for other users.
    if (geteuid() != 0) {
        EXPECT_TRUE(FAILED(hr)) << "a save that could not be written is no success";
    }
    CComBSTR current;
    ASSERT_EQ(S_OK, adapter->get_FileName(&current));
    // canonical resolves both paths to one form, and it throws if a file is missing. The source
    // file must therefore still exist.
    EXPECT_EQ(std::filesystem::canonical(sourcePath).string(), std::filesystem::canonical(current.toUtf8()).string());
    LONG maps = 0;
    documents->get_Count(&maps);
    // One document is left: the temporary map made for the failed save was closed again.
    EXPECT_EQ(1, maps) << "the map written for the save is closed";

    const std::string sent = PathOf("sent.mmap");
    // A writable save succeeds, and the written map has the selected topic "Picked" as its central
    // topic.
    ASSERT_EQ(S_OK, adapter->FileSaveAs(CComBSTR(sent))) << TakeErrorText();
    mm::MapDocument saved;
    std::string error;
    ASSERT_TRUE(mm::readMmap(sent, saved, error)) << error;
    EXPECT_EQ(u"Picked", saved.central().text);
    link->DisconnectFromHostApp();
}

// A map MindManager wrote opens with what its Document.xml holds; one that is no map is refused
// with the stand-in's reason.
TEST_F(Mm5Files, AMapInMindManagersOwnFormOpensWholeAndABrokenOneSaysWhy)
{
    const std::string path = PathOf("rich.mmap");
    // Writes a .mmap archive in MindManager's own layout.
    ASSERT_TRUE(mm::testing::writeZip(path, mm::testing::richArchive()));
    ASSERT_EQ(S_OK, adapter->FileOpen(0, CComBSTR(path), nullptr)) << TakeErrorText();
    LONG roots = 0;
    Roots()->get_Count(&roots);
    ASSERT_EQ(1, roots);
    ExpectRichMapTasks(Root(0), false);
    Clear();

    // A file holding plain text rather than a zip archive.
    writeText(PathOf("broken.mmap"), "no zip");
    EXPECT_TRUE(FAILED(adapter->FileOpen(0, CComBSTR(PathOf("broken.mmap")), nullptr)));
    // The error text must carry the reason from the archive reader, not just a failure code.
    EXPECT_NE(std::string::npos, TakeErrorText().find("is not a map: it is no zip archive")) << "not a bare error code";
}

// The same map as MindManager writes it at several schema versions reaches the program alike.
TEST_F(Mm5Files, MapsOfSeveralSchemaVersionsOpenWithTheSameTasks)
{
    ExpectSchemaVersionsOpenAlike();
}

} // namespace
} // namespace bn::test
