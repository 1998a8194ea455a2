// The exit command's order, with the window faked: what is closed, saved and unloaded, and when
// it stops.
#include "Brennic/app/CBrennic_CApp.h"
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/CommandLine.h"
#include "Brennic/core/ApplicationFixture.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/IApplicationDialogs.h"
#include "Brennic/core/LanguageTranslator.h"
#include "common/RegistrySwitch.h"
#include "WindowFixture.h"
#include "platform/win/Folders.h"

#include <QApplication>
#include <QDialog>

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
        // The settings file is removed so that each test can tell whether the exit wrote it: the
        // stand-alone exit leaves it on disk, a cancelled one does not.
        std::filesystem::remove(CParams::FilePath());
        // The settings and the translator are made here because the exit is expected to delete
        // them and reset their pointers.
        g_pParams = new CParams();
        new LanguageTranslator(); // becomes g_pTranslator
        AttachWindow();
        // One fake adapter is loaded; its disconnect and destruction are the last entries an exit
        // should log.
        LoadAdapters({{u"BNTest.A", "name=A"}});
        theApp.m_pApplication = app;
        theApp.m_pOwnApplication = app;
        // The log starts after setup, so loading the adapter is not in it and each test sees only
        // what the exit does.
        startFakeLog();
    }
    void TearDown() override
    {
        // Cleared before the base teardown, because a cancelled exit leaves it pointing at the
        // fixture's application.
        theApp.m_pOwnApplication = nullptr;
        // After a finished exit these pointers are already null, and deleting a null pointer does
        // nothing, so this teardown serves both outcomes.
        delete g_pParams;
        g_pParams = nullptr;
        delete g_pTranslator;
        ApplicationTest::TearDown();
    }

    CBrennic_CApp theApp;
};

TEST_F(AppExit, StandAloneAsksToSaveThenKeepsSettingsAndLayoutAndUnloads)
{
    // The exit posts a quit that RunPostedQuit runs, so a Qt application must exist; the cancel
    // test posts none and does not make one.
    qtApp();
    theApp.OnAppExit();
    EXPECT_EQ(RunPostedQuit(), 0);
    // The order is prompt, layout, disconnect, destructor; a prompt answered "go on" does not stop
    // the sequence.
    EXPECT_EQ(fakeLog(), (Log{"files.PromptSaveChanges -> go on", "frame.SaveLayout", "A.Disconnect", "A.~"}));
    EXPECT_TRUE(std::filesystem::exists(CParams::FilePath()));
    EXPECT_EQ(g_pParams, nullptr);
    EXPECT_EQ(g_pTranslator, nullptr);
    EXPECT_EQ(theApp.m_pOwnApplication, nullptr);
}

TEST_F(AppExit, CancellingTheSavePromptKeepsTheProgramRunningUntouched)
{
    // The fake prompt now answers cancel, so the exit stops after it: no settings file, settings
    // kept, adapter still loaded.
    host.frame.files.saveAnswer = false;
    theApp.OnAppExit();
    EXPECT_EQ(fakeLog(), Log{"files.PromptSaveChanges -> cancel"});
    EXPECT_FALSE(std::filesystem::exists(CParams::FilePath()));
    EXPECT_NE(g_pParams, nullptr);
    EXPECT_EQ(app->GetAdapters().size(), 1u);
}

TEST_F(AppExit, SynchronisedClosesTheHostsMapInsteadOfAsking)
{
    // In synchronised mode with a connected adapter and a named document, the exit closes the
    // host's map through the adapter instead of prompting.
    theApp.HostConnectionMode = HostSynchronised;
    app->SetConnectedAdapter(app->GetAdapters()[0]);
    app->SetDocName(u"Plan");
    host.tree.AddTopic(u"topic");
    qtApp();
    theApp.OnAppExit();
    EXPECT_EQ(RunPostedQuit(), 0);
    // A caption still being typed goes to the host before its map closes.
    EXPECT_EQ(fakeLog(), (Log{"tree.CommitEdits", "A.FileClose", "frame.SaveLayout", "A.Disconnect", "A.~"}));
    // The host's tree is empty, the adapter is no longer connected and the document name is back
    // to "Default": the map was closed.
    LONG count = -1;
    host.tree.taskTree->get_CountTasks(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(app->GetConnectedAdapter(), nullptr);
    EXPECT_EQ(app->GetDocName(), u"Default");
}

// The exit sequence with the real window: the plug-ins are told, the window goes while the settings
// and the translator still exist, and only then are they deleted.
class WindowExit : public WindowTest
{
  protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The start screen is switched off so that no dialog opens while the window is created.
        ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"DontShowStartScreen", true));
        createDiscoveryKeys();
        // A fake add-in is registered through the discovery keys; its OnDisconnect entry is what
        // the tests expect to see before the window goes.
        registerFakePlugin(FakeKind::AddIn, u"BNTest.X", "name=X;sinks=1;command=1");
        std::filesystem::remove(CParams::FilePath());
        // The mode text is what puts "(Stand-alone)" into the window title checked below.
        theApp.SetModeText(g_pTranslator->TranslateString(u"sStandAlone"));
    }
    // Logs, at the moment the window is destroyed, whether the settings and the translator still
    // exist; each test then filters the log for that entry and the add-in's disconnect.
    void WatchWindow()
    {
        ASSERT_NE(theApp.GetMainFrame(), nullptr);
        QObject::connect(theApp.GetMainFrame(), &QObject::destroyed, [] {
            logCall(std::string("window destroyed; settings ") + (g_pParams ? "alive" : "gone") + ", translator " +
                    (g_pTranslator ? "alive" : "gone"));
        });
    }
    CBrennic_CApp theApp; // made before the translator, as in the program
};

TEST_F(WindowExit, DesktopWindowGoesAfterThePlugInsAndBeforeTheSettings)
{
    ASSERT_EQ(S_OK, theApp.CreateMainWindow(nullptr, false));
    WatchWindow();
    CApplication* app = theApp.m_pApplication;
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->GetMainWnd(), static_cast<IMainFrame*>(theApp.GetMainFrame()));
    EXPECT_EQ(theApp.GetMainFrame()->windowTitle(), QStringLiteral("Brennic Pro (Stand-alone)  - Default"));
    theApp.OnAppExit();
    EXPECT_EQ(RunPostedQuit(), 0);
    EXPECT_EQ(fakeLog({"X.OnDisconnect", "window"}),
              (Log{"X.OnDisconnect", "window destroyed; settings alive, translator alive"}));
    EXPECT_EQ(theApp.GetMainFrame(), nullptr);
    EXPECT_EQ(theApp.m_pOwnApplication, nullptr);
    EXPECT_EQ(g_pParams, nullptr);
    EXPECT_EQ(g_pTranslator, nullptr);
    EXPECT_TRUE(std::filesystem::exists(CParams::FilePath()));
}

// Closing the window (its close button) is the exit command, run once the close event is handled.
TEST_F(WindowExit, ClosingTheWindowEndsTheProgram)
{
    ASSERT_EQ(S_OK, theApp.CreateMainWindow(nullptr, false));
    WatchWindow();
    // The close event is refused, so close() returns false and the window still exists; the exit
    // runs later, from the event loop RunPostedQuit drives.
    EXPECT_FALSE(theApp.GetMainFrame()->close());
    EXPECT_NE(theApp.GetMainFrame(), nullptr);
    EXPECT_EQ(RunPostedQuit(), 0);
    EXPECT_EQ(fakeLog({"X.OnDisconnect", "window"}),
              (Log{"X.OnDisconnect", "window destroyed; settings alive, translator alive"}));
    EXPECT_EQ(theApp.GetMainFrame(), nullptr);
    EXPECT_EQ(g_pParams, nullptr);
}

TEST_F(WindowExit, AWindowOpenedForAClientUnloadsThePlugInsToo)
{
    bn::com::CComPtr<CApplication> app;
    ASSERT_EQ(S_OK, bn::com::createObject(&app));
    // With theApp installed as the application host, Open on a client-made application creates the
    // window through theApp.
    ScopedModelHook<IApplicationHost> host(&theApp); // as the program installs it
    ASSERT_EQ(S_OK, app->Open());
    WatchWindow();
    // theApp owns no application here, since the client made it; Quit must still unload the add-in
    // and remove the window.
    EXPECT_EQ(theApp.m_pOwnApplication, nullptr);
    EXPECT_EQ(S_OK, app->Quit());
    EXPECT_EQ(RunPostedQuit(), 0);
    EXPECT_EQ(fakeLog({"X.OnDisconnect", "window"}),
              (Log{"X.OnDisconnect", "window destroyed; settings alive, translator alive"}));
    EXPECT_EQ(app->GetMainWnd(), nullptr);
    EXPECT_EQ(g_pParams, nullptr);
}

// A desktop start with a document on its command line opens it through the file commands once
// the window is up; "QStart" opens the quick-start map beside the program.
TEST_F(WindowExit, TheCommandLinesDocumentOpensThroughTheFileCommands)
{
    ASSERT_EQ(S_OK, theApp.CreateMainWindow(nullptr, false));
    // Fake file commands replace the view's own, so each open is logged as
    // "files.OpenDocument(path)" instead of being performed.
    FakeFileCommands files;
    ViewCommandObjects objects;
    objects.files = &files;
    theApp.GetMainFrame()->GetView()->SetCommandObjects(objects);
    // The program name goes first, as in main's argv; the log is restarted for each call so each
    // result holds only that call's opens.
    const auto open = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "Brennic");
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        startFakeLog();
        theApp.OpenCommandLineDocument(CommandLine::Parse(int(argv.size()), argv.data()));
        return fakeLog();
    };
    EXPECT_EQ(open({"/maps/my plan.bnp"}), Log{"files.OpenDocument(/maps/my plan.bnp)"});
    EXPECT_EQ(open({"QStart"}),
              Log{"files.OpenDocument(" + (bn::win::programFolder() / "BNP QuickStart.bnp").string() + ")"});
    // Neither an empty command line nor "-Embedding" opens a document.
    EXPECT_EQ(open({}), Log{});
    EXPECT_EQ(open({"-Embedding"}), Log{});
    // The view's command objects are reset before the exit, so the view keeps no pointer to the
    // local fake.
    theApp.GetMainFrame()->GetView()->SetCommandObjects({});
    theApp.OnAppExit();
    EXPECT_EQ(RunPostedQuit(), 0);
}

TEST_F(WindowExit, TheAboutCommandAndTheAutomationObjectGetTheWindowsDialogs)
{
    ASSERT_EQ(S_OK, theApp.CreateMainWindow(nullptr, false));
    WatchWindow();
    QString title;
    // A zero-delay timer fires inside the About dialog's modal loop; it reads the title and
    // rejects the dialog so that execute can return.
    QTimer::singleShot(0, [&title] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        dialog->reject();
    });
    EXPECT_TRUE(theApp.GetMainFrame()->Router().execute(cmd::About));
    EXPECT_EQ(title, QStringLiteral("About Brennic Pro"));

    // The dialogs hook must give the program's own progress window, found below among the
    // top-level widgets by its object name.
    std::unique_ptr<IProgressWindow> progress = ModelHook<IApplicationDialogs>::Get().CreateProgressWindow();
    ASSERT_NE(progress, nullptr);
    progress->Create();
    EXPECT_TRUE(progress->HasWindow());
    bool found = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        found = found || top->objectName() == QLatin1String("BNProgressWindow");
    EXPECT_TRUE(found) << "the progress window of the program, not the windowless stand-in";
    progress.reset();

    theApp.OnAppExit();
    EXPECT_EQ(RunPostedQuit(), 0);
}

} // namespace
} // namespace bn::test
