// "Brennic Pro" in the map editor stand-in with the real main program and the adapter of the add-in's
// version: the click returns once the program's document-mode dialog has counted down, every topic
// then carries its GUID as "GuidCopy", a topic the editor adds reaches the program, a second click
// starts no program, and the editor's end ends the kept program; the editor killed instead leaves the
// program running, saying so in its window.
#include "Addins/mmaddin/MmAddInBuild.h"
#include "common/RegistrySwitch.h"
#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/rpc/LocalServer.h"
#include "platform/win/Folders.h"
#include "support/Processes.h"
#include "support/TempEnv.h"
#include "support/TempRegistry.h"
#include "support/XvfbServer.h"
#include "typelib/Brennic.h"
#include "typelib/MindManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <thread>

#if BN_MM_VERSION == 5
#define MmAddInInStep Mm5AddInInStep
#else
#define MmAddInInStep Mm6AddInInStep
#endif

namespace bn::test
{
namespace
{

using com::CComBSTR;
using com::CComPtr;

using IMmMap = std::conditional_t<BN_MM_VERSION == 5, IMm5Document, IMm6Document>;
using IMmTopic = std::conditional_t<BN_MM_VERSION == 5, IMm5Topic, IMm6Topic>;
const CLSID& kEditorClass = BN_MM_VERSION == 5 ? CLSID_Mm5Application : CLSID_Mm6Application;
// The version 5 adapter keeps no log: a topic it took in carries its GUID as "GuidCopy".
const char* kAdapter = BN_MM_VERSION == 5 ? "BNMMAdapter.so" : "BNMM6Adapter.so";

std::vector<pid_t> BrennicProcesses()
{
    std::vector<pid_t> found;
    for (pid_t pid : childProcesses()) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == "Brennic") found.push_back(pid);
    }
    return found;
}

std::u16string GuidCopyOf(IMmTopic* topic)
{
    CComPtr<IMmCustomAttributes> attributes;
    CComBSTR copy;
    if (FAILED(topic->get_CustomAttributes(CComBSTR(u"Brennic"), &attributes)) || !attributes ||
        FAILED(attributes->GetAttributeValue(CComBSTR(u"GuidCopy"), &copy)))
        return u"<none>";
    return std::u16string(copy.view());
}

std::u16string GuidOf(IMmTopic* topic)
{
    CComBSTR guid;
    topic->get_Guid(&guid);
    return std::u16string(guid.view());
}

class MmAddInInStep : public RegistryTest
{
  protected:
    static void SetUpTestSuite() { becomeSubreaper(); }
    void TearDown() override { killAndReapChildren(); }

    // The program, the editor, the adapter and the add-in registered; the editor started with a map
    // of topics A and B, and its command "Brennic Pro" found.
    void StartEditor()
    {
        for (const char* program : {"Brennic", "bnmindmanager"}) {
            const ProcessRun run = runProgram(program, {"-RegServer"});
            ASSERT_EQ(0, run.status) << program << ": " << run.err;
        }
        for (const char* component : {kAdapter, BN_MM_VERSION == 5 ? "BNMm5AddIn.so" : "BNMm6AddIn.so"}) {
            const ProcessRun run = runProgram("bnregsvr", {binDir() + "/" + component});
            ASSERT_EQ(0, run.status) << run.err;
        }
        ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"DontShowStartScreen", true));

        ASSERT_EQ(S_OK, CoCreateInstance(kEditorClass, nullptr, CLSCTX_LOCAL_SERVER, BN_UUIDOF(IMmApplication),
                                         reinterpret_cast<void**>(&editor.p)));
        CComPtr<IDispatch> added;
        ASSERT_EQ(S_OK, editor->get_Documents(VARIANT_FALSE, &documents));
        ASSERT_EQ(S_OK, documents->Add(VARIANT_TRUE, &added));
        ASSERT_EQ(S_OK, added->QueryInterface(BN_UUIDOF(IMmMap), reinterpret_cast<void**>(&map.p)));
        ASSERT_EQ(S_OK, map->get_CentralTopic(&central));
        ASSERT_EQ(S_OK, central->AddSubTopic(CComBSTR(u"A"), &a));
        ASSERT_EQ(S_OK, central->AddSubTopic(CComBSTR(u"B"), &b));

        ASSERT_EQ(S_OK, editor->get_Commands(&commands));
        LONG count = 0;
        commands->get_Count(&count);
        for (LONG i = 1; i <= count && !show; ++i) {
            CComPtr<IMmCommand> command;
            CComBSTR name;
            if (SUCCEEDED(commands->get_Item(i, &command)) && SUCCEEDED(command->get_Name(&name)) &&
                name.view() == u"ShowBNCommand")
                show = command;
        }
        ASSERT_TRUE(show);
    }

    CComPtr<IMmApplication> editor;
    CComPtr<IMmDocuments> documents;
    CComPtr<IMmMap> map;
    CComPtr<IMmTopic> central, a, b;
    CComPtr<IMmCommands> commands;
    CComPtr<IMmCommand> show;
};

TEST_F(MmAddInInStep, BrennicProConnectsTheProgramToTheOpenMapInStep)
{
    StartEditor();
    ASSERT_EQ(S_OK, show->Execute()); // returns after the program's dialog has closed itself
    const std::vector<pid_t> programs = BrennicProcesses();
    ASSERT_EQ(programs.size(), 1u);
    for (IMmTopic* topic : {central.p, a.p, b.p})
        EXPECT_EQ(GuidCopyOf(topic), GuidOf(topic));

    // A topic the editor adds reaches the kept program's adapter.
    const std::filesystem::path log = win::stateFolder() / "brennic" / "Brennic.log";
    CComPtr<IMmTopic> c;
    ASSERT_EQ(S_OK, central->AddSubTopic(CComBSTR(u"C"), &c));
    bool reached = false;
    for (int i = 0; i < 100 && !reached; ++i) {
        reached = BN_MM_VERSION == 5 ? GuidCopyOf(c) == GuidOf(c)
                                     : readFile(log.string()).find("_EVENT_ add topic") != std::string::npos;
        if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(reached) << readFile(log.string());

    ASSERT_EQ(S_OK, show->Execute());
    EXPECT_EQ(BrennicProcesses(), programs) << "a second click starts no program";

    show = nullptr;
    commands = nullptr;
    a = b = c = central = nullptr;
    map = nullptr;
    documents = nullptr;
    EXPECT_EQ(S_OK, editor->Quit());
    editor = nullptr;
    EXPECT_TRUE(waitForExit(programs[0])) << "the kept program stayed after the editor's end";
}

// The editor killed while the program it started keeps its map in step: the program stays, shows a
// message box and no longer calls itself in step in its title. On an X display of its own, where the
// program's windows can be found; skipped without Xvfb or xdotool.
TEST_F(MmAddInInStep, AKilledEditorLeavesTheProgramRunningAndSayingSo)
{
    XvfbServer xvfb;
    const std::string why = xvfb.start(makeTempDir("xvfb"));
    if (xvfb.missing()) GTEST_SKIP() << why;
    ASSERT_EQ("", why);
    StartEditor();
    const pid_t editorProcess = com::rpc::serverProcessId(editor);
    ASSERT_GT(editorProcess, 0);
    ASSERT_EQ(S_OK, show->Execute());
    const std::vector<pid_t> programs = BrennicProcesses();
    ASSERT_EQ(programs.size(), 1u);
    const auto shown = [&](const std::string& pattern) {
        return xvfb.xdotool({"search", "--onlyvisible", "--name", pattern});
    };
    ASSERT_TRUE(waitFor([&] { return !shown("^Brennic Pro \\(Synchronised with MindManager\\)").empty(); }));

    ::kill(editorProcess, SIGKILL);
    ASSERT_TRUE(waitForExit(editorProcess));
    EXPECT_TRUE(waitFor([&] { return !xvfb.shownWindow("Brennic Pro").empty(); })) << "no message box";
    EXPECT_TRUE(waitFor([&] { return !shown("^Brennic Pro \\(Stand-alone\\)").empty(); })) << "the title";
    EXPECT_EQ("", shown("Synchronised"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(BrennicProcesses(), programs) << "the program ended with the editor";
    const std::string boxes = shown("^Brennic Pro$");
    EXPECT_EQ(1, std::count(boxes.begin(), boxes.end(), '\n')) << "one message box: " << boxes;
}

// A client of its own keeps the program in step with the editor: Disconnect ends the program and Quit
// the editor, each answering its caller first.
TEST_F(MmAddInInStep, DisconnectAndQuitAnswerBeforeTheirProgramEnds)
{
    StartEditor();
    CComPtr<IBNApplication> program;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_BNApplication, nullptr, CLSCTX_LOCAL_SERVER, IID_IBNApplication,
                                     reinterpret_cast<void**>(&program.p)));
    const pid_t programProcess = com::rpc::serverProcessId(program), editorProcess = com::rpc::serverProcessId(editor);
    VARIANT none;
    VariantInit(&none);
    ASSERT_EQ(S_OK, program->Connect(editor, CComBSTR(kAddInBuild.hostId), 0, none));
    EXPECT_EQ(S_OK, program->Disconnect());
    EXPECT_TRUE(exitedWith(waitForExit(programProcess), 0));
    program = nullptr;
    show = nullptr;
    commands = nullptr;
    a = b = central = nullptr;
    map = nullptr;
    documents = nullptr;
    EXPECT_EQ(S_OK, editor->Quit());
    EXPECT_TRUE(exitedWith(waitForExit(editorProcess), 0));
}

} // namespace
} // namespace bn::test
