// The add-in in the test process, built for the version this program is built for (BN_MM_VERSION):
// its commands in the stand-in's command table, their states, the button on the tool bar, the
// About box, and the main program it starts (a fake local server that records its calls).
#include "Addins/mmaddin/CMmAddIn.h"
#include "Addins/mmaddin/CShowCommand.h"
#include "Addins/mmaddin/FakeMmHost.h"
#include "Addins/mmaddin/MmAddInStrings.h"
#include "platform/com/Bstr.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Variant.h"
#include "platform/registry/Key.h"
#include "support/Processes.h"
#include "support/QtApp.h"
#include "support/ScriptedMessages.h"
#include "support/TempEnv.h"
#include "support/TempRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

// Each build's program runs the same tests under a name of its own.
#if BN_MM_VERSION == 5
#define MmAddInTest Mm5AddInTest
#else
#define MmAddInTest Mm6AddInTest
#endif

namespace bn::test
{
namespace
{

using com::CComPtr;
using standins::mm::CMmCommand;

// What the fake main program was asked: (process, call) in order.
struct Call {
    pid_t pid;
    std::string text;
};

// custom[0] as the editor passes it: none (no array), an empty array, or one element.
struct Custom {
    const char* name;
    std::optional<VARIANT> element; // nullopt: no element at all
    bool noArray = false;
};

VARIANT Bool(bool value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

VARIANT Text(const char16_t* text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    return v;
}

VARIANT Empty()
{
    VARIANT v;
    VariantInit(&v);
    return v;
}

size_t SinksOf(CMmCommand* command)
{
    CComPtr<IConnectionPoint> point;
    if (FAILED(command->FindConnectionPoint(*kAddInBuild.commandEventsIid, &point))) return 0;
    return static_cast<com::ConnectionPoint*>(point.p)->sinkCount();
}

class MmAddInTest : public RegistryTest
{
  protected:
    static void SetUpTestSuite() { becomeSubreaper(); }

    void SetUp() override
    {
        qtApp();
        log = makeTempDir("fakebrennic") + "/calls.log";
        setenv("BN_FAKE_BRENNIC_LOG", log.c_str(), 1);
        unsetenv("BN_FAKE_BRENNIC_CONNECT");
        previousMessages = ui::installMessageBoxes(&messages);
        ASSERT_EQ(S_OK, com::createObject(&host));
        ASSERT_EQ(S_OK, com::createObject(&addIn));
    }

    void TearDown() override
    {
        if (addIn) addIn->OnDisconnection(0, nullptr);
        addIn = nullptr;
        host = nullptr;
        ui::installMessageBoxes(previousMessages);
        killAndReapChildren();
        unsetenv("BN_FAKE_BRENNIC_LOG");
    }

    void RegisterFakeProgram()
    {
        const ProcessRun run = runProcess(BN_FAKE_BRENNIC, {"-RegServer"});
        ASSERT_EQ(0, run.status) << run.err;
    }

    // Connects the add-in as the editor does, with `custom` as its custom array.
    HRESULT Connect(const Custom& custom = {"missing", std::nullopt, true})
    {
        SAFEARRAY* array = nullptr;
        if (!custom.noArray) {
            array = SafeArrayCreateVector(VT_VARIANT, 0, custom.element ? 1 : 0);
            if (custom.element) {
                const LONG index = 0;
                VARIANT element = *custom.element;
                SafeArrayPutElement(array, &index, &element);
            }
        }
        CComPtr<IDispatch> application;
        host->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&application.p));
        const HRESULT hr = addIn->OnConnection(application, 0, nullptr, array ? &array : nullptr);
        if (array) SafeArrayDestroy(array);
        return hr;
    }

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

    std::set<pid_t> Programs() const
    {
        std::set<pid_t> pids;
        for (const Call& call : Calls())
            pids.insert(call.pid);
        return pids;
    }

    // A new map in the editor with its central topic selected; its GUID.
    std::u16string SelectCentralTopic()
    {
        const auto map = host->model->addMap(true);
        const std::u16string guid = map->doc.central().guid;
        host->model->select(*map, guid, false);
        return guid;
    }

    CMmCommand* Show() const { return host->command(u"ShowBNCommand"); }
    CMmCommand* About() const { return host->command(u"AboutBrennicPro"); }
    CMmCommand* SendTo() const { return host->command(u"BrennicProSendTo"); }

    static bool Enabled(CMmCommand* command)
    {
        bool enabled = false, checked = true;
        command->state(enabled, checked);
        EXPECT_FALSE(checked);
        return enabled;
    }

    std::string ConnectLine(LONG window) const
    {
        LONG editorWindow = 0;
        host->get_MainWindowHandle(&editorWindow);
        return "Connect host=" + com::utf16ToUtf8(kAddInBuild.hostId) + " window=" + std::to_string(window) +
               " additional=0 editor=" + std::to_string(editorWindow);
    }

    std::string log;
    ScriptedMessages messages;
    ui::MessageBoxes* previousMessages = nullptr;
    CComPtr<FakeMmApplication> host;
    CComPtr<CMmAddIn> addIn;
};

// The three commands with their captions, places and pictures, under the build's ProgID; a button
// on the tool bar only when custom[0] converts to true.
TEST_F(MmAddInTest, AddsItsThreeCommandsAndAToolBarButtonOnlyWhenAskedFor)
{
    const std::u16string picture = (AddInFolder() / u"sys/BN.bmp").u16string();
    const Custom cases[] = {
        {"true", Bool(true)},           {"false", Bool(false)}, {"empty", Empty()}, {"no element", std::nullopt},
        {"missing", std::nullopt, true}, {"abc", Text(u"abc")},  {"\"1\"", Text(u"1")},
    };
    for (const Custom& custom : cases) {
        SCOPED_TRACE(custom.name);
        host = nullptr;
        addIn = nullptr;
        ASSERT_EQ(S_OK, com::createObject(&host));
        ASSERT_EQ(S_OK, com::createObject(&addIn));
        ASSERT_EQ(S_OK, Connect(custom));
        ASSERT_EQ(3u, host->table->commands.size());
        struct Expected {
            CMmCommand* command;
            const char16_t* caption;
            LONG place;
            std::u16string picture;
        };
        for (const Expected& e : {Expected{Show(), u"Brennic Pro", 13, picture},
                                  Expected{About(), u"About Brennic Pro", 16, u""},
                                  Expected{SendTo(), u"Send to BN Pro", 17, picture}}) {
            ASSERT_TRUE(e.command);
            EXPECT_EQ(e.command->caption(), e.caption);
            EXPECT_EQ(e.command->group(), e.place);
            EXPECT_EQ(e.command->position(), -1);
            EXPECT_EQ(e.command->imageFile(), e.picture);
            EXPECT_EQ(e.command->progId(), kAddInBuild.commandProgId);
            EXPECT_EQ(SinksOf(e.command), 1u);
        }
        const bool button = std::string(custom.name) == "true" || std::string(custom.name) == "\"1\"";
        const auto& toolBar = host->table->bars[standins::mm::kToolBar - 1];
        ASSERT_EQ(toolBar.size(), button ? 1u : 0u);
        if (button) EXPECT_EQ(toolBar[0].p, Show());
        addIn->OnDisconnection(0, nullptr);
        if (custom.element) VariantClear(&*const_cast<Custom&>(custom).element);
    }
    EXPECT_EQ(addIn->GetErrorCaption(), u"Error");
    EXPECT_EQ(LoadAddInString(IDS_PROJNAME), kAddInBuild.moduleName);
    EXPECT_EQ(LoadAddInString(IDS_BRENNIC_PRO), u"Brennic Pro");
}

// About and Send to are always enabled; Brennic Pro only while a map is open.
TEST_F(MmAddInTest, TheShowCommandIsEnabledOnlyWhileAMapIsOpen)
{
    ASSERT_EQ(S_OK, Connect());
    EXPECT_FALSE(Enabled(Show()));
    EXPECT_TRUE(Enabled(About()));
    EXPECT_TRUE(Enabled(SendTo()));
    host->mapCount = 2;
    EXPECT_TRUE(Enabled(Show()));
    host->mapCount = 0;
    EXPECT_FALSE(Enabled(Show()));
    EXPECT_TRUE(Enabled(About()));
    EXPECT_TRUE(Enabled(SendTo()));
}

// An editor that keeps its commands to itself: the add-in connects without any, and a show
// command without an editor command does nothing.
TEST_F(MmAddInTest, ARefusedCommandCollectionLeavesTheAddInWithoutCommands)
{
    host->refuseCommands = true;
    ASSERT_EQ(S_OK, Connect({"true", Bool(true)}));
    EXPECT_TRUE(host->table->commands.empty());
    ASSERT_TRUE(addIn->ShowCommand());
    EXPECT_EQ(addIn->ShowCommand()->MindManagerCommand(), nullptr);
    EXPECT_TRUE(host->table->bars[standins::mm::kToolBar - 1].empty());
    EXPECT_EQ(S_OK, addIn->OnDisconnection(0, nullptr));
}

// A program that is not registered, or cannot start, is named in an "Error" box; nothing is kept.
TEST_F(MmAddInTest, AStartThatFailsSaysWhy)
{
    host->mapCount = 1;
    ASSERT_EQ(S_OK, Connect());
    EXPECT_EQ(S_OK, Show()->Execute());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].rfind("Error: ", 0), 0u) << messages.shown[0];
    EXPECT_NE(messages.shown[0].find("not registered"), std::string::npos) << messages.shown[0];
    EXPECT_NE(messages.shown[0].find("Brennic_C.BNApplication"), std::string::npos) << messages.shown[0];

    // Registered, but its program cannot run.
    registry.writeMachineHive("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Brennic_C.BNApplication\\CLSID]\n"
                              "@=\"{EBD7EC34-5401-43C5-B78D-C7C801D4734A}\"\n\n"
                              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID\\{EBD7EC34-5401-43C5-B78D-C7C801D4734A}"
                              "\\LocalServer32]\n@=\"/nonexistent/Brennic\"\n");
    SelectCentralTopic();
    EXPECT_EQ(S_OK, SendTo()->Execute());
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].rfind("Error: Brennic Pro could not be started", 0), 0u) << messages.shown[1];
    EXPECT_EQ(addIn->ShowCommand()->KeptProgram(), nullptr);
}

// The first click starts a program and connects it in step; the second brings it forward; unloading
// the add-in disconnects it, and then no command reacts any more.
TEST_F(MmAddInTest, TheShowCommandKeepsOneProgramAndDisconnectsItWhenUnloaded)
{
    RegisterFakeProgram();
    host->mapCount = 1;
    ASSERT_EQ(S_OK, Connect());
    EXPECT_EQ(S_OK, Show()->Execute());
    EXPECT_EQ(S_OK, Show()->Execute());
    std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, ConnectLine(0));
    EXPECT_EQ(calls[1].text, "ShowWindow");
    EXPECT_EQ(calls[1].pid, calls[0].pid);
    EXPECT_TRUE(messages.shown.empty());

    EXPECT_EQ(S_OK, addIn->OnDisconnection(0, nullptr));
    calls = Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].text, "Disconnect");
    EXPECT_TRUE(exitedWith(waitForExit(calls[0].pid), 0));
    for (CMmCommand* command : {Show(), About(), SendTo()}) {
        EXPECT_EQ(SinksOf(command), 0u);
        command->Execute();
    }
    EXPECT_EQ(Calls().size(), 3u);
}

// A program that went away is not asked again: the next click starts a new one.
TEST_F(MmAddInTest, AKeptProgramThatEndedIsReplacedOnTheNextClick)
{
    RegisterFakeProgram();
    host->mapCount = 1;
    ASSERT_EQ(S_OK, Connect());
    Show()->Execute();
    ASSERT_EQ(Programs().size(), 1u);
    const pid_t first = *Programs().begin();
    ::kill(first, SIGKILL);
    ASSERT_TRUE(waitForExit(first));
    Show()->Execute();
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[1].pid, first);
    EXPECT_EQ(calls[1].text, ConnectLine(0));
}

// A Connect that fails (the user cancelled the program's dialog) quits that program and keeps none;
// nothing is shown.
TEST_F(MmAddInTest, AFailedConnectQuitsTheProgram)
{
    RegisterFakeProgram();
    setenv("BN_FAKE_BRENNIC_CONNECT", "fail", 1);
    host->mapCount = 1;
    ASSERT_EQ(S_OK, Connect());
    Show()->Execute();
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].text, "Quit");
    EXPECT_EQ(addIn->ShowCommand()->KeptProgram(), nullptr);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(exitedWith(waitForExit(calls[0].pid), 0));
}

// Every send-to click starts a program of its own, connected once with the editor's main window,
// and keeps none.
TEST_F(MmAddInTest, EverySendToClickStartsAProgramOfItsOwn)
{
    RegisterFakeProgram();
    ASSERT_EQ(S_OK, Connect());
    SelectCentralTopic();
    SendTo()->Execute();
    SendTo()->Execute();
    LONG window = 0;
    host->get_MainWindowHandle(&window);
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].pid, calls[1].pid);
    for (const Call& call : calls)
        EXPECT_EQ(call.text, ConnectLine(window));
    EXPECT_EQ(addIn->ShowCommand()->KeptProgram(), nullptr);
    addIn->OnDisconnection(0, nullptr);
    EXPECT_EQ(Calls().size(), 2u) << "a sent-to program is not disconnected";
}

// Send to sends the selected topics: with no map, or no topic selected in it, it says so and starts
// no program.
TEST_F(MmAddInTest, SendToWithNothingSelectedSaysSoAndStartsNothing)
{
    RegisterFakeProgram();
    ASSERT_EQ(S_OK, Connect());
    SendTo()->Execute(); // no map at all
    const auto map = host->model->addMap(true);
    SendTo()->Execute(); // a map with nothing selected
    host->model->select(*map, map->doc.central().guid, false);
    host->model->clearSelection(*map);
    SendTo()->Execute(); // a selection taken back
    EXPECT_TRUE(Calls().empty()) << "a program was started";
    ASSERT_EQ(messages.shown.size(), 3u);
    for (const std::string& shown : messages.shown)
        EXPECT_EQ(shown.rfind("Brennic Pro: No topic is selected in the map.", 0), 0u) << shown;

    host->model->select(*map, map->doc.central().guid, false);
    SendTo()->Execute();
    EXPECT_EQ(Calls().size(), 1u);
    EXPECT_EQ(messages.shown.size(), 3u);
}

// The About box: its caption, its picture at its own size, OK closes it and the click returns.
TEST_F(MmAddInTest, TheAboutBoxShowsItsPictureAndClosesWithOk)
{
    ASSERT_EQ(S_OK, Connect());
    QString title;
    QSize picture, box;
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&] {
        QWidget* about = QApplication::activeModalWidget();
        if (!about) return;
        title = about->windowTitle();
        box = about->size();
        owner = about->parentWidget();
        if (auto* label = about->findChild<QLabel*>(QStringLiteral("picture")))
            picture = label->pixmap().size();
        if (auto* ok = about->findChild<QPushButton*>(QStringLiteral("OK"))) ok->click();
    });
    EXPECT_EQ(S_OK, About()->Execute());
    EXPECT_EQ(title, QStringLiteral("About Brennic Pro"));
    EXPECT_EQ(picture, QSize(261, 230));
    EXPECT_EQ(owner, &host->mainWindow);
    EXPECT_GE(box.height(), 230 + 23);
}

} // namespace
} // namespace bn::test
