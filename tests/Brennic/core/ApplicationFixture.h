// A CApplication with fakes of everything it reaches outside the model: the application object,
// the main frame, the topic tree control, the file commands and the dialogs. The fakes write their
// calls into the same log as the fake plug-ins (support/FakePlugins.h), so a test reads one ordered
// log: "host.", "frame.", "tree.", "files.", "dialogs." and "progress." lines beside the plug-ins'.
// Every test gets an empty registry of its own.
#pragma once
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/IApplicationHost.h"
#include "Brennic/core/IFileCommands.h"
#include "Brennic/core/IMainFrame.h"
#include "Brennic/core/ITreeControl.h"
#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/rpc/LocalServer.h"
#include "support/FakePlugins.h"
#include "support/FakeTaskEvents.h"
#include "support/TempRegistry.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bn::test
{

inline std::string Utf8(std::u16string_view text)
{
    // Turns UTF-16 captions, paths and messages into UTF-8, so that they fit into the log lines,
    // which are plain std::string.
    return bn::com::utf16ToUtf8(text);
}

class FakeProgressWindow final : public IProgressWindow
{
  public:
    // Each new window becomes `last`, and its destructor sets `last` to null. A test can then
    // reach the window that CreateProgressWindow handed away inside a unique_ptr, for example to
    // set `cancelled`.
    FakeProgressWindow() { last = this; }
    ~FakeProgressWindow() override { last = nullptr; }
    static inline FakeProgressWindow* last = nullptr;
    // Answers false until Create has run, and true from then on; no call resets it.
    bool HasWindow() const override { return created; }
    void Create() override
    {
        created = true;
        logCall("progress.Create");
    }
    void Show() override { logCall("progress.Show"); }
    void Hide() override { logCall("progress.Hide"); }
    void Start(LONG count) override { logCall("progress.Start(" + std::to_string(count) + ")"); }
    void Step() override { logCall("progress.Step"); }
    // The two answers log different words, so a log comparison can tell which one the caller asked
    // for.
    void AllowCancel(bool allowed) override { logCall(allowed ? "progress.AllowCancel" : "progress.NoCancel"); }
    bool Cancelled() const override { return cancelled; }
    bool created = false;
    bool cancelled = false;
};

class FakeDialogs final : public IApplicationDialogs
{
  public:
    // Every call makes a new window owned by the caller; that window becomes
    // FakeProgressWindow::last until it is destroyed.
    std::unique_ptr<IProgressWindow> CreateProgressWindow() override { return std::make_unique<FakeProgressWindow>(); }
    bool RunDocumentStyleDialog() override
    {
        // With documentStyleOk false, this logs "dialogs.DocumentStyle -> Cancel" and answers
        // false.
        logCall(std::string("dialogs.DocumentStyle -> ") + (documentStyleOk ? "OK" : "Cancel"));
        return documentStyleOk;
    }
    void ShowErrorMessage(std::u16string_view text, std::u16string_view caption) override
    {
        logCall("dialogs.Error(" + Utf8(text) + ", " + Utf8(caption) + ")");
    }
    void TranslateChildControls(LONG hWnd) override
    {
        logCall("dialogs.TranslateChildControls(" + std::to_string(hWnd) + ")");
    }
    bool documentStyleOk = true;
};

class FakeFileCommands final : public IFileCommands
{
  public:
    bool OpenDocument(std::u16string_view path) override
    {
        logCall("files.OpenDocument(" + Utf8(path) + ")");
        return openAnswer;
    }
    // On failure it sets error info, with CApplication as the source and "the reason" as the text,
    // before answering E_FAIL. A caller of the application can then read the reason through the
    // usual error-info route.
    HRESULT OpenDocumentForCaller(std::u16string_view path) override
    {
        logCall("files.OpenDocumentForCaller(" + Utf8(path) + ")");
        if (openAnswer) return S_OK;
        bn::com::setErrorInfo(u"CApplication", u"the reason");
        return E_FAIL;
    }
    bool PromptSaveChanges() override
    {
        logCall(std::string("files.PromptSaveChanges -> ") + (saveAnswer ? "go on" : "cancel"));
        return saveAnswer;
    }
    bool saveAnswer = true;
    bool openAnswer = true;
};

class FakeTreeControl final : public ITreeControl
{
  public:
    // Each fake tree control owns its own empty task tree. If creating it fails, the test is
    // marked failed, but construction still goes on.
    FakeTreeControl() { EXPECT_EQ(S_OK, bn::com::createObject(&taskTree)); }
    CTaskTree* GetTaskTree() override { return taskTree; }
    void RefreshCurrentTaskPanes() override { logCall("tree.RefreshCurrentTaskPanes"); }
    void AddTreeColumn(std::u16string_view caption, LONG width, bool isTree, COLORREF colour, IBNDrawColumnHandler*,
                       DWORD* cookie) override
    {
        // The flag and the colour are logged as numbers. For example, ("Cost", 80, false, 255)
        // logs "tree.AddTreeColumn(Cost, 80, 0, 255)". The draw handler is ignored.
        logCall("tree.AddTreeColumn(" + Utf8(caption) + ", " + std::to_string(width) + ", " + std::to_string(isTree) +
                ", " + std::to_string(colour) + ")");
        // Every column gets cookie 77 when a cookie pointer is given, so a later
        // "tree.RemoveTreeColumn(77)" line pairs with it.
        if (cookie) *cookie = 77;
    }
    void RemoveTreeColumn(DWORD cookie) override { logCall("tree.RemoveTreeColumn(" + std::to_string(cookie) + ")"); }
    void ShowTask(LONG id) override { logCall("tree.ShowTask(" + std::to_string(id) + ")"); }
    void SetRedrawDisabled(bool disabled) override
    {
        logCall("tree.SetRedrawDisabled(" + std::to_string(disabled) + ")");
    }
    void RefreshTree() override { logCall("tree.RefreshTree"); }
    void SetMMAttachmentMode(bool on) override { logCall("tree.SetMMAttachmentMode(" + std::to_string(on) + ")"); }
    void SetMMAttachmentEvents(IMMAttachmentEvents* events) override
    {
        // The sink is held in a CComPtr, so the fake keeps a reference until a later call replaces
        // it.
        attachmentEvents = events;
        logCall(std::string("tree.SetMMAttachmentEvents(") + (events ? "sink" : "null") + ")");
    }
    // Answers whatever the test put in currentTask; only ClearCurrentTask sets it back to null.
    CTask* GetCurrentTask() override { return currentTask; }
    void ClearCurrentTask() override
    {
        logCall("tree.ClearCurrentTask");
        currentTask = nullptr;
    }
    // These two answers come from fields the test sets; asking them writes nothing to the log.
    bool IsRedrawDisabled() override { return redrawDisabled; }
    bool IsEditorOpen() override { return editorOpen; }
    // Only the flag is logged, as 0 or 1; the task itself does not show in the log.
    void SelectTask(CTask*, bool flag) override { logCall("tree.SelectTask(" + std::to_string(flag) + ")"); }
    void PositionEditors() override { logCall("tree.PositionEditors"); }
    void MeasureTabletCaption(CTask*) override { logCall("tree.MeasureTabletCaption"); }
    void ReloadTabletCaption(CTask*) override { logCall("tree.ReloadTabletCaption"); }
    void Invalidate() override { logCall("tree.Invalidate"); }
    void CommitEdits() override { logCall("tree.CommitEdits"); }

    // Adds a topic at the end of the root list.
    LONG AddTopic(const char16_t* name)
    {
        bn::com::CComPtr<ITask> task;
        EXPECT_EQ(S_OK, taskTree->AddTask(0, -1, bn::com::CComBSTR(name), &task));
        // Starts at -1, and get_ID's result is not checked, so -1 comes back if get_ID leaves it
        // unset.
        LONG id = -1;
        task->get_ID(&id);
        return id;
    }

    bn::com::CComPtr<CTaskTree> taskTree;
    bn::com::CComPtr<IMMAttachmentEvents> attachmentEvents;
    CTask* currentTask = nullptr;
    bool redrawDisabled = false;
    bool editorOpen = false;
};

class FakeFrame final : public IMainFrame
{
  public:
    void SetStandAloneLayout(bool standAlone) override
    {
        logCall("frame.SetStandAloneLayout(" + std::to_string(standAlone) + ")");
    }
    void AddCommandImage(const AddInCommand& c) override
    {
        logCall("frame.AddCommandImage(" + std::to_string(c.id) + ")");
    }
    void AddCommandButton(const AddInCommand& c) override
    {
        logCall("frame.AddCommandButton(" + std::to_string(c.id) + ")");
    }
    void AddCommandMenuItem(const AddInCommand& c) override
    {
        logCall("frame.AddCommandMenuItem(" + std::to_string(c.id) + ")");
    }
    void AddStatusPane(const AddInStatusPane& p) override
    {
        logCall("frame.AddStatusPane(" + std::to_string(p.id) + ", " + std::to_string(p.width) + ")");
    }
    // Logs first, then runs onExit if a test set one, so the log line comes before anything the
    // hook does.
    void SendExitCommand() override
    {
        logCall("frame.SendExitCommand");
        if (onExit) onExit();
    }
    void BringToFront() override { logCall("frame.BringToFront"); }
    LONG CreateBar(std::u16string_view caption, UINT id) override
    {
        logCall("frame.CreateBar(" + Utf8(caption) + ", " + std::to_string(id) + ")");
        return barWindow;
    }
    void DestroyBar(UINT id) override { logCall("frame.DestroyBar(" + std::to_string(id) + ")"); }
    void SaveLayout() override { logCall("frame.SaveLayout"); }
    // Every call returns the same member object, which lives as long as the frame.
    IFileCommands* GetFileCommands() override { return &files; }

    FakeFileCommands files;
    LONG barWindow = 900;         // what CreateBar answers; 0 fails
    std::function<void()> onExit; // what the exit command does besides logging
};

class FakeApplicationHost final : public IApplicationHost
{
  public:
    HRESULT CreateMainWindow(CApplication* app, bool forAutomation) override
    {
        // The line is logged before windowOk is looked at. With forAutomation true and windowOk
        // false, the log reads "host.CreateMainWindow(automation) failed", E_FAIL is returned, and
        // no document or main window is set.
        logCall(std::string("host.CreateMainWindow(") + (forAutomation ? "automation" : "desktop") + ")" +
                (windowOk ? "" : " failed"));
        if (!windowOk) return E_FAIL;
        app->SetDocument(&tree);
        app->SetMainWnd(&frame);
        return S_OK;
    }
    // Only stores and answers the mode and the mode text; nothing is logged.
    LONG GetHostConnectionMode() override { return mode; }
    void SetHostConnectionMode(LONG m) override { mode = m; }
    void SetModeText(const std::u16string& text) override { modeText = text; }
    // Only logs the call; no message loop is ended by it.
    void PostQuitMessage(int code) override { logCall("host.PostQuitMessage(" + std::to_string(code) + ")"); }

    bool windowOk = true;
    LONG mode = HostStandAlone;
    std::u16string modeText;
    FakeFrame frame;
    FakeTreeControl tree;
};

// An event sink of the test itself, logging as the fakes do, with a hook into its calls.
class CTestSink final : public bn::com::ObjectRoot<CTestSink>, public bn::com::IDispatchImpl<IBNEvents>
{
    BN_INTERFACE_MAP(CTestSink, IBNEvents)

  public:
    // The name starts each log line. CTestSink("a") getting OnTaskNew(3) logs "a.OnTaskNew(3)".
    explicit CTestSink(std::string name) : name_(std::move(name)) {}
    HRESULT OnTaskNew(LONG id) override { return call("OnTaskNew", id); }
    HRESULT OnTaskDelete(LONG id) override { return call("OnTaskDelete", id); }
    HRESULT OnTaskUpdate(LONG id) override { return call("OnTaskUpdate", id); }
    HRESULT OnTaskMove(LONG id) override { return call("OnTaskMove", id); }
    HRESULT OnFileOpen(BSTR name) override { return callWithName("OnFileOpen", name); }
    HRESULT OnFileClose(BSTR name) override { return callWithName("OnFileClose", name); }
    HRESULT OnBeginTaskEdit(LONG id) override { return call("OnBeginTaskEdit", id); }

    // Runs after the log line, for the id events only; OnFileOpen and OnFileClose never call it.
    std::function<void()> onCall;
    bool scribble = false; // overwrites the name it was given, as a careless add-in might

  private:
    // With the destructor private, the sink cannot live on the stack or be deleted directly.
    ~CTestSink() = default;
    HRESULT callWithName(const char* member, BSTR name)
    {
        logCall(name_ + "." + member + "(" + bn::com::utf16ToUtf8(bn::com::bstrView(name)) + ")");
        // Changes the caller's string in place: only a non-null, non-empty name has its first
        // character replaced with '#'.
        if (scribble && name && name[0]) name[0] = u'#';
        return E_FAIL;
    }
    HRESULT call(const char* member, LONG id)
    {
        logCall(name_ + "." + member + "(" + std::to_string(id) + ")");
        if (onCall) onCall();
        return E_FAIL; // failures of a sink stop nothing
    }
    std::string name_;
};

class ApplicationTest : public RegistryTest
{
  protected:
    void SetUp() override
    {
        startFakeLog();
        // The flag is set to false both in SetUp and in TearDown, so no test starts with a setting
        // left by another.
        bn::com::rpc::setUserControl(false);
        ASSERT_EQ(S_OK, bn::com::createObject(&app));
    }
    void TearDown() override
    {
        // The application may be null here if its creation failed in SetUp. Plug-ins are unloaded
        // before the main window is reported gone.
        if (app) {
            app->UnloadAll();
            app->OnMainWindowDestroyed();
        }
        app = nullptr;
        bn::com::rpc::setUserControl(false);
    }

    // The window exists, as CreateMainWindow wires it.
    void AttachWindow()
    {
        // The same wiring CreateMainWindow does on success, but without the "host." log line.
        app->SetDocument(&host.tree);
        app->SetMainWnd(&host.frame);
    }
    // Registers fake adapters (kind Adapter) with the given names and configurations, in order,
    // and loads them.
    void LoadAdapters(const std::vector<std::pair<std::u16string, std::string>>& adapters)
    {
        // The discovery keys are created before any fake is registered under them.
        createDiscoveryKeys();
        for (const auto& [progId, config] : adapters)
            registerFakePlugin(FakeKind::Adapter, progId, config);
        // A failing ASSERT here returns from this helper only; the test itself goes on.
        ASSERT_EQ(S_OK, app->LoadAdapters());
    }

    FakeApplicationHost host;
    FakeDialogs dialogs;
    // The hooks are declared after the fakes they point at. They are therefore built after those
    // fakes and destroyed before them, and `app`, declared last, goes first.
    ScopedModelHook<IApplicationHost> hostHook{&host};
    ScopedModelHook<IApplicationDialogs> dialogsHook{&dialogs};
    bn::com::CComPtr<CApplication> app;
};

} // namespace bn::test
