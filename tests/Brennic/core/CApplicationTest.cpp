// The automation object itself: identity, IDocumentData with and without a window, Quit,
// Disconnect, ShowWindow, IsModified, add-in commands and panes, docking bars and its lifetime.
#include "ApplicationFixture.h"

#include "Brennic/core/ClipboardFormat.h"
#include "Brennic/core/LanguageTranslator.h"
#include "platform/com/ComVariant.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Module.h"

#include <fstream>
#include <functional>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace bn::test
{
namespace
{

using Log = std::vector<std::string>;

// The private destructor means instances exist only through createObject and die on their last
// Release.
class CTestStatus final : public bn::com::ObjectRoot<CTestStatus>, public bn::com::IDispatchImpl<IBNStatus>
{
    BN_INTERFACE_MAP(CTestStatus, IBNStatus)

  public:
    HRESULT OnUpdateCommand(BSTR*, VARIANT_BOOL*) override { return S_OK; }

  private:
    ~CTestStatus() = default;
};

class CTestCommand final : public bn::com::ObjectRoot<CTestCommand>, public bn::com::IDispatchImpl<IBNCommand>
{
    BN_INTERFACE_MAP(CTestCommand, IBNCommand)

  public:
    HRESULT OnCommand() override { return S_OK; }
    HRESULT OnUpdateCommand(VARIANT_BOOL*, VARIANT_BOOL*) override { return S_OK; }

  private:
    ~CTestCommand() = default;
};

// Returns the raw pointer a QueryInterface gives, releasing the added reference at once so
// comparisons leak nothing; the pointer stays usable only while the caller holds another
// reference, and nullptr means the interface is not supported.
IUnknown* Query(IUnknown* unk, const IID& iid)
{
    void* p = nullptr;
    if (FAILED(unk->QueryInterface(iid, &p))) return nullptr;
    static_cast<IUnknown*>(p)->Release();
    return static_cast<IUnknown*>(p);
}

TEST_F(ApplicationTest, IdentityAndDispatchAreTheDocumentDataInterface)
{
    IDocumentData* data = app;
    IBNApplication* automation = app;
    // IUnknown and IDispatch both resolve to the IDocumentData pointer, making it the object's COM
    // identity.
    EXPECT_EQ(Query(automation, IID_IUnknown), static_cast<IUnknown*>(data));
    EXPECT_EQ(Query(automation, IID_IDispatch), static_cast<IUnknown*>(data));
    EXPECT_EQ(Query(data, IID_IDocumentData), static_cast<IUnknown*>(data));
    EXPECT_EQ(Query(data, IID_IBNApplication), static_cast<IUnknown*>(automation));
    EXPECT_EQ(Query(data, IID_IExternalDocEvents), nullptr);

    // The embedded properties count on the object and answer for themselves.
    CComPtr<IDocumentProperties> properties;
    ASSERT_EQ(S_OK, app->get_Properties(&properties));
    // Asking the properties for IUnknown yields the application's identity, so they share its
    // reference count.
    EXPECT_EQ(Query(properties, IID_IUnknown), static_cast<IUnknown*>(data));
    EXPECT_EQ(Query(properties, IID_IDocumentProperties), static_cast<IUnknown*>(properties.p));
    // A null out-pointer is rejected with E_POINTER rather than dereferenced.
    EXPECT_EQ(E_POINTER, app->get_Properties(nullptr));
}

// Each IDocumentData member that needs the window, called without and with one.
TEST_F(ApplicationTest, WindowMembersAnswerUnexpectedWithoutAWindowAndForwardWithOne)
{
    // Each case holds the member's name for the trace, a call that invokes it, and the log it
    // should forward once a window is attached.
    struct Case {
        const char* member;
        std::function<HRESULT(IDocumentData*)> call;
        Log forwarded;
    };
    const Case cases[] = {
        {"get_TaskTree",
         [](IDocumentData* d) {
             CComPtr<ITaskTree> t;
             return d->get_TaskTree(&t);
         },
         {}},
        {"InvalidateSelectedTask",
         [](IDocumentData* d) { return d->InvalidateSelectedTask(); },
         {"tree.RefreshCurrentTaskPanes"}},
        {"DeleteContents", [](IDocumentData* d) { return d->DeleteContents(); }, {}},
        {"AddTreeColumn",
         [](IDocumentData* d) {
             ULONG c = 0;
             // Only 40 and 255 are passed; the expected log shows the null argument forwarded as 0
             // between them.
             return d->AddTreeColumn(CComBSTR(u"Alarm"), nullptr, 40, 255, &c);
         },
         {"tree.AddTreeColumn(Alarm, 40, 0, 255)"}},
        {"RemoveTreeColumn", [](IDocumentData* d) { return d->RemoveTreeColumn(77); }, {"tree.RemoveTreeColumn(77)"}},
        {"ShowTask", [](IDocumentData* d) { return d->ShowTask(12); }, {"tree.ShowTask(12)"}},
        {"FileOpen",
         [](IDocumentData* d) { return d->FileOpen(CComBSTR(u"/maps/a.bnp")); },
         {"files.OpenDocumentForCaller(/maps/a.bnp)"}},
        {"EnableRedraw",
         [](IDocumentData* d) { return d->EnableRedraw(); },
         {"tree.SetRedrawDisabled(0)", "tree.RefreshTree"}},
        {"DisableRedraw", [](IDocumentData* d) { return d->DisableRedraw(); }, {"tree.SetRedrawDisabled(1)"}},
        {"ReleaseUndo", [](IDocumentData* d) { return d->ReleaseUndo(); }, {}},
    };
    // Pass without a window: every member must answer E_UNEXPECTED and reach nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        startFakeLog();
        EXPECT_EQ(E_UNEXPECTED, c.call(app));
        EXPECT_EQ(fakeLog(), Log{});
    }
    AttachWindow();
    // The same calls after AttachWindow must succeed; get_TaskTree, DeleteContents and ReleaseUndo
    // forward nothing the log records.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        startFakeLog();
        EXPECT_EQ(S_OK, c.call(app));
        EXPECT_EQ(fakeLog(), c.forwarded);
    }
    // A map that was not opened is a failure the caller hears of, with the reason.
    host.frame.files.openAnswer = false;
    EXPECT_EQ(E_FAIL, app->FileOpen(CComBSTR(u"/maps/gone.bnp")));
    CComPtr<IErrorInfo> error;
    // GetErrorInfo(0, ...) takes the thread's current error object, which FileOpen set.
    ASSERT_EQ(S_OK, GetErrorInfo(0, &error));
    CComBSTR reason;
    error->GetDescription(&reason);
    EXPECT_EQ(reason.view(), u"the reason");
    CComPtr<ITaskTree> tree;
    ASSERT_EQ(S_OK, app->get_TaskTree(&tree));
    // The task tree handed out is the host tree's own object, not a wrapper.
    EXPECT_EQ(tree.p, static_cast<ITaskTree*>(host.tree.taskTree.p));
    EXPECT_EQ(E_POINTER, app->get_TaskTree(nullptr));
}

TEST_F(ApplicationTest, MembersThatNeedNoWindowWorkHeadless)
{
    // A null task is accepted here with S_OK.
    EXPECT_EQ(S_OK, app->ExpandTask(nullptr, VARIANT_TRUE));
    EXPECT_EQ(S_OK, app->SetOnlyOneRoot());
    EXPECT_EQ(S_OK, app->TranslateChildControls(4));
    EXPECT_EQ(S_OK, app->ShowProgress(3));
    EXPECT_EQ(S_OK, app->ProgressNextTask());
    EXPECT_EQ(S_OK, app->HideProgress());
    // The first ShowProgress creates the progress window before showing and starting it.
    EXPECT_EQ(fakeLog(), (Log{"dialogs.TranslateChildControls(4)", "progress.Create", "progress.Show",
                              "progress.Start(3)", "progress.Step", "progress.Hide"}));
    startFakeLog();
    // No Create entry this time: the window made by the first call is reused.
    app->ShowProgress(2); // the window exists now
    EXPECT_EQ(fakeLog(), (Log{"progress.Show", "progress.Start(2)"}));
    // A cancelled operation hears so at its next step.
    app->AllowProgressCancel(true);
    // last points at the most recently created progress window; marking it cancelled while cancel
    // is allowed makes the next step return E_ABORT.
    FakeProgressWindow::last->cancelled = true;
    EXPECT_EQ(E_ABORT, app->ProgressNextTask());
    app->AllowProgressCancel(false);

    // The topic clipboard format: one id per name, whatever its case, above the predefined formats.
    app->RegisterTaskClipboardFormat();
    // Windows gives registered formats ids from 0xC000 up, below which lie the predefined ones.
    EXPECT_GE(app->GetTaskClipboardFormat(), 0xC000u);
    // Registering the name in lower case returns the same id, so the match ignores case.
    EXPECT_EQ(app->GetTaskClipboardFormat(), RegisterClipboardFormat(u"bntaskclipboardformat"));
    EXPECT_NE(app->GetTaskClipboardFormat(), RegisterClipboardFormat(u"Other"));
}

TEST_F(ApplicationTest, TranslateStringGivesTheTranslationOrTheKey)
{
    const std::string file = makeTempDir("language") + "/Test.xml";
    std::ofstream(file)
        << R"(<Language><Item String="sYes" Translation="Yes!"/><Item String="sEmpty" Translation=""/></Language>)";
    LanguageTranslator translator;
    translator.LoadLanguageFile(file);
    // Covers a found key, a found key whose translation is empty (kept empty, not replaced by the
    // key) and a missing key, which comes back unchanged.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"sYes", u"Yes!"}, {u"sEmpty", u""}, {u"sMissing", u"sMissing"}};
    for (const auto& [key, text] : cases) {
        CComBSTR out;
        EXPECT_EQ(S_OK, app->TranslateString(CComBSTR(key), &out));
        EXPECT_EQ(out.view(), text);
    }
    // A null out-pointer is tolerated and still gives S_OK.
    EXPECT_EQ(S_OK, app->TranslateString(CComBSTR(u"sYes"), nullptr));
}

TEST_F(ApplicationTest, DeleteContentsEmptiesTheDocumentButKeepsMostProperties)
{
    AttachWindow();
    FakeTaskInfoDispatcher panes;
    // The hook routes the model's pane calls to panes, so the pane update DeleteContents makes is
    // recorded.
    ScopedModelHook<ITaskInfoDispatcher> panesHook(&panes);
    const LONG id = host.tree.AddTopic(u"topic");
    CComPtr<ITask> task;
    host.tree.taskTree->GetTask(id, &task);
    // Saving the change puts an entry on the undo list, so UndoCount of 0 later shows
    // DeleteContents also empties it.
    task->SaveChanges(ChangeTopic);
    IDocumentProperties& properties = app->GetDocProperties();
    properties.put_Name(CComBSTR(u"Map"));
    properties.put_Description(CComBSTR(u"About"));
    properties.put_Author(CComBSTR(u"Me"));

    EXPECT_EQ(S_OK, app->DeleteContents());
    LONG count = -1;
    host.tree.taskTree->get_CountTasks(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(host.tree.taskTree->UndoCount(), 0u);
    CComBSTR name, description, author;
    properties.get_Name(&name);
    properties.get_Description(&description);
    properties.get_Author(&author);
    // Name and description are cleared while the author survives.
    EXPECT_EQ(name.view(), u"");
    EXPECT_EQ(description.view(), u"");
    EXPECT_EQ(author.view(), u"Me");
    ASSERT_EQ(panes.shown.size(), 1u);
    // The single pane update shows no task, so the panes are emptied.
    EXPECT_EQ(panes.shown[0].first, nullptr);
}

TEST_F(ApplicationTest, IsModifiedAsksTheConnectedAdapterElseTheUndoListAndTheFlag)
{
    EXPECT_EQ(E_POINTER, app->IsModified(nullptr));
    // Preset to a value no branch writes, so the later check proves IsModified stored its answer.
    VARIANT_BOOL modified = 5;
    EXPECT_EQ(S_OK, app->IsModified(&modified));
    EXPECT_EQ(modified, VARIANT_FALSE);
    app->SetModifiedFlag(true);
    app->IsModified(&modified);
    EXPECT_EQ(modified, VARIANT_TRUE);
    app->SetModifiedFlag(false);

    AttachWindow();
    CComPtr<ITask> task;
    host.tree.taskTree->GetTask(host.tree.AddTopic(u"t"), &task);
    task->SaveChanges(ChangeTopic);
    // The modified flag is false again, yet an entry on the undo list alone makes the answer true.
    app->IsModified(&modified);
    EXPECT_EQ(modified, VARIANT_TRUE);

    // The adapter's answer passes through as it is, 1 included.
    LoadAdapters({{u"BNTest.A", "name=A;modified=1"}});
    app->SetConnectedAdapter(app->GetAdapters()[0]);
    app->IsModified(&modified);
    // 1 is not VARIANT_TRUE (-1): the adapter's value is returned without normalising.
    EXPECT_EQ(modified, 1);
}

TEST_F(ApplicationTest, QuitWithAWindowRunsTheExitCommandAndWithoutUnloadsAndEndsTheLoop)
{
    createDiscoveryKeys();
    registerFakePlugin(FakeKind::Adapter, u"BNTest.A", "name=A");
    registerFakePlugin(FakeKind::AddIn, u"BNTest.X", "name=X;sinks=0");
    app->LoadAdapters();
    app->LoadAddIns();

    AttachWindow();
    startFakeLog();
    EXPECT_EQ(S_OK, app->Quit());
    // With a window, Quit only asks the frame to exit; the plug-ins stay loaded.
    EXPECT_EQ(fakeLog(), Log{"frame.SendExitCommand"});

    app->SetMainWnd(nullptr);
    startFakeLog();
    EXPECT_EQ(S_OK, app->Quit());
    // Without a window, Quit unloads adapters then add-ins and posts a quit message with code 0.
    EXPECT_EQ(fakeLog(), (Log{"A.Disconnect", "A.~", "X.OnDisconnect", "X.~", "host.PostQuitMessage(0)"}));
}

TEST_F(ApplicationTest, DisconnectLeavesTheHostThenQuits)
{
    LoadAdapters({{u"BNTest.A", "name=A"}});
    // Connecting through the loaded adapter puts the application into the mode Disconnect must
    // leave.
    ASSERT_EQ(S_OK, app->Connect(nullptr, CComBSTR(u"MindManager.Application.5"), 0, bn::com::CComVariant()));
    startFakeLog();
    EXPECT_EQ(S_OK, app->Disconnect());
    // The edits still open go to the host first.
    EXPECT_EQ(fakeLog(), (Log{"tree.CommitEdits", "A.QI(IHostAppSupport)", "A.DisconnectFromHostApp",
                              "frame.SetStandAloneLayout(1)", "frame.SendExitCommand"}));
    EXPECT_EQ(app->GetConnectedAdapter(), nullptr);
    // The host window handle is reset to 0 along with the connected adapter.
    EXPECT_EQ(app->GetHostWindow(), 0);
    EXPECT_EQ(host.mode, HostSynchronised); // not set back

    // Stand-alone: only the layout, then the exit.
    startFakeLog();
    // A second Disconnect finds no connected adapter, so only the stand-alone steps run.
    EXPECT_EQ(S_OK, app->Disconnect());
    EXPECT_EQ(fakeLog(), (Log{"frame.SetStandAloneLayout(1)", "frame.SendExitCommand"}));
}

TEST_F(ApplicationTest, ShowWindowBringsAnExistingWindowToTheFront)
{
    // With no window ShowWindow still succeeds and does nothing.
    EXPECT_EQ(S_OK, app->ShowWindow());
    EXPECT_EQ(fakeLog(), Log{});
    AttachWindow();
    EXPECT_EQ(S_OK, app->ShowWindow());
    EXPECT_EQ(fakeLog(), Log{"frame.BringToFront"});
}

TEST_F(ApplicationTest, AWindowOpenedForAClientKeepsTheObjectAfterTheClientLetsGo)
{
    // Open creates the main window for the client and marks the session as under user control.
    ASSERT_EQ(S_OK, app->Open());
    EXPECT_TRUE(bn::com::rpc::userControl());
    EXPECT_EQ(app->GetMainWnd(), &host.frame);
    // The exit command of the window, reached from Quit, may drop the last reference meanwhile.
    CApplication* raw = app;
    // The hook lets the frame's exit command end the window as a real one would, through
    // OnMainWindowDestroyed.
    host.frame.onExit = [raw] { raw->OnMainWindowDestroyed(); };

    const LONG objects = bn::com::Module::lockCount();
    app = nullptr; // the client's reference
    // The lock count is unchanged after the client's release, so the open window still keeps the
    // object alive.
    EXPECT_EQ(bn::com::Module::lockCount(), objects);
    EXPECT_EQ(S_OK, raw->Quit());
    EXPECT_EQ(bn::com::Module::lockCount(), objects - 2); // the object and its docking-bar service
}

TEST_F(ApplicationTest, AddInCommandsAndPanesTakeConsecutiveIdsAndGoWhereTheirPlaceSays)
{
    CComPtr<CTestStatus> status;
    ASSERT_EQ(S_OK, bn::com::createObject(&status));
    EXPECT_EQ(E_UNEXPECTED, app->AddStatusPane(status, 10));
    // A null pane gives E_POINTER even with no window, so the pointer is checked before the
    // window.
    EXPECT_EQ(E_POINTER, app->AddStatusPane(nullptr, 10));

    AttachWindow();
    createDiscoveryKeys();
    // The global counter is read before loading, since every id below is an offset from it.
    const UINT first = g_nNextAddInCommandId;
    for (int place : {gpTaskMenu, gpActionMenu, gpToolBar, gpFileMenu})
        registerFakePlugin(FakeKind::AddIn, u"BNTest.P" + std::u16string(1, char16_t(u'0' + place)),
                           "name=P" + std::to_string(place) + ";sinks=0;command=" + std::to_string(place));
    ASSERT_EQ(S_OK, app->LoadAddIns());
    const auto id = [first](UINT k) { return std::to_string(first + k); };
    // The task-menu command takes id first but never reaches the frame; it goes to the task-menu
    // list, and the others reach the frame in load order as ids first+1 to first+3.
    EXPECT_EQ(fakeLog({"frame."}),
              (Log{"frame.AddCommandMenuItem(" + id(1) + ")", "frame.AddCommandButton(" + id(2) + ")",
                   "frame.AddCommandMenuItem(" + id(3) + ")"}));
    ASSERT_EQ(app->GetCommands().size(), 4u);
    ASSERT_EQ(app->GetTaskMenuCommands().size(), 1u);
    EXPECT_EQ(app->GetTaskMenuCommands()[0].id, first);
    EXPECT_EQ(app->GetCommands()[2].name.view(), u"P4");
    EXPECT_EQ(app->GetCommands()[2].tooltip.view(), u"P4 tooltip");
    EXPECT_EQ(app->GetCommands()[2].place, gpToolBar);

    // A command with an image gets it first; a pane takes the next id.
    CComPtr<IBNCommand> command = app->GetCommands()[0].command;
    startFakeLog();
    // The image is added under the same id before the menu item, so the command uses one id,
    // first+4, and the pane gets first+5.
    EXPECT_EQ(S_OK, app->AddCommand(command, CComBSTR(u"c"), gpHelpMenu, 3, 130, nullptr));
    EXPECT_EQ(S_OK, app->AddStatusPane(status, 60));
    EXPECT_EQ(fakeLog({"frame."}),
              (Log{"frame.AddCommandImage(" + id(4) + ")", "frame.AddCommandMenuItem(" + id(4) + ")",
                   "frame.AddStatusPane(" + id(5) + ", 60)"}));
    EXPECT_EQ(E_POINTER, app->AddCommand(nullptr, CComBSTR(u"c"), gpHelpMenu, 0, 0, nullptr));
    // first+6 means four loaded commands, the added command and the pane used one id each, and the
    // null command used none.
    EXPECT_EQ(g_nNextAddInCommandId, first + 6);
}

TEST_F(ApplicationTest, IdsPast5900AreRefusedInsteadOfMakingCommandsNothingRoutes)
{
    AttachWindow();
    CComPtr<CTestStatus> status;
    ASSERT_EQ(S_OK, bn::com::createObject(&status));
    CComPtr<CTestCommand> command;
    ASSERT_EQ(S_OK, bn::com::createObject(&command));
    CComPtr<IResizableBar> bars;
    ASSERT_EQ(S_OK, app->GetResizableBar(&bars));
    const UINT saved = g_nNextAddInCommandId;
    // Sets the counter just below the ceiling so the next id handed out is the last one routed.
    g_nNextAddInCommandId = 5900;
    EXPECT_EQ(S_OK, app->AddStatusPane(status, 10)); // the last id that is routed
    startFakeLog();
    EXPECT_EQ(E_FAIL, app->AddStatusPane(status, 10));
    EXPECT_EQ(E_FAIL, app->AddCommand(command, CComBSTR(u"c"), gpHelpMenu, 0, 0, nullptr));
    LONG hWnd = 0;
    UINT id = 0;
    EXPECT_EQ(E_FAIL, bars->CreateBar(u"Bar", 0, 0, &hWnd, &id));
    EXPECT_EQ(fakeLog({"frame."}), Log{}); // nothing reached the window
    EXPECT_EQ(app->GetStatusPanes().size(), 1u);
    EXPECT_TRUE(app->GetCommands().empty());
    // The refused requests did not advance the counter, which stays one past the accepted pane's
    // id.
    EXPECT_EQ(g_nNextAddInCommandId, 5901u);
    // The counter is global, so it is restored for the tests that follow.
    g_nNextAddInCommandId = saved;
}

TEST_F(ApplicationTest, DockingBarsNeedTheFrameAndAreDestroyedOnce)
{
    CComPtr<IResizableBar> bars;
    ASSERT_EQ(S_OK, app->GetResizableBar(&bars));
    LONG hWnd = 0;
    UINT id = 0;
    // With no frame, CreateBar gives S_FALSE instead of failing.
    EXPECT_EQ(S_FALSE, bars->CreateBar(u"Bar", 0, 0, &hWnd, &id));

    AttachWindow();
    const UINT next = g_nNextAddInCommandId;
    EXPECT_EQ(S_OK, bars->CreateBar(u"Bar", 0, 0, &hWnd, &id));
    EXPECT_EQ(id, next);
    // 900 is whatever window the test frame hands back for a new bar.
    EXPECT_EQ(hWnd, 900);
    host.frame.barWindow = 0; // the frame cannot make the next one: the id is used up all the same
    EXPECT_EQ(S_FALSE, bars->CreateBar(u"Other", 0, 0, &hWnd, &id));
    // The failed creation still used up the next id.
    EXPECT_EQ(id, next + 1);

    startFakeLog();
    EXPECT_EQ(S_OK, bars->DestroyBar(next));
    EXPECT_EQ(S_OK, bars->DestroyBar(next));
    EXPECT_EQ(S_OK, bars->DestroyBar(next + 1));
    // Only the first DestroyBar reaches the frame; destroying it again, or destroying the bar that
    // was never made, still returns S_OK without reaching it.
    EXPECT_EQ(fakeLog(), Log{"frame.DestroyBar(" + std::to_string(next) + ")"});
}

} // namespace
} // namespace bn::test
