// Finding, loading and unloading adapters and add-ins, against the fake plug-ins.
#include "ApplicationFixture.h"

namespace bn::test
{
namespace
{

using Log = std::vector<std::string>;

class Plugins : public ApplicationTest
{
};

// The keys are registered as b, A, C, so the expected A, b, C order proves a case-insensitive
// sort; a plain code-unit sort would put C before b.
TEST_F(Plugins, LoadInTheRegistrysCaseInsensitiveKeyOrderAndConnectWithTheHost)
{
    createDiscoveryKeys();
    registerFakePlugin(FakeKind::Adapter, u"BNTest.b", "name=b");
    registerFakePlugin(FakeKind::Adapter, u"BNTest.A", "name=A");
    registerFakePlugin(FakeKind::Adapter, u"BNTest.C", "name=C");
    registerFakePlugin(FakeKind::AddIn, u"BNTest.y", "name=y;sinks=0");
    registerFakePlugin(FakeKind::AddIn, u"BNTest.X", "name=X;sinks=0");
    EXPECT_EQ(S_OK, app->LoadAdapters());
    EXPECT_EQ(S_OK, app->LoadAddIns());
    EXPECT_EQ(fakeLog(), (Log{"A.Connect", "b.Connect", "C.Connect", "X.OnConnect", "y.OnConnect"}));
    EXPECT_EQ(app->GetAdapters().size(), 3u);
    EXPECT_EQ(app->GetAddIns().size(), 2u);
}

TEST_F(Plugins, AMissingKeyIsReportedOnceAndLoadsNothing)
{
    // No discovery keys were created, so each loader fails to open its key, returns E_FAIL and
    // shows one error dialog; the two calls give the two identical entries.
    EXPECT_EQ(E_FAIL, app->LoadAdapters());
    EXPECT_EQ(E_FAIL, app->LoadAddIns());
    EXPECT_EQ(fakeLog(), (Log{"dialogs.Error(Failed to open reg key, Brennic_C)",
                              "dialogs.Error(Failed to open reg key, Brennic_C)"}));
    EXPECT_TRUE(app->GetAdapters().empty());
    EXPECT_TRUE(app->GetAddIns().empty());
}

TEST_F(Plugins, APluginThatCannotLoadIsReportedAndTheOthersStillLoad)
{
    createDiscoveryKeys();
    registerFakePlugin(FakeKind::Adapter, u"BNTest.A", "name=A");
    // 0x80004005 is E_FAIL, so B's Connect fails and B is reported and released while A and C
    // stay.
    registerFakePlugin(FakeKind::Adapter, u"BNTest.B", "name=B;connect=0x80004005");
    registerFakePlugin(FakeKind::Adapter, u"BNTest.C", "name=C");
    bn::reg::Key unknown; // listed, but no such class
    // Bz sorts between B and C, which is why its error sits between B's release and C.Connect in
    // the log below.
    ASSERT_EQ(ERROR_SUCCESS, unknown.create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN\\Brennic\\Adapters\\BNTest.Bz"));
    registerFakePlugin(FakeKind::AddIn, u"BNTest.X", "name=X;connect=0x80004005");
    registerFakePlugin(FakeKind::AddIn, u"BNTest.Y", "name=Y;sinks=0");

    EXPECT_EQ(S_OK, app->LoadAdapters());
    EXPECT_EQ(S_OK, app->LoadAddIns());
    // B's error comes before its destruction, while Bz has no Connect or destructor entry because
    // no object was ever made for it.
    EXPECT_EQ(fakeLog(), (Log{"A.Connect", "B.Connect", "dialogs.Error(Failed to load adapter, Brennic_C)", "B.~",
                              "dialogs.Error(Failed to load adapter, Brennic_C)", "C.Connect", "X.OnConnect",
                              "dialogs.Error(Failed to load addin, Brennic_C)", "X.~", "Y.OnConnect"}));
    EXPECT_EQ(app->GetAdapters().size(), 2u);
    EXPECT_EQ(app->GetAddIns().size(), 1u);

    // Only what was kept is disconnected: adapters first, each kind in load order.
    startFakeLog();
    app->UnloadAll();
    // All adapters disconnect before any is released; the add-ins follow, X having never been
    // kept.
    EXPECT_EQ(fakeLog(), (Log{"A.Disconnect", "C.Disconnect", "A.~", "C.~", "Y.OnDisconnect", "Y.~"}));
    EXPECT_TRUE(app->GetAdapters().empty());
    EXPECT_TRUE(app->GetAddIns().empty());
}

TEST_F(Plugins, TheDestructorReleasesPluginsWithoutDisconnectingThem)
{
    createDiscoveryKeys();
    registerFakePlugin(FakeKind::Adapter, u"BNTest.A", "name=A");
    registerFakePlugin(FakeKind::AddIn, u"BNTest.X", "name=X;sinks=0");
    app->LoadAdapters();
    app->LoadAddIns();
    startFakeLog();
    // Dropping the fixture's reference destroys the application; the log holds only destructor
    // entries, with no Disconnect or OnDisconnect.
    app = nullptr;
    EXPECT_EQ(fakeLog(), (Log{"A.~", "X.~"}));
}

} // namespace
} // namespace bn::test
