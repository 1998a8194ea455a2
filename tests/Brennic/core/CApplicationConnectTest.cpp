// IBNApplication::Connect with fake adapters: synchronisation, send-to and the ways it fails.
#include "ApplicationFixture.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "common/RegistrySwitch.h"
#include "platform/com/ComVariant.h"
#include "platform/registry/Key.h"

namespace bn::test
{
namespace
{

using Log = std::vector<std::string>;
constexpr char16_t kHostId[] = u"MindManager.Application.6";

class ConnectTest : public ApplicationTest
{
  protected:
    HRESULT Connect(LONG hwndHost)
    {
        startFakeLog();
        return app->Connect(nullptr, bn::com::CComBSTR(kHostId), hwndHost, bn::com::CComVariant());
    }
};

TEST_F(ConnectTest, SynchronisationKeepsTheFirstAdapterThatAnswersExactlyTrue)
{
    LoadAdapters({{u"BNTest.A", "name=A;host=0"},
                  {u"BNTest.B", "name=B;supports=1"},
                  {u"BNTest.C", "name=C;supportsHr=0x80004005"},
                  {u"BNTest.D", "name=D;mm=1"},
                  {u"BNTest.E", "name=E"}});
    EXPECT_EQ(S_OK, Connect(0));
    EXPECT_EQ(fakeLog(), (Log{"dialogs.DocumentStyle -> OK", "host.CreateMainWindow(automation)", "progress.Create",
                              "tree.SetMMAttachmentMode(1)", "A.QI(IHostAppSupport)", "B.QI(IHostAppSupport)",
                              "B.SupportsHostApp(MindManager.Application.6)", "C.QI(IHostAppSupport)",
                              "C.SupportsHostApp(MindManager.Application.6)", "D.QI(IHostAppSupport)",
                              "D.SupportsHostApp(MindManager.Application.6)", "D.QI(IMMAttachmentEvents)",
                              "tree.SetMMAttachmentEvents(sink)", "D.ConnectToHostApp(MindManager.Application.6, 0)",
                              "D.get_FileName", "frame.SetStandAloneLayout(0)"}));
    EXPECT_EQ(app->GetConnectedAdapter(), app->GetAdapters()[3]);
    EXPECT_NE(app->GetMMAttachmentEvents(), nullptr);
    EXPECT_EQ(host.mode, HostSynchronised);
    EXPECT_EQ(host.modeText, u"sSyncWithMM"); // no translator: the key itself
    EXPECT_TRUE(app->IsSyncMode());
    EXPECT_FALSE(app->IsStandAlone());
    VARIANT_BOOL syncMode = VARIANT_FALSE;
    app->GetDocProperties().get_SyncMode(&syncMode);
    EXPECT_EQ(syncMode, VARIANT_TRUE);
    EXPECT_TRUE(bn::com::rpc::userControl());
}

// In step and sent over once alike, the map is known by the host's name for it (the title and the
// band above the tree show it) until it has a name of its own here.
TEST_F(ConnectTest, AMapFromTheHostIsNamedAfterItUntilItHasANameOfItsOwn)
{
    for (const LONG window : {0, 1234}) {
        SCOPED_TRACE(window == 0 ? "in step" : "sent over");
        TearDown(); // a fresh object and registry for each case
        SetUp();
        LoadAdapters({{u"BNTest.A", "name=A;mm=1;file=/home/u/maps/Quarter plan.mmap"}});
        EXPECT_EQ(app->GetDocTitle(), u"Default");
        EXPECT_EQ(S_OK, Connect(window));
        EXPECT_EQ(app->GetDocTitle(), u"Quarter plan.mmap");
        // A name of the document's own stands; a path shows as its file's name.
        app->SetDocName(u"/home/u/maps/plan.bnp");
        EXPECT_EQ(app->GetDocTitle(), u"plan.bnp");
        app->SetDocName(u"Default"); // a new map
        EXPECT_EQ(app->GetDocTitle(), u"Default");
    }
}

TEST_F(ConnectTest, SendToConnectsAndDisconnectsTheAdapterWithinTheCall)
{
    LoadAdapters({{u"BNTest.A", "name=A;mm=1"}});
    EXPECT_EQ(S_OK, Connect(1234));
    EXPECT_EQ(fakeLog(), (Log{"host.CreateMainWindow(automation)", "progress.Create", "tree.SetMMAttachmentMode(0)",
                              "A.QI(IHostAppSupport)", "A.SupportsHostApp(MindManager.Application.6)",
                              "A.ConnectToHostApp(MindManager.Application.6, -1)", "A.get_FileName",
                              "A.DisconnectFromHostApp",
                              "frame.SetStandAloneLayout(1)"}));
    EXPECT_EQ(app->GetConnectedAdapter(), nullptr);
    EXPECT_EQ(app->GetHostWindow(), 1234);
    EXPECT_EQ(host.mode, HostSentTo);
    EXPECT_EQ(host.modeText, u"sSentFromMM");
    EXPECT_FALSE(app->IsSyncMode());
}

TEST_F(ConnectTest, FailuresLeaveNoAdapterConnected)
{
    struct Case {
        const char* what;
        std::string adapter;
        HRESULT result;
    };
    const Case cases[] = {
        {"no adapter accepts", "name=A;supports=0", E_FAIL},
        {"the adapter refuses the host", "name=A;connectHost=0x80070005", E_ACCESSDENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown(); // a fresh object and registry for each case
        SetUp();
        LoadAdapters({{u"BNTest.A", c.adapter}});
        app->SetConnectedAdapter(app->GetAdapters()[0]); // an earlier connection goes too
        EXPECT_EQ(c.result, Connect(0));
        EXPECT_EQ(app->GetConnectedAdapter(), nullptr);
        EXPECT_EQ(fakeLog({"frame."}), Log{}); // the layout stays as it was
    }
}

TEST_F(ConnectTest, ACancelledDocumentModeFailsBeforeAnyWindow)
{
    dialogs.documentStyleOk = false;
    LoadAdapters({{u"BNTest.A", "name=A"}});
    EXPECT_EQ(E_FAIL, Connect(0));
    EXPECT_EQ(fakeLog(), Log{"dialogs.DocumentStyle -> Cancel"});
    EXPECT_EQ(host.mode, HostSynchronised); // the values set before the dialog stay
    EXPECT_FALSE(bn::com::rpc::userControl());
}

TEST_F(ConnectTest, TheDocumentModeChoiceIsKeptInTheRegistryAndTheSettings)
{
    CParams params; // the settings' single-map flag follows the choice
    CParams* const previous = g_pParams;
    g_pParams = &params;
    EXPECT_FALSE(DocumentModeStartsSingle()); // no switch yet: several maps
    for (const bool single : {true, false, true}) {
        SCOPED_TRACE(single);
        StoreDocumentModeChoice(single);
        EXPECT_EQ(ReadRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap"), single ? u"TRUE" : u"FALSE");
        EXPECT_EQ(params.SyncOnlyOneMap, single ? 1 : 0);
        EXPECT_EQ(DocumentModeStartsSingle(), single);
    }
    // Only exactly "TRUE" starts the dialog on one map.
    bn::reg::Key settings;
    ASSERT_EQ(ERROR_SUCCESS, settings.create(HKEY_LOCAL_MACHINE, kBrennicSettingsKey));
    ASSERT_EQ(ERROR_SUCCESS, settings.setString(u"SyncOnlyOneMap", u"true"));
    EXPECT_FALSE(DocumentModeStartsSingle());

    // IDocumentData::SetOnlyOneRoot sets the same flag; nothing there clears it.
    params.SyncOnlyOneMap = 0;
    EXPECT_EQ(S_OK, app->SetOnlyOneRoot());
    EXPECT_EQ(params.SyncOnlyOneMap, 1);
    g_pParams = previous;
}

TEST_F(ConnectTest, WithoutAWindowOpenAndConnectFailCleanly)
{
    host.windowOk = false;
    LoadAdapters({{u"BNTest.A", "name=A"}});
    EXPECT_EQ(E_FAIL, Connect(99));
    EXPECT_EQ(fakeLog(), Log{"host.CreateMainWindow(automation) failed"});
    startFakeLog();
    EXPECT_EQ(E_FAIL, app->Open());
    EXPECT_FALSE(bn::com::rpc::userControl()); // the process still ends with its client
    EXPECT_EQ(app->GetMainWnd(), nullptr);
}

} // namespace
} // namespace bn::test
