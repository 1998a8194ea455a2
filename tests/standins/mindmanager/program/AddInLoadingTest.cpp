// The add-ins the program loads at each start, seen from a client in another process: which load,
// what they are told, their commands in the menus and on the tool bar, and the order of the end.
#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/rpc/LocalServer.h"
#include "platform/registry/Key.h"
#include "support/FakePlugins.h"
#include "support/Processes.h"
#include "typelib/MindManager.h"

#include <gtest/gtest.h>

using bn::com::CComBSTR;
using bn::com::CComPtr;
using namespace std::chrono_literals;

namespace {

class AddInLoading : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        bn::test::becomeSubreaper();
        ASSERT_EQ(bn::test::runProgram("bnmindmanager", {"-RegServer"}).status, 0);
    }
    void SetUp() override { bn::test::startFakeLog(); }
    void TearDown() override
    {
        bn::test::killAndReapChildren();
        bn::reg::Key software;
        if (software.open(HKEY_LOCAL_MACHINE, u"SOFTWARE", KEY_ALL_ACCESS) == ERROR_SUCCESS)
            software.recurseDelete(u"Mindjet");
    }
};

// The lines of the fakes named by `prefixes` logged after the first `mark` lines of the whole log (the
// server keeps writing to the log it was started with).
std::vector<std::string> logSince(size_t mark, const std::vector<std::string>& prefixes)
{
    std::vector<std::string> all = bn::test::fakeLog(), kept;
    for (size_t i = mark; i < all.size(); ++i)
        for (const std::string& prefix : prefixes)
            if (all[i].rfind(prefix, 0) == 0) kept.push_back(all[i]);
    return kept;
}

CComPtr<IMmCommand> commandNamed(IMmCommands* commands, const std::u16string& name)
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

TEST_F(AddInLoading, LoadBehaviorPicksTheAddInsAFailingOneIsSkippedAndTheEndGoesInOrder)
{
    using bn::test::registerFakeMmAddIn;
    registerFakeMmAddIn(6, u"Test.A.1", "name=A;placement=13;button=1");
    registerFakeMmAddIn(6, u"Test.Off.1", "name=Off", 0);
    registerFakeMmAddIn(6, u"Test.C.1", "name=C;placement=17;enabled=0", 3);
    registerFakeMmAddIn(6, u"Test.Fails.1", "name=Fails;connect=0x80004005");
    registerFakeMmAddIn(5, u"Test.Five.1", "name=Five");
    bn::reg::Key missing;
    ASSERT_EQ(missing.create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Mindjet\\MindManager\\6\\AddIns\\Test.NotThere.1"),
              ERROR_SUCCESS);
    missing.setDword(u"LoadBehavior", 2);

    pid_t pid = 0;
    size_t mark = 0;
    {
        CComPtr<IMm6Application> app;
        ASSERT_EQ(CoCreateInstance(CLSID_Mm6Application, nullptr, CLSCTX_LOCAL_SERVER, IID_IMm6Application,
                                   reinterpret_cast<void**>(&app)),
                  S_OK);
        pid = bn::com::rpc::serverProcessId(app);
        EXPECT_EQ(bn::test::fakeLog({"A.", "C.", "Fails.", "Off.", "Five."}),
                  (std::vector<std::string>{
                      "A.OnConnection(mode=1,version=6,custom=true,instance=yes)",
                      "C.OnConnection(mode=1,version=6,custom=true,instance=yes)",
                      "Fails.OnConnection(mode=1,version=6,custom=true,instance=yes)",
                      "Fails.~",
                      "A.OnStartupComplete",
                      "C.OnStartupComplete",
                  }));

        // Their commands reach their sinks: a click is DISPID 1, a state request DISPID 2.
        CComPtr<IMmCommands> commands;
        ASSERT_EQ(app->get_Commands(&commands), S_OK);
        LONG count = 0;
        ASSERT_EQ(commands->get_Count(&count), S_OK);
        EXPECT_EQ(count, 2);
        CComPtr<IMmCommand> a = commandNamed(commands, u"A"), c = commandNamed(commands, u"C");
        ASSERT_TRUE(a && c);
        mark = bn::test::fakeLog().size();
        EXPECT_EQ(a->Execute(), S_OK);
        VARIANT_BOOL enabled = VARIANT_FALSE;
        EXPECT_EQ(a->get_Enabled(&enabled), S_OK);
        EXPECT_EQ(enabled, VARIANT_TRUE);
        EXPECT_EQ(c->get_Enabled(&enabled), S_OK);
        EXPECT_EQ(enabled, VARIANT_FALSE);
        EXPECT_EQ(logSince(mark, {"A.", "C."}),
                  (std::vector<std::string>{"A.Click", "A.UpdateState", "C.UpdateState"}));

        // A asked for a button on the tool bar, command bar 3.
        CComPtr<IMmCommandBars> bars;
        CComPtr<IMmCommandBar> bar;
        CComPtr<IMmCommandBarControls> controls;
        ASSERT_EQ(app->get_CommandBars(&bars), S_OK);
        ASSERT_EQ(bars->get_Item(3, &bar), S_OK);
        ASSERT_EQ(bar->get_Controls(&controls), S_OK);
        ASSERT_EQ(controls->get_Count(&count), S_OK);
        EXPECT_EQ(count, 1);
        mark = bn::test::fakeLog().size();
    }
    // Released while hidden: the add-ins hear the end before the program goes, all of them
    // OnBeginShutdown first, then each is disconnected and released.
    EXPECT_TRUE(bn::test::exitedWith(bn::test::waitForExit(pid, 20s), 0));
    EXPECT_EQ(logSince(mark, {"A.", "C."}), (std::vector<std::string>{
                                                   "A.OnBeginShutdown",
                                                   "C.OnBeginShutdown",
                                                   "A.OnDisconnection(0)",
                                                   "A.~",
                                                   "C.OnDisconnection(0)",
                                                   "C.~",
                                               }));
}

TEST_F(AddInLoading, VersionFiveLoadsItsOwnKeyAndCommandsGoWithTheirAddIn)
{
    bn::test::registerFakeMmAddIn(5, u"Test.Five.1", "name=Five;placement=16");
    bn::test::registerFakeMmAddIn(6, u"Test.Six.1", "name=Six");
    pid_t pid = 0;
    {
        CComPtr<IMm5Application> app;
        ASSERT_EQ(CoCreateInstance(CLSID_Mm5Application, nullptr, CLSCTX_LOCAL_SERVER, IID_IMm5Application,
                                   reinterpret_cast<void**>(&app)),
                  S_OK);
        pid = bn::com::rpc::serverProcessId(app);
        CComPtr<IMmCommands> commands;
        ASSERT_EQ(app->get_Commands(&commands), S_OK);
        CComPtr<IMmCommand> five = commandNamed(commands, u"Five");
        ASSERT_TRUE(five);
        EXPECT_EQ(five->Execute(), S_OK);
        // Quit ends the program with its add-ins; a command kept by a client no longer reaches one.
        EXPECT_EQ(app->Quit(), S_OK);
        EXPECT_TRUE(bn::test::exitedWith(bn::test::waitForExit(pid, 20s), 0));
        EXPECT_TRUE(FAILED(five->Execute()));
    }
    EXPECT_EQ(bn::test::fakeLog({"Five.", "Six."}),
              (std::vector<std::string>{"Five.OnConnection(mode=1,version=5,custom=true,instance=yes)",
                                        "Five.OnStartupComplete", "Five.Click", "Five.OnBeginShutdown",
                                        "Five.OnDisconnection(0)", "Five.~"}));
}

} // namespace
