// A topic tree control on fakes: fixed-pitch metrics (8 pixels a character, 20 a line), a window
// that records what the control asks of it, a host that records the commands, and the fake panes.
#pragma once
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/treeview/BuiltInTreeColumns.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/ICaptionInkEditor.h"
#include "Brennic/treeview/ITreeHost.h"
#include "Brennic/treeview/ITreeWindow.h"
#include "Brennic/treeview/TreeGlobals.h"
#include "platform/com/ComBstr.h"
#include "support/FakeTaskEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace bn::test
{

class FakeMetrics final : public ITreeMetrics
{
  public:
    static constexpr LONG CharWidth = 8;
    static constexpr LONG Line = 20;
    LONG TextWidth(const TaskFont*, std::u16string_view text) override { return LONG(text.size()) * CharWidth; }
    LONG LineHeight(const TaskFont*) override { return Line; }
    LONG AdditiveTextWidth(const TaskFont* font, std::u16string_view text) override { return TextWidth(font, text); }
};

class FakeInkEditor final : public ICaptionInkEditor
{
  public:
    void SetEvents(ICaptionInkEvents* sink) override { events = sink; }
    void SetTabletData(std::u16string_view data) override { ink = data; }
    std::u16string GetTabletData() override { return ink; }
    void SetPenColor(COLORREF colour) override { pen = colour; }
    COLORREF GetFirstStrokeColor() override { return firstStroke; }
    std::unique_ptr<IInkBitmap> RenderToBitmap(CTask*, RenderMode mode, COLORREF, COLORREF, BYTE, LONG* height) override
    {
        renders.push_back(mode);
        *height = 10;
        return nullptr;
    }
    void PrepareForTask() override { ++prepared; }
    // Answers from `answers` in order (then cancels), noting the ink each recognition was given.
    int RecognizeText(std::u16string* text) override
    {
        recognized.push_back(ink);
        if (answers.empty()) return 2;
        const auto [result, answer] = answers.front();
        answers.erase(answers.begin());
        if (result == 1) *text = answer;
        return result;
    }
    std::u16string GetRecognizedText() override { return recognizedText; }
    void Place(const tagRECT& rect) override { placed = rect; }
    void Show(bool show) override { visible = show; }
    bool IsVisible() override { return visible; }
    bool HasFocus() override { return visible; }
    void SetFocus() override {}

    std::u16string ink;
    ICaptionInkEvents* events = nullptr;
    std::vector<std::pair<int, std::u16string>> answers;
    std::vector<std::u16string> recognized; // the ink loaded at each recognition
    std::u16string recognizedText;
    COLORREF pen = 0, firstStroke = 0;
    std::vector<RenderMode> renders;
    int prepared = 0;
    tagRECT placed{};
    bool visible = false;
};

class FakeTreeWindow final : public ITreeWindow
{
  public:
    LONG ClientWidth() override { return width; }
    LONG ClientHeight() override { return height; }
    void Invalidate() override { ++invalidated; }
    void PaintNow() override { ++painted; }
    void InvalidateParent() override { ++parentInvalidated; }
    void SetScrollBar(ScrollBarKind bar, LONG maximum, LONG position) override
    {
        (bar == ScrollBarKind::Vertical ? vBar : hBar) = {maximum, position};
    }
    bool IsKeyDown(UINT key) override { return keysDown.count(key) != 0; }
    TreePoint ClientToScreen(TreePoint p) override { return {p.x + 1000, p.y + 500}; }
    void CaptureMouse() override {}
    void ReleaseMouse() override {}
    bool IsCaptionEditVisible() override { return editVisible; }
    bool CaptionEditHasFocus() override { return editVisible; }
    void ShowCaptionEdit(bool show) override { editVisible = show; }
    void SetCaptionEditText(std::u16string_view text) override { editText = text; }
    void SetCaptionEditCut(std::u16string_view shown) override { editText = shown; }
    std::u16string CaptionEditText() override { return editText; }
    LONG CaptionEditLineCount() override { return LONG(std::count(editText.begin(), editText.end(), u'\n')) + 1; }
    void SetCaptionEditFont(const TaskFont*, COLORREF) override {}
    void PlaceCaptionEdit(const tagRECT& rect) override { editRect = rect; }
    void SelectAllCaptionEdit() override { editAllSelected = true; }
    void FocusCaptionEdit() override {}
    void TypeIntoCaptionEdit(std::u16string_view text) override
    {
        // Typing replaces a selection.
        if (editAllSelected) editText.clear();
        editAllSelected = false;
        editText += text;
    }
    ICaptionInkEditor* CaptionInk() override { return inkEditor; }
    bool IsDragLabelVisible() override { return labelVisible; }
    void PlaceDragLabel(const tagRECT& rect) override { labelRect = rect; }
    void ShowDragLabel(std::u16string_view text) override
    {
        labelVisible = true;
        labelText = text;
    }
    void HideDragLabel() override { labelVisible = false; }
    void ColumnsMenuChanged() override { ++menuBuilds; }
    void ShowColumnsMenu(TreePoint screen) override { menuShownAt.push_back(screen); }

    struct Bar {
        LONG maximum = -1, position = -1;
    };
    LONG width = 800, height = 150;
    int invalidated = 0, painted = 0, parentInvalidated = 0, menuBuilds = 0;
    Bar vBar, hBar;
    std::set<UINT> keysDown;
    bool editVisible = false, editAllSelected = false;
    std::u16string editText;
    tagRECT editRect{};
    ICaptionInkEditor* inkEditor = nullptr;
    bool labelVisible = false;
    std::u16string labelText;
    tagRECT labelRect{};
    std::vector<TreePoint> menuShownAt;
};

class FakeTreeHost final : public ITreeHost
{
  public:
    void NotifyTaskUpdated() override { calls.push_back("NotifyTaskUpdated"); }
    void NotifyTaskMoved() override { calls.push_back("NotifyTaskMoved"); }
    void NotifyBeginTaskEdit() override { calls.push_back("NotifyBeginTaskEdit"); }
    void UpdateFontControls() override { ++fontUpdates; }
    void OnCheck() override { calls.push_back("OnCheck"); }
    void OnDeleteTopic() override { calls.push_back("OnDeleteTopic"); }
    void OnFontBold() override { calls.push_back("OnFontBold"); }
    void OnFontItalic() override { calls.push_back("OnFontItalic"); }
    void OnFontUnderline() override { calls.push_back("OnFontUnderline"); }
    void SendCommand(UINT id) override { calls.push_back("SendCommand " + std::to_string(id)); }
    void FireBeginTaskEdit(LONG id) override { calls.push_back("FireBeginTaskEdit " + std::to_string(id)); }
    void FireTaskUpdate(LONG id) override { calls.push_back("FireTaskUpdate " + std::to_string(id)); }
    void OpenHyperlink(CTask*) override { calls.push_back("OpenHyperlink"); }
    void ShowAttachments(CTask*, IMMAttachmentEvents* events) override
    {
        calls.push_back(events ? "ShowAttachments host" : "ShowAttachments");
    }
    void OnAttachmentsChanged(CTask*) override { calls.push_back("OnAttachmentsChanged"); }
    bool HasNotesBar() override { return notesBar; }
    bool IsNotesBarAutoHidden() override { return notesHidden; }
    void SetNotesBarAutoHidden(bool hidden) override { notesHidden = hidden; }
    void CancelNotesBarMode() override { calls.push_back("CancelNotesBarMode"); }
    // Popup menus
    void ShowPopupMenu(const TreePopupMenu& menu, TreePoint) override { menus.push_back(menu); }
    std::vector<TreeMenuItem> TaskMenuCommands() override { return addIns; }
    std::vector<TreePopupMenu> menus;
    std::vector<TreeMenuItem> addIns;

    std::vector<std::string> calls;
    int fontUpdates = 0;
    bool notesBar = false, notesHidden = false;
};

class TreeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_bEditingCaption = false;
        tree = std::make_unique<CTreeExtendedCtrl>(params, nullptr, std::make_unique<FakeMetrics>());
        tree->AttachWindow(&window);
        tree->SetTreeHost(&host);
        AddBuiltInTreeColumns(*tree, nullptr);
    }

    void TearDown() override { tree.reset(); }

    CTaskTree* Model() { return tree->GetTaskTree(); }

    // Adds a topic as the last child of `parent` (null: the root list) without rebuilding the rows.
    CTask* Add(CTask* parent, const char16_t* name)
    {
        bn::com::CComPtr<ITask> task;
        EXPECT_EQ(S_OK, Model()->AddTask(parent ? parent->InternalGetID() : 0, -1, bn::com::CComBSTR(name), &task));
        return static_cast<CTask*>(static_cast<ITask*>(task));
    }

    // `count` top-level topics named "1", "2", ... with the rows rebuilt.
    std::vector<CTask*> AddRoots(int count)
    {
        std::vector<CTask*> tasks;
        for (int i = 1; i <= count; ++i)
            tasks.push_back(Add(nullptr, std::u16string(1, char16_t(u'0' + i % 10)).c_str()));
        tree->RefreshTree();
        return tasks;
    }

    // The client point in the middle of the caption of row `row`.
    TreePoint RowPoint(size_t row) const
    {
        const tagRECT& r = tree->Rows()[row]->GetLayout().rowRect;
        const TreeColumn& topics = tree->TreeColumns()[CTreeExtendedCtrl::ColumnTopics];
        return {topics.left - tree->ScrollX() + r.left + 30, (r.top + r.bottom) / 2 - tree->ScrollY()};
    }

    std::vector<LONG> Selected() const { return tree->SelectedRows(); }
    size_t CurrentRow() const { return size_t(tree->RowOf(tree->GetCurrentTask())); }

    std::u16string Name(CTask* task)
    {
        bn::com::CComBSTR name;
        task->get_Name(&name);
        return std::u16string(name.view());
    }

    CParams params;
    FakeTaskInfoDispatcher panes;
    ScopedModelHook<ITaskInfoDispatcher> panesHook{&panes};
    FakeTreeWindow window;
    FakeTreeHost host;
    std::unique_ptr<CTreeExtendedCtrl> tree;
};

} // namespace bn::test
