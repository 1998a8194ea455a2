// The exit command's order, with the window faked: what is closed, saved and unloaded, and when
// it stops.
#include "Brennic/app/CBrennic_CApp.h"
#include "Brennic/core/ApplicationFixture.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"

#include <filesystem>

namespace bn::test
{
namespace
{

using Log = std::vector<std::string>;

class AppExit : public ApplicationTest
{
  protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        std::filesystem::remove(CParams::FilePath());
        g_pParams = new CParams();
        new LanguageTranslator(); // becomes g_pTranslator
        AttachWindow();
        LoadAdapters({{u"BNTest.A", "name=A"}});
        theApp.m_pApplication = app;
        theApp.m_pOwnApplication = app;
        startFakeLog();
    }
    void TearDown() override
    {
        theApp.m_pOwnApplication = nullptr;
        delete g_pParams;
        g_pParams = nullptr;
        delete g_pTranslator;
        ApplicationTest::TearDown();
    }

    CBrennic_CApp theApp;
};

TEST_F(AppExit, StandAloneAsksToSaveThenKeepsSettingsAndLayoutAndUnloads)
{
    theApp.OnAppExit();
    EXPECT_EQ(fakeLog(), (Log{"files.PromptSaveChanges -> go on", "frame.SaveLayout", "A.Disconnect", "A.~"}));
    EXPECT_TRUE(std::filesystem::exists(CParams::FilePath()));
    EXPECT_EQ(g_pParams, nullptr);
    EXPECT_EQ(g_pTranslator, nullptr);
    EXPECT_EQ(theApp.m_pOwnApplication, nullptr);
}

TEST_F(AppExit, CancellingTheSavePromptKeepsTheProgramRunningUntouched)
{
    host.frame.files.saveAnswer = false;
    theApp.OnAppExit();
    EXPECT_EQ(fakeLog(), Log{"files.PromptSaveChanges -> cancel"});
    EXPECT_FALSE(std::filesystem::exists(CParams::FilePath()));
    EXPECT_NE(g_pParams, nullptr);
    EXPECT_EQ(app->GetAdapters().size(), 1u);
}

TEST_F(AppExit, SynchronisedClosesTheHostsMapInsteadOfAsking)
{
    theApp.HostConnectionMode = HostSynchronised;
    app->SetConnectedAdapter(app->GetAdapters()[0]);
    app->SetDocName(u"Plan");
    host.tree.AddTopic(u"topic");
    theApp.OnAppExit();
    EXPECT_EQ(fakeLog(), (Log{"A.FileClose", "frame.SaveLayout", "A.Disconnect", "A.~"}));
    LONG count = -1;
    host.tree.taskTree->get_CountTasks(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(app->GetConnectedAdapter(), nullptr);
    EXPECT_EQ(app->GetDocName(), u"Default");
}

} // namespace
} // namespace bn::test
