// The add-in loaded by the map editor stand-in, bnmindmanager, driven by a client in this process as
// a user would: the editor's commands and button are there, "Brennic Pro" starts one program and
// connects it in step, a second click starts none, every "Send to BN Pro" starts one more, and the
// editor's end disconnects the kept program. The main program is the fake local server.
#include "Addins/mmaddin/MmAddInBuild.h"
#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/rpc/LocalServer.h"
#include "platform/registry/Key.h"
#include "support/Processes.h"
#include "support/TempEnv.h"
#include "support/TempRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#if BN_MM_VERSION == 5
// The fixture name follows BN_MM_VERSION, so the version 5 and version 6 builds each run this test
// under a name of their own.
#define MmAddInProgram Mm5AddInProgram
#else
#define MmAddInProgram Mm6AddInProgram
#endif

namespace bn::test
{
namespace
{

using com::CComBSTR;
using com::CComPtr;

// The editor's class is picked by BN_MM_VERSION; the test asks it for the interface named by
// kAddInBuild.applicationIid, so editor class and add-in build always match.
const CLSID& kEditorClass = BN_MM_VERSION == 5 ? CLSID_Mm5Application : CLSID_Mm6Application;
using IMmMap = std::conditional_t<BN_MM_VERSION == 5, IMm5Document, IMm6Document>;
using IMmTopic = std::conditional_t<BN_MM_VERSION == 5, IMm5Topic, IMm6Topic>;

// One line of the fake program's log: the process that made the call, and the call's text with its
// arguments.
struct Call {
    pid_t pid;
    std::string text;
};

// Walks the 1-based command collection from 1 to its count and returns the first command with this
// exact name. An item or name that fails to load is skipped. No match, or a failed get_Count that
// leaves count at 0, gives a null pointer.
CComPtr<IMmCommand> CommandNamed(IMmCommands* commands, std::u16string_view name)
{
    LONG count = 0;
    commands->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IMmCommand> command;
        CComBSTR text;
        if (SUCCEEDED(commands->get_Item(i, &command)) && SUCCEEDED(command->get_Name(&text)) && text.view() == name)
            return command;
    }
    return {};
}

class MmAddInProgram : public RegistryTest
{
  protected:
    static void SetUpTestSuite() { becomeSubreaper(); }

    // Each test gets a fresh log in its own temporary folder, exported so the fake program writes
    // its calls there. BN_FAKE_BRENNIC_CONNECT is cleared so the fake takes its default Connect
    // behaviour. Then the editor, the fake program and the add-in module of this build (for
    // example BNMm6AddIn.so) are registered.
    void SetUp() override
    {
        log = makeTempDir("fakebrennic") + "/calls.log";
        setenv("BN_FAKE_BRENNIC_LOG", log.c_str(), 1);
        unsetenv("BN_FAKE_BRENNIC_CONNECT");
        ASSERT_EQ(0, runProgram("bnmindmanager", {"-RegServer"}).status);
        const ProcessRun fake = runProcess(BN_FAKE_BRENNIC, {"-RegServer"});
        ASSERT_EQ(0, fake.status) << fake.err;
        const std::string module = binDir() + "/BNMm" + std::to_string(BN_MM_VERSION) + "AddIn.so";
        const ProcessRun addIn = runProgram("bnregsvr", {module});
        ASSERT_EQ(0, addIn.status) << addIn.err;
    }
    // Children are killed and reaped first, so no program still writing to the log outlives the
    // test that set its path.
    void TearDown() override
    {
        killAndReapChildren();
        unsetenv("BN_FAKE_BRENNIC_LOG");
    }

    // Each log line is read as a leading process id, then the rest after the whitespace as text:
    // "4242 ShowWindow" gives {4242, "ShowWindow"}. A line without a leading number leaves pid 0
    // and empty text.
    std::vector<Call> Calls() const
    {
        std::vector<Call> calls;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            Call call{};
            fields >> call.pid;
            std::getline(fields >> std::ws, call.text);
            calls.push_back(call);
        }
        return calls;
    }

    // Waits until the log holds `count` calls (a program's end comes after the editor's reply).
    std::vector<Call> CallsOnceThere(size_t count) const
    {
        // Polls at most 100 times, 50 ms apart (about five seconds), and then returns whatever is
        // logged, possibly fewer calls. The caller asserts the count.
        for (int i = 0; i < 100 && Calls().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return Calls();
    }

    std::string log;
};

TEST_F(MmAddInProgram, TheEditorsCommandsStartOneKeptProgramAndOneProgramPerSendTo)
{
    CComPtr<IMmApplication> editor;
    ASSERT_EQ(S_OK, CoCreateInstance(kEditorClass, nullptr, CLSCTX_LOCAL_SERVER, *kAddInBuild.applicationIid,
                                     reinterpret_cast<void**>(&editor.p)));
    // The editor's process id, taken now, is what waitForExit checks at the end.
    const pid_t editorPid = com::rpc::serverProcessId(editor);
    LONG window = 0;
    // The main window handle appears in every Connect line as "editor=", and as "window=" for
    // send-to calls.
    ASSERT_EQ(S_OK, editor->get_MainWindowHandle(&window));

    CComPtr<IMmCommands> commands;
    ASSERT_EQ(S_OK, editor->get_Commands(&commands));
    CComPtr<IMmCommand> show = CommandNamed(commands, u"ShowBNCommand");
    CComPtr<IMmCommand> sendTo = CommandNamed(commands, u"BrennicProSendTo");
    CComPtr<IMmCommand> about = CommandNamed(commands, u"AboutBrennicPro");
    ASSERT_TRUE(show && sendTo && about) << "the add-in did not add its commands";
    CComBSTR caption;
    show->get_Caption(&caption);
    EXPECT_EQ(caption.view(), u"Brennic Pro");

    // The button on the tool bar runs the show command.
    CComPtr<IMmCommandBars> bars;
    CComPtr<IMmCommandBar> bar;
    CComPtr<IMmCommandBarControls> controls;
    ASSERT_EQ(S_OK, editor->get_CommandBars(&bars));
    // Only the bar at index 3 is searched for the show button.
    ASSERT_EQ(S_OK, bars->get_Item(3, &bar));
    ASSERT_EQ(S_OK, bar->get_Controls(&controls));
    LONG buttons = 0;
    controls->get_Count(&buttons);
    bool showButton = false;
    // Any control whose command is named ShowBNCommand sets the flag; controls or commands that
    // fail to load are skipped.
    for (LONG i = 1; i <= buttons; ++i) {
        CComPtr<IMmCommandBarControl> control;
        CComPtr<IMmCommand> command;
        CComBSTR name;
        if (SUCCEEDED(controls->get_Item(i, &control)) && SUCCEEDED(control->get_Command(&command)) &&
            SUCCEEDED(command->get_Name(&name)))
            showButton = showButton || name.view() == u"ShowBNCommand";
    }
    EXPECT_TRUE(showButton);

    // No map yet: the show command waits for one.
    VARIANT_BOOL enabled = VARIANT_TRUE;
    ASSERT_EQ(S_OK, show->get_Enabled(&enabled));
    EXPECT_EQ(enabled, VARIANT_FALSE);
    CComPtr<IMmDocuments> documents;
    CComPtr<IDispatch> map;
    ASSERT_EQ(S_OK, editor->get_Documents(VARIANT_FALSE, &documents));
    ASSERT_EQ(S_OK, documents->Add(VARIANT_TRUE, &map));
    ASSERT_EQ(S_OK, show->get_Enabled(&enabled));
    EXPECT_EQ(enabled, VARIANT_TRUE);
    ASSERT_EQ(S_OK, sendTo->get_Enabled(&enabled));
    EXPECT_EQ(enabled, VARIANT_TRUE);

    const std::string host = "host=" + com::utf16ToUtf8(kAddInBuild.hostId);
    const std::string editorWindow = " editor=" + std::to_string(window);
    // Two clicks: the first starts a program that logs Connect with window=0; the second only logs
    // ShowWindow from that same process.
    ASSERT_EQ(S_OK, show->Execute());
    ASSERT_EQ(S_OK, show->Execute());
    std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "Connect " + host + " window=0 additional=0" + editorWindow);
    EXPECT_EQ(calls[1].text, "ShowWindow");
    EXPECT_EQ(calls[1].pid, calls[0].pid) << "a second click starts no program";
    const pid_t kept = calls[0].pid;

    // Send to sends the selected topics: the central topic.
    CComPtr<IMmMap> mapObject;
    CComPtr<IMmTopic> central;
    CComPtr<IMmSelection> selection;
    ASSERT_EQ(S_OK, map->QueryInterface(BN_UUIDOF(IMmMap), reinterpret_cast<void**>(&mapObject.p)));
    ASSERT_EQ(S_OK, mapObject->get_CentralTopic(&central));
    ASSERT_EQ(S_OK, mapObject->get_Selection(&selection));
    // With the central topic selected, each send-to click starts a new process. That process logs
    // Connect with the editor's window, and its pid differs from the other click's and from the
    // kept one.
    ASSERT_EQ(S_OK, selection->Add(central));
    ASSERT_EQ(S_OK, sendTo->Execute());
    ASSERT_EQ(S_OK, sendTo->Execute());
    calls = Calls();
    ASSERT_EQ(calls.size(), 4u);
    for (size_t i : {2u, 3u})
        EXPECT_EQ(calls[i].text, "Connect " + host + " window=" + std::to_string(window) + " additional=0" + editorWindow);
    EXPECT_NE(calls[2].pid, calls[3].pid);
    EXPECT_NE(calls[2].pid, kept);
    EXPECT_NE(calls[3].pid, kept);

    // The editor's end unloads the add-in, which lets the kept program go.
    show = sendTo = about = nullptr;
    selection = nullptr;
    central = nullptr;
    mapObject = nullptr;
    commands = nullptr;
    documents = nullptr;
    map = nullptr;
    editor->Quit();
    editor = nullptr;
    // The kept program's Disconnect may be logged after Quit has returned, so the fifth call is
    // waited for.
    calls = CallsOnceThere(5);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[4].pid, kept);
    EXPECT_EQ(calls[4].text, "Disconnect");
    EXPECT_TRUE(waitForExit(kept)) << "the kept program stayed";
    EXPECT_TRUE(waitForExit(editorPid)) << "the editor stayed";
}

} // namespace
} // namespace bn::test
