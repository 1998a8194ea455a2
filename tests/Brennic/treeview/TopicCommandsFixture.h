// The view's topic commands on a tree over fakes, with a memory clipboard and the program's model
// events (which show and select new topics); an adapter and message boxes that record what they get.
#pragma once
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CTasksEvents.h"
#include "Brennic/treeview/CTopicCommands.h"
#include "Brennic/treeview/TreeKeys.h"
#include "TreeFixture.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "platform/ui/Prompts.h"
#include "support/MemoryClipboard.h"

#include <string>
#include <vector>

namespace bn::test
{

// An adapter that writes down the synchronisation calls and the topic updates it gets.
class RecordingAdapter final : public bn::com::ObjectRoot<RecordingAdapter>, public bn::com::IDispatchImpl<IBNAdapter>
{
    BN_INTERFACE_MAP(RecordingAdapter, IBNAdapter)

  public:
    explicit RecordingAdapter(std::vector<std::string>* calls) : calls_(calls) {}

    HRESULT SyncEvents(VARIANT_BOOL v) override { return log("SyncEvents", v); }
    HRESULT SyncTabletTopicNotes(VARIANT_BOOL v) override { return log("SyncTabletTopicNotes", v); }
    HRESULT Refresh(VARIANT_BOOL v) override { return log("Refresh", v); }
    HRESULT TaskUpdate(LONG id) override
    {
        calls_->push_back("TaskUpdate(" + std::to_string(id) + ")");
        return S_OK;
    }

    HRESULT get_DocIsOpened(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT get_IsModified(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT get_FileName(BSTR*) override { return E_NOTIMPL; }
    HRESULT Connect(IDocumentData*) override { return S_OK; }
    HRESULT Disconnect() override { return S_OK; }
    HRESULT GetName(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetDescription(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetDocTypes(IAdapterDocTypes**) override { return E_NOTIMPL; }
    HRESULT get_FileIsNew(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT FileNew(LONG) override { return S_OK; }
    HRESULT FileOpen(LONG, BSTR, ITaskList*) override { return S_OK; }
    HRESULT FileSave() override { return S_OK; }
    HRESULT FileSaveAs(BSTR) override { return S_OK; }
    HRESULT SaveTemplate(BSTR, VARIANT_BOOL) override { return S_OK; }
    HRESULT FileClose() override { return S_OK; }
    HRESULT FileExport(VARIANT_BOOL) override { return S_OK; }
    HRESULT TaskNew(LONG) override { return S_OK; }
    HRESULT TaskDelete(LONG) override { return S_OK; }
    HRESULT TaskMove(LONG) override { return S_OK; }
    HRESULT DocumentViewUpdate() override { return S_OK; }
    HRESULT HaveUndo(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT Undo() override { return S_OK; }

  private:
    ~RecordingAdapter() = default;
    HRESULT log(const char* member, VARIANT_BOOL v)
    {
        calls_->push_back(std::string(member) + (v ? "(on)" : "(off)"));
        return S_OK;
    }
    std::vector<std::string>* calls_;
};

// Message boxes that answer OK and keep the texts they showed.
class RecordingMessageBoxes final : public bn::ui::MessageBoxes
{
  public:
    bn::ui::MessageAnswer show(QWidget*, const QString& text, const QString&, bn::ui::MessageIcon,
                               bn::ui::MessageButtons) override
    {
        texts.push_back(text);
        return bn::ui::MessageAnswer::Ok;
    }
    std::vector<QString> texts;
};

class TopicCommandsFixture : public TreeTest
{
  protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        commands = std::make_unique<CTopicCommands>(*tree, nullptr, params);
        events = std::make_unique<CTasksEvents>(tree.get());
        Model()->SetEventSink(events.get());
    }
    void TearDown() override
    {
        Model()->SetEventSink(nullptr);
        commands.reset();
        if (app) {
            bn::ui::installMessageBoxes(previousBoxes);
            app->SetConnectedAdapter(nullptr);
        }
        TreeTest::TearDown();
    }

    // Makes the commands report to an automation object whose connected adapter writes down what
    // it gets (in `calls`), and shows message boxes into `boxes`.
    void ConnectApplication()
    {
        ASSERT_EQ(S_OK, bn::com::createObject(&app));
        ASSERT_EQ(S_OK, bn::com::createObject(&adapter, &calls));
        app->SetConnectedAdapter(adapter);
        commands = std::make_unique<CTopicCommands>(*tree, app, params);
        previousBoxes = bn::ui::installMessageBoxes(&boxes);
    }

    // Selects the topics in this order, as clicks with Shift held after the first.
    void Select(std::initializer_list<CTask*> tasks)
    {
        tree->RefreshTree();
        tree->ExpandAll();
        for (CTask* task : tasks) {
            tree->SelectRow(size_t(tree->RowOf(task)), false);
            window.keysDown.insert(TreeKey::Shift);
        }
        window.keysDown.erase(TreeKey::Shift);
    }

    MemoryClipboard clipboard;
    std::unique_ptr<CTopicCommands> commands;
    std::unique_ptr<CTasksEvents> events;
    // Set by ConnectApplication.
    bn::com::CComPtr<CApplication> app;
    bn::com::CComPtr<RecordingAdapter> adapter;
    std::vector<std::string> calls;
    RecordingMessageBoxes boxes;
    bn::ui::MessageBoxes* previousBoxes = nullptr;
};

} // namespace bn::test
