// The file commands with MindManager as a local server in a process of its own (the stand-in program
// bnmindmanager, its window off screen): Save As writes a ".mmap" carrying what has no MindManager field, opening it
// brings the map back as one root topic with its attachments, and export leaves a map behind.
#include "Mm6StandIn.h"
#include "support/Processes.h"
#include "standins/mindmanager/MapFixtures.h"

#include "Brennic/core/CTask.h"

#include "platform/com/Guid.h"
#include "platform/registry/Key.h"
#include "standins/mindmanager/MmapFile.h"
#include "typelib/MindManager.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace bn::test
{
namespace
{

namespace mm = bn::standins::mm;

// The stand-in program serves MindManager 6 here, without a screen.
void registerMindManagerServer()
{
    becomeSubreaper();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string server = binDir() + "/bnmindmanager";
    reg::Key key;
    ASSERT_EQ(ERROR_SUCCESS,
              key.create(HKEY_CURRENT_USER, u"Software\\Classes\\CLSID\\" +
                                                bn::com::guidToString(CLSID_Mm6Application) + u"\\LocalServer32"));
    ASSERT_EQ(ERROR_SUCCESS, key.setString(u"", bn::com::utf8ToUtf16(server)));
}

class Mm6Files : public MmFilesTest
{
  protected:
    Mm6Files() { progId = u"BNMM6Adapter.BNMMx6Adapter.1"; }
    static void SetUpTestSuite()
    {
        registerXmlAdapter();
        registerComponent("BNMM6Adapter");
    }
    void SetUp() override
    {
        AdapterTest::SetUp();
        registerMindManagerServer();
    }
    // A visible stand-in stays after an export, as it does for the user: the test ends it.
    void TearDown() override
    {
        AdapterTest::TearDown();
        killAndReapChildren();
    }

    CComPtr<ITask> AddTask(LONG parent, const char16_t* name)
    {
        CComPtr<ITask> task;
        EXPECT_EQ(S_OK, host->Tree()->AddTask(parent, -1, CComBSTR(name), &task));
        return task;
    }
    static LONG IdOf(ITask* task)
    {
        LONG id = 0;
        task->get_ID(&id);
        return id;
    }
};

TEST_F(Mm6Files, SaveAsWritesAMapThatOpensBackAsOneRootTopic)
{
    const CComPtr<ITask> root = AddTask(0, u"Project");
    const CComPtr<ITask> task = AddTask(IdOf(root), u"Task");
    task->put_Duration(10);
    task->put_DurationUnit(static_cast<BNDurationUnit>(2));
    task->put_PercentComplete(25);
    task->SetHyperlink(CComBSTR(u"https://example.org"), CComBSTR(u"Site"), CComBSTR(u""));
    CComPtr<ITaskAttributes> attributes;
    task->get_Attributes(&attributes);
    attributes->SetAttribute(CComBSTR(u"Alarm"), CComBSTR(u"TRUE"));
    CComPtr<IAttachments> files;
    task->get_Attachments(&files);
    CComPtr<IAttachment> file;
    ASSERT_EQ(S_OK, files->Add(&file));
    unsigned char bytes[] = {'p', 'd', 'f', 0, 7};
    file->AttachMemBuffer(bytes, sizeof bytes);
    file->put_FileName(CComBSTR(u"plan.pdf"));

    const std::string path = PathOf("map.mmap");
    ASSERT_EQ(S_OK, adapter->FileSaveAs(CComBSTR(path))) << TakeErrorText();
    EXPECT_TRUE(ServersEnded()) << "the hidden MindManager the adapter started ends by itself";

    mm::MapDocument saved;
    std::string error;
    ASSERT_TRUE(mm::readMmap(path, saved, error)) << error;
    EXPECT_EQ(u"Project", saved.central().text);
    ASSERT_EQ(1u, saved.central().children().size());
    const mm::MapTopic& savedTask = *saved.central().children()[0];
    EXPECT_EQ(u"Task", savedTask.text);
    EXPECT_EQ(80, savedTask.task.durationHours);
    EXPECT_EQ(2, savedTask.task.durationUnit) << "the program keeps weeks as days: 10 whole days";
    EXPECT_EQ(u"", Group(savedTask, u"GuidCopy")) << "made by the adapter";
    EXPECT_EQ(u"1", Group(savedTask, u"CountOfAttributes"));
    EXPECT_EQ(u"Alarm", Group(savedTask, u"NameOfAttribute0"));
    EXPECT_EQ(u"TRUE", Group(savedTask, u"ValueOfAttribute0"));
    EXPECT_EQ(u"Site", Group(savedTask, u"HyperlinkName"));
    ASSERT_EQ(1u, savedTask.attachments.size());
    EXPECT_EQ(u"plan.pdf", savedTask.attachments[0].name);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof bytes), savedTask.attachments[0].bytes);

    Clear();
    ASSERT_EQ(S_OK, adapter->FileOpen(0, CComBSTR(path), nullptr)) << TakeErrorText();
    EXPECT_TRUE(ServersEnded());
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
    CComPtr<ITaskAttributes> openedAttributes;
    opened->get_Attributes(&openedAttributes);
    CComBSTR alarm;
    openedAttributes->GetAttribute(CComBSTR(u"Alarm"), &alarm);
    EXPECT_EQ("TRUE", alarm.toUtf8());
    CComBSTR link, linkName, linkArgs;
    opened->GetHyperlink(&link, &linkName, &linkArgs);
    EXPECT_EQ("Site", linkName.toUtf8());
    double days = 0;
    opened->get_Duration(&days);
    EXPECT_DOUBLE_EQ(10, days);
    CComPtr<IAttachments> openedFiles;
    opened->get_Attachments(&openedFiles);
    LONG count = 0;
    openedFiles->Count(&count);
    ASSERT_EQ(1, count);
    CComPtr<IAttachment> openedFile;
    openedFiles->Item(0, &openedFile);
    CComBSTR fileName;
    openedFile->get_FileName(&fileName);
    EXPECT_EQ("plan.pdf", fileName.toUtf8());
    unsigned char* buffer = nullptr;
    unsigned int size = 0;
    ASSERT_EQ(S_OK, openedFile->GetMemBuffer(&buffer, &size));
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + sizeof bytes),
              std::vector<unsigned char>(buffer, buffer + size));
    GlobalFree(buffer);
    VARIANT_BOOL modified = VARIANT_FALSE;
    adapter->get_IsModified(&modified);
    EXPECT_EQ(VARIANT_TRUE, modified) << "the map is the program's now, MindManager's copy is gone";
}

// bndoc finds the adapter as the program does; its standard output is the document alone, whatever
// the adapter's diagnostic log says meanwhile.
TEST_F(Mm6Files, BndocDumpsAMapAsTheAdapterOpensIt)
{
    const CComPtr<ITask> root = AddTask(0, u"Dumped");
    AddTask(IdOf(AddTask(IdOf(root), u"Child")), u"Grandchild");
    const std::string path = PathOf("dumped.mmap");
    ASSERT_EQ(S_OK, adapter->FileSaveAs(CComBSTR(path))) << TakeErrorText();

    const ProcessRun dump = runProgram("bndoc", {"dump", path});
    ASSERT_EQ(0, dump.status) << dump.err;
    Clear();
    ASSERT_EQ(S_OK, Open(path)) << TakeErrorText();
    EXPECT_EQ(Dump(), dump.out);
    EXPECT_NE(std::string::npos, dump.out.find("\"Grandchild\""));
}

TEST_F(Mm6Files, ExportLeavesTheMapInMindManager)
{
    const CComPtr<ITask> root = AddTask(0, u"Exported");
    AddTask(IdOf(root), u"Child");
    ASSERT_EQ(S_OK, adapter->FileExport(VARIANT_FALSE)) << TakeErrorText();
    VARIANT_BOOL opened = VARIANT_FALSE;
    adapter->get_DocIsOpened(&opened);
    EXPECT_EQ(VARIANT_TRUE, opened);
    EXPECT_FALSE(childProcesses().empty()) << "the visible MindManager stays";
    adapter->FileClose();
}

// Only the selected topics go over; one whose parent stays behind takes the parent's place, under the
// central topic when the parent is a root topic.
TEST_F(Mm6Files, ExportOfTheSelectionOnly)
{
    const CComPtr<ITask> root = AddTask(0, u"Root");
    const CComPtr<ITask> chosen = AddTask(IdOf(root), u"Chosen");
    AddTask(IdOf(root), u"Left out");
    const CComPtr<ITask> below = AddTask(IdOf(chosen), u"Below chosen");
    const CComPtr<ITask> deeper = AddTask(IdOf(below), u"Deeper");
    const CComPtr<ITask> other = AddTask(0, u"Other root");
    for (ITask* task : {chosen.p, deeper.p, other.p})
        static_cast<CTask*>(task)->SetSelected(true);
    ASSERT_EQ(S_OK, adapter->FileExport(VARIANT_TRUE)) << TakeErrorText();
    const std::string path = PathOf("selection.mmap");
    ASSERT_EQ(S_OK, adapter->FileSaveAs(CComBSTR(path))) << TakeErrorText();
    adapter->FileClose();

    mm::MapDocument saved;
    std::string error;
    ASSERT_TRUE(mm::readMmap(path, saved, error)) << error;
    const auto& top = saved.central().children();
    ASSERT_EQ(2u, top.size());
    EXPECT_EQ(u"Chosen", top[0]->text);
    EXPECT_EQ(u"Other root", top[1]->text);
    ASSERT_EQ(1u, top[0]->children().size()) << "Deeper takes the place of the unselected Below chosen";
    EXPECT_EQ(u"Deeper", top[0]->children()[0]->text);
    EXPECT_TRUE(top[1]->children().empty());
}

// A map MindManager wrote opens with what its Document.xml holds; one that is no map is refused
// with the stand-in's reason, and nothing is opened.
TEST_F(Mm6Files, AMapInMindManagersOwnFormOpensWholeAndABrokenOneSaysWhy)
{
    const std::string path = PathOf("rich.mmap");
    ASSERT_TRUE(mm::testing::writeZip(path, mm::testing::richArchive()));
    ASSERT_EQ(S_OK, adapter->FileOpen(0, CComBSTR(path), nullptr)) << TakeErrorText();
    LONG opened = 0;
    Roots()->get_Count(&opened);
    ASSERT_EQ(1, opened);
    ExpectRichMapTasks(Root(0));
    Clear();

    writeText(PathOf("broken.mmap"), "no zip");
    EXPECT_TRUE(FAILED(adapter->FileOpen(0, CComBSTR(PathOf("broken.mmap")), nullptr)));
    EXPECT_NE(std::string::npos, TakeErrorText().find("is not a map: it is no zip archive")) << "not a bare error code";
    LONG roots = 0;
    Roots()->get_Count(&roots);
    EXPECT_EQ(0, roots);
}

// A MindManager whose process went away is let go: the next task event reports it, the link ends,
// and the next file command starts a new one.
TEST_F(Mm6Files, AMindManagerThatWentAwayIsDroppedAndStartedAgain)
{
    CComPtr<IMm6Application> app;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_Mm6Application, nullptr, CLSCTX_LOCAL_SERVER, IID_IMm6Application,
                                     reinterpret_cast<void**>(&app)));
    CComPtr<IMmDocuments> documents;
    ASSERT_EQ(S_OK, app->get_Documents(VARIANT_FALSE, &documents));
    CComPtr<IDispatch> map;
    ASSERT_EQ(S_OK, documents->Add(VARIANT_TRUE, &map));
    CComPtr<IHostAppSupport> link;
    ASSERT_EQ(S_OK, adapter.QueryInterface(&link));
    ASSERT_EQ(S_OK, link->ConnectToHostApp(app, CComBSTR(u"MindManager.Application.6"), VARIANT_FALSE));
    LONG roots = 0;
    Roots()->get_Count(&roots);
    ASSERT_EQ(1, roots);

    for (pid_t pid : childProcesses()) // the test's own server, as if it crashed
        kill(pid, SIGKILL);
    ASSERT_TRUE(ServersEnded());
    Root(0)->put_Name(CComBSTR(u"Edited"));
    Root(0)->put_ModifyMask(BNUpdateCaption);
    LONG rootId = 0;
    Root(0)->get_ID(&rootId);
    const HRESULT gone = adapter->TaskUpdate(rootId);
    EXPECT_TRUE(gone == RPC_E_DISCONNECTED || gone == RPC_E_SERVER_UNAVAILABLE) << std::hex << gone;
    EXPECT_EQ(S_OK, adapter->TaskUpdate(rootId)) << "no link any more: nothing to tell";
    app = nullptr;
    documents = nullptr;
    map = nullptr;

    EXPECT_EQ(S_OK, adapter->FileExport(VARIANT_FALSE)) << TakeErrorText();
    VARIANT_BOOL opened = VARIANT_FALSE;
    adapter->get_DocIsOpened(&opened);
    EXPECT_EQ(VARIANT_TRUE, opened);
    adapter->FileClose();
}

// The same map as MindManager writes it at several schema versions reaches the program alike.
TEST_F(Mm6Files, MapsOfSeveralSchemaVersionsOpenWithTheSameTasks)
{
    ExpectSchemaVersionsOpenAlike();
}

} // namespace
} // namespace bn::test
