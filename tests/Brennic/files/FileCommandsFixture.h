// The file commands on a real automation object and a real topic tree control (fixed-pitch
// metrics, no window), with a fake window host, scripted message boxes and file dialogs, and
// adapters that are either fakes (FakeDocAdapter, which logs its calls) or the real native adapter
// writing real files in the test's own folder.
#pragma once
#include "platform/com/ErrorInfo.h"
#include "Brennic/app/files/CFileCommands.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/Globals.h"
#include "Brennic/treeview/TreeFixture.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/ui/Prompts.h"
#include "support/AdapterFixture.h"
#include "support/QtApp.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bn::test
{

// Converts UTF-16 text to UTF-8, so that adapter logs, recent-file paths and expectations can all
// be compared as std::string.
inline std::string U8(std::u16string_view text)
{
    return bn::com::utf16ToUtf8(text);
}

// Message boxes that answer from a queue (Ok, or No for Yes/No boxes, once it is empty) and keep
// the texts they showed.
class ScriptedBoxes final : public bn::ui::MessageBoxes
{
  public:
    // Records every text before it answers, so a test can check a box's wording even when the
    // queue chose the answer.
    bn::ui::MessageAnswer show(QWidget*, const QString& text, const QString&, bn::ui::MessageIcon,
                               bn::ui::MessageButtons buttons) override
    {
        shown.push_back(text.toStdString());
        // A queued answer is used whatever buttons the box shows, so a test can send Yes, No or
        // Cancel to any question.
        if (!answers.empty()) {
            const bn::ui::MessageAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        // Once the queue is empty, an Ok-only box gets Ok and any other set of buttons gets
        // Cancel.
        return buttons == bn::ui::MessageButtons::Ok ? bn::ui::MessageAnswer::Ok : bn::ui::MessageAnswer::Cancel;
    }
    std::deque<bn::ui::MessageAnswer> answers;
    std::vector<std::string> shown;
};

// File dialogs that answer from a queue: a path (and filter index) or nothing (cancel).
class ScriptedFileDialogs final : public bn::ui::FileDialogs
{
  public:
    // An empty path stands for a cancelled dialog, and filterIndex is written into the request
    // only when a path is given.
    struct Answer {
        std::optional<std::string> path;
        int filterIndex = 0;
    };
    bool getOpenFileName(QWidget*, bn::ui::FileDialogRequest& request) override { return answer(request, "open"); }
    bool getSaveFileName(QWidget*, bn::ui::FileDialogRequest& request) override { return answer(request, "save"); }
    std::deque<Answer> answers;
    std::vector<bn::ui::FileDialogRequest> asked; // as the commands filled them in
    // Either "open" or "save", one per dialog call, in the same order as asked.
    std::vector<std::string> kinds;

  private:
    // The request is copied before it is filled in, so asked shows the folder and filters the
    // commands set up, not the chosen path. An empty queue and an empty path both return false,
    // and the request is left as it came.
    bool answer(bn::ui::FileDialogRequest& request, const char* kind)
    {
        asked.push_back(request);
        kinds.push_back(kind);
        if (answers.empty()) return false;
        const Answer next = answers.front();
        answers.pop_front();
        if (!next.path) return false;
        request.fileName = QString::fromStdString(*next.path);
        request.filterIndex = next.filterIndex;
        return true;
    }
};

// Counts title and autosave-timer updates and keeps recent-file paths in UTF-8. MainWindow gives
// whatever widget the test sets, null by default, and the invalidate and font calls do nothing.
class FakeFilesHost final : public IFileCommandsHost
{
  public:
    QWidget* MainWindow() override { return mainWindow; }
    void UpdateMainTitle() override { ++titles; }
    void InvalidateMainWindow() override {}
    void AddToRecentFileList(std::u16string_view path) override { recent.push_back(U8(path)); }
    LONG GetHostConnectionMode() override { return hostMode; }
    void UpdateFontControls() override {}
    void UpdateAutosaveTimer() override { ++timerUpdates; }
    int titles = 0, timerUpdates = 0;
    LONG hostMode = 0;
    QWidget* mainWindow = nullptr;
    std::vector<std::string> recent;
};

// Document types of a fake adapter: filter name and extension.
struct FakeDocType {
    std::u16string filterName;
    std::u16string extension;
};

// Lists a fixed copy of document types by index. The private destructor means it cannot be placed
// on the stack or deleted directly.
class FakeDocTypes final : public bn::com::ObjectRoot<FakeDocTypes>, public bn::com::IDispatchImpl<IAdapterDocTypes>
{
    BN_INTERFACE_MAP(FakeDocTypes, IAdapterDocTypes)

  public:
    std::vector<FakeDocType> types;
    HRESULT get_Count(LONG* count) override
    {
        *count = LONG(types.size());
        return S_OK;
    }
    // Doc type names give the same text as filter names.
    HRESULT get_DocTypeNames(LONG i, BSTR* name) override { return get_FilterNames(i, name); }
    HRESULT get_FilterNames(LONG i, BSTR* name) override
    {
        // An index outside the list returns E_INVALIDARG and leaves the name unset.
        if (i < 0 || size_t(i) >= types.size()) return E_INVALIDARG;
        *name = bn::com::allocBstr(types[size_t(i)].filterName);
        return S_OK;
    }
    HRESULT get_Extensions(LONG i, BSTR* extension) override
    {
        if (i < 0 || size_t(i) >= types.size()) return E_INVALIDARG;
        *extension = bn::com::allocBstr(types[size_t(i)].extension);
        return S_OK;
    }

  private:
    ~FakeDocTypes() = default;
};

// An adapter that logs "<name>.<call>" into a shared log and answers what the test sets. FileOpen
// adds one topic named after the file into the list it is given (the root list without one).
class FakeDocAdapter final : public bn::com::ObjectRoot<FakeDocAdapter>, public bn::com::IDispatchImpl<IBNAdapter>
{
    BN_INTERFACE_MAP(FakeDocAdapter, IBNAdapter)

  public:
    std::string name = "fake";
    std::vector<FakeDocType> types;
    // Without a log, calls still answer but are not recorded.
    std::vector<std::string>* log = nullptr;
    // Only FileOpen, FileSave, FileSaveAs, get_FileIsNew, SaveTemplate and FileExport return these
    // results. Every other logged call returns S_OK.
    HRESULT openResult = S_OK, saveAsResult = S_OK, saveResult = S_OK, isNewResult = S_OK, templateResult = S_OK,
            exportResult = S_OK;
    VARIANT_BOOL isNew = VARIANT_FALSE;
    VARIANT_BOOL modified = VARIANT_FALSE;
    // Set by Connect and cleared by Disconnect. FileOpen without a list reads the task tree
    // through it, so Connect must come before such an open.
    IDocumentData* host = nullptr;

    HRESULT get_DocIsOpened(VARIANT_BOOL* p) override { return (*p = VARIANT_FALSE), S_OK; }
    HRESULT get_IsModified(VARIANT_BOOL* p) override { return (*p = modified), S_OK; }
    // The same path whatever was opened or saved.
    HRESULT get_FileName(BSTR* p) override
    {
        *p = bn::com::allocBstr(u"/docs/Current.bnp");
        return S_OK;
    }
    HRESULT SyncEvents(VARIANT_BOOL) override { return S_OK; }
    HRESULT SyncTabletTopicNotes(VARIANT_BOOL) override { return S_OK; }
    HRESULT Connect(IDocumentData* data) override
    {
        host = data;
        return call("Connect");
    }
    HRESULT Disconnect() override
    {
        host = nullptr;
        return call("Disconnect");
    }
    HRESULT GetName(BSTR* p) override { return (*p = bn::com::allocBstrUtf8(name)), S_OK; }
    HRESULT GetDescription(BSTR* p) override { return (*p = bn::com::allocBstr(u"")), S_OK; }
    // Builds a new object on each call with a copy of the adapter's types, so later changes to
    // types do not reach an object already handed out.
    HRESULT GetDocTypes(IAdapterDocTypes** pp) override
    {
        FakeDocTypes* docTypes = nullptr;
        if (FAILED(bn::com::createObject(&docTypes))) return E_OUTOFMEMORY;
        docTypes->types = types;
        *pp = docTypes;
        return S_OK;
    }
    HRESULT get_FileIsNew(VARIANT_BOOL* p) override
    {
        *p = isNew;
        // isNew is written and the call logged even when isNewResult is a failure.
        call("get_FileIsNew");
        return isNewResult;
    }
    HRESULT FileNew(LONG) override { return call("FileNew"); }
    HRESULT FileOpen(LONG index, BSTR file, ITaskList* list) override
    {
        // For example, opening /d/a.bnp at index 1 into a list logs "fake.FileOpen(1, /d/a.bnp,
        // list)", and without a list it logs "fake.FileOpen(1, /d/a.bnp)".
        call("FileOpen(" + std::to_string(index) + ", " + U8(bn::com::bstrView(file)) + (list ? ", list)" : ")"));
        // A failed open returns before any topic is added, so this adapter leaves the tree as it
        // was.
        if (FAILED(openResult)) return openResult;
        bn::com::CComPtr<ITaskList> target(list);
        if (!target) {
            bn::com::CComPtr<ITaskTree> tree;
            host->get_TaskTree(&tree);
            tree->get_RootTasks(&target);
        }
        bn::com::CComPtr<ITask> task;
        // The new topic is named with the file path exactly as passed in and appended at the end
        // of the list.
        return target->Add(CTaskList::AppendIndex, bn::com::CComBSTR(bn::com::bstrView(file)), &task);
    }
    // The comma operator logs the call and then returns saveResult.
    HRESULT FileSave() override { return call("FileSave"), saveResult; }
    HRESULT FileSaveAs(BSTR file) override
    {
        call("FileSaveAs(" + U8(bn::com::bstrView(file)) + ")");
        return saveAsResult;
    }
    HRESULT SaveTemplate(BSTR file, VARIANT_BOOL selected) override
    {
        call("SaveTemplate(" + U8(bn::com::bstrView(file)) + ", " + std::to_string(selected) + ")");
        return templateResult;
    }
    HRESULT FileClose() override { return call("FileClose"); }
    HRESULT FileExport(VARIANT_BOOL selected) override
    {
        call("FileExport(" + std::to_string(selected) + ")");
        // The error info is set before the failure is returned, so the commands have a source and
        // a description to show.
        if (FAILED(exportResult)) bn::com::setErrorInfo("BNMMAdapter", "Failed to launch MindManagerX6");
        return exportResult;
    }
    HRESULT TaskNew(LONG) override { return S_OK; }
    HRESULT TaskDelete(LONG) override { return S_OK; }
    HRESULT TaskMove(LONG) override { return S_OK; }
    HRESULT TaskUpdate(LONG) override { return S_OK; }
    HRESULT DocumentViewUpdate() override { return call("DocumentViewUpdate"); }
    HRESULT Refresh(VARIANT_BOOL) override { return S_OK; }
    HRESULT HaveUndo(VARIANT_BOOL* p) override { return (*p = VARIANT_FALSE), S_OK; }
    HRESULT Undo() override { return S_OK; }

  private:
    ~FakeDocAdapter() = default;

    // Always returns S_OK and logs "<name>.<what>", for example "native.Connect".
    HRESULT call(const std::string& what)
    {
        if (log) log->push_back(name + "." + what);
        return S_OK;
    }
};

class FileCommandsTest : public ::testing::Test
{
  protected:
    // The order matters. Params must point DocumentLocation at the temp folder and the scripted
    // boxes and dialogs must be installed before anything can prompt. The tree becomes the
    // application's document before the commands are built from the application, the tree and the
    // host.
    void SetUp() override
    {
        qtApp();
        CoInitialize(nullptr);
        dir = makeTempDir("files");
        g_pParams = new CParams();
        g_pParams->DocumentLocation = bn::com::utf8ToUtf16(dir);
        previousBoxes = bn::ui::installMessageBoxes(&boxes);
        previousDialogs = bn::ui::installFileDialogs(&dialogs);
        // A failed ASSERT here ends SetUp early but TearDown still runs, which is why TearDown
        // checks app.
        ASSERT_EQ(S_OK, bn::com::createObject(&app.p));
        tree = std::make_unique<CTreeExtendedCtrl>(*g_pParams, nullptr, std::make_unique<FakeMetrics>());
        app->SetDocument(tree.get());
        files = std::make_unique<CFileCommands>(*app, tree.get(), host);
    }
    // Takes things down in reverse order. The commands go first, then adapters are unloaded and
    // the document detached before the tree is destroyed. The params are deleted only after
    // everything that may read them is gone.
    void TearDown() override
    {
        files.reset();
        if (app) {
            app->UnloadAdapters();
            app->SetConnectedAdapter(nullptr);
            app->SetDocument(nullptr);
        }
        tree.reset();
        app = nullptr;
        bn::ui::installMessageBoxes(previousBoxes);
        bn::ui::installFileDialogs(previousDialogs);
        delete g_pParams;
        g_pParams = nullptr;
        CoUninitialize();
    }

    // A fake adapter appended to the load order, logging into `log`.
    FakeDocAdapter* AddFake(const std::string& name, std::vector<FakeDocType> types)
    {
        FakeDocAdapter* adapter = nullptr;
        EXPECT_EQ(S_OK, bn::com::createObject(&adapter));
        adapter->name = name;
        adapter->types = std::move(types);
        adapter->log = &log;
        app->AddAdapter(adapter);
        // Drops the creation reference, leaving the application's reference to keep the adapter
        // alive.
        adapter->Release(); // the automation object holds it
        log.clear();
        return adapter;
    }
    // The real native adapter appended to the load order (the suite registered it: registerXmlAdapter).
    IBNAdapter* AddNativeAdapter()
    {
        bn::com::CComPtr<IBNAdapter> adapter;
        EXPECT_EQ(S_OK, adapter.CoCreateInstance(kXmlAdapterProgId, nullptr, CLSCTX_INPROC_SERVER));
        EXPECT_EQ(S_OK, app->AddAdapter(adapter));
        return adapter; // the automation object holds it
    }
    FakeDocAdapter* AddNativeFake()
    {
        // Filter index 0 is the .bnp type and index 1 the .bn type, in that order.
        return AddFake("native", {{u"BNP document (*.bnp)", u"bnp"}, {u"BN document (*.bn)", u"bn"}});
    }

    std::string PathOf(const std::string& name) const { return dir + "/" + name; }
    // Each call queues exactly one dialog answer, and dialogs beyond the queue cancel.
    void Choose(const std::string& path, int filterIndex = 0) { dialogs.answers.push_back({path, filterIndex}); }
    void Answer(bn::ui::MessageAnswer answer) { boxes.answers.push_back(answer); }
    // Adds a root topic as a user would (an undo step, so the map counts as modified).
    CTask* AddTopic(const std::u16string& caption)
    {
        bn::com::CComPtr<ITaskList> roots;
        tree->GetTaskTree()->get_RootTasks(&roots);
        bn::com::CComPtr<ITask> task;
        roots->Add(CTaskList::AppendIndex, bn::com::CComBSTR(caption), &task);
        app->SetModifiedFlag(true);
        // What the model's event sink tells the connected adapter and the add-ins.
        app->FireTaskNew(static_cast<CTask*>(task.p)->InternalGetID());
        tree->RefreshTree();
        return static_cast<CTask*>(task.p);
    }
    // Root topic names in list order, read from the model rather than the displayed rows.
    std::vector<std::string> RootNames()
    {
        std::vector<std::string> names;
        bn::com::CComPtr<ITaskList> roots;
        tree->GetTaskTree()->get_RootTasks(&roots);
        LONG count = 0;
        roots->get_Count(&count);
        for (LONG i = 0; i < count; ++i) {
            bn::com::CComPtr<ITask> task;
            roots->get_Tasks(i, &task);
            bn::com::CComBSTR name;
            task->get_Name(&name);
            names.push_back(name.toUtf8());
        }
        return names;
    }
    // Asks the application, so the answer reflects its modified flag.
    bool Modified()
    {
        VARIANT_BOOL modified = VARIANT_FALSE;
        app->IsModified(&modified);
        return modified != VARIANT_FALSE;
    }
    std::string DocName() const { return U8(app->GetDocName()); }
    std::string DocPath() const { return U8(app->GetDocPath()); }

    std::string dir;
    std::vector<std::string> log;
    ScriptedBoxes boxes;
    ScriptedFileDialogs dialogs;
    FakeFilesHost host;
    bn::com::CComPtr<CApplication> app;
    std::unique_ptr<CTreeExtendedCtrl> tree;
    std::unique_ptr<CFileCommands> files;

  private:
    // Whatever was installed before, kept so that TearDown can put it back.
    bn::ui::MessageBoxes* previousBoxes = nullptr;
    bn::ui::FileDialogs* previousDialogs = nullptr;
};

} // namespace bn::test
