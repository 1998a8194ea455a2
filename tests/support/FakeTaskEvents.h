// A recording event sink for the topic model, and fakes of the services the model reaches outside
// itself (panes, screen, main window, shell). Header-only, for every test area that drives a tree.
#pragma once
#include "Brennic/core/CTask.h"
#include "Brennic/core/IAttachmentOpener.h"
#include "Brennic/core/IMainWindowRepaint.h"
#include "Brennic/core/IScreenInfo.h"
#include "Brennic/core/ITaskEvents.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "common/MatchText.h"
#include "platform/com/ComBstr.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace bn::test {

// One call the model made on its sink: the member's name, the topic's id (-1 without a topic) and
// the change code of OnTaskChange (0 otherwise).
struct TaskEvent {
    std::string member;
    LONG taskID = -1;
    LONG code = 0;
    bool operator==(const TaskEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TaskEvent& e)
{
    return os << e.member << "(" << e.taskID << (e.code ? ", " + std::to_string(e.code) : std::string()) << ")";
}

class FakeTaskEvents final : public ITaskEvents {
public:
    void OnTaskAdd(CTask* task) override { Record("OnTaskAdd", task); }
    void OnTasksRefresh() override { Record("OnTasksRefresh", nullptr); }
    void OnTaskDelete(CTask* task) override { Record("OnTaskDelete", task); }
    void OnTaskDeletAll() override { Record("OnTaskDeletAll", nullptr); }
    void OnTaskMove(CTask* task) override { Record("OnTaskMove", task); }
    void OnTaskChange(CTask* task, TaskChangeCode code) override { Record("OnTaskChange", task, code); }
    void OnRedraw() override { Record("OnRedraw", nullptr); }
    void OnApplyLevelStyle(CTask* task) override { Record("OnApplyLevelStyle", task); }
    void OnFireTaskDelete(CTask* task) override { Record("OnFireTaskDelete", task); }
    void OnFireTaskNew(CTask* task) override { Record("OnFireTaskNew", task); }
    void OnFireTaskMove(CTask* task) override { Record("OnFireTaskMove", task); }
    void OnFireTaskUpdate(CTask* task) override { Record("OnFireTaskUpdate", task); }
    CTask* GetCurrentTask() override { return current; }
    void OnShowTask(CTask* task) override { Record("OnShowTask", task); }

    // The events whose member is `member`, in order.
    std::vector<TaskEvent> Of(const std::string& member) const
    {
        std::vector<TaskEvent> out;
        for (const TaskEvent& e : events)
            if (e.member == member) out.push_back(e);
        return out;
    }

    std::vector<TaskEvent> events;
    CTask* current = nullptr;  // what GetCurrentTask answers
    // Called after each event is recorded, with the topic it is about: a sink that changes the
    // model while it is told.
    std::function<void(const TaskEvent&, CTask*)> onEvent;

private:
    void Record(const char* member, CTask* task, LONG code = 0)
    {
        events.push_back({member, task ? task->InternalGetID() : -1, code});
        if (onEvent) onEvent(TaskEvent(events.back()), task);  // a copy: the sink may record more
    }
};

class FakeTaskInfoDispatcher final : public ITaskInfoDispatcher {
public:
    void SetTask(CTask* task, int flag) override { shown.push_back({task, flag}); }
    std::u16string GetPlainNotes() override { return plainNotes; }
    void OnTaskLockChanged(CTask* task, bool locked) override { lockChanges.push_back({task, locked}); }
    void ShowTextNotes() override { notesPages.push_back("text"); }
    void ShowInkNotes() override { notesPages.push_back("ink"); }
    void SaveTask() override { ++saves; }
    bool GetNotesTabletData(std::u16string* data) override
    {
        if (!notesTabletData) return false;
        *data = *notesTabletData;
        return true;
    }
    std::unique_ptr<IInkBitmap> RenderNotesInk(CTask*) override { return nullptr; }
    // Find: the notes pane holds the notes of the topic shown last.
    bool FindInNotes(const std::u16string& pattern, bool matchCase, bool wholeWord) override
    {
        CTask* task = shown.empty() ? nullptr : shown.back().first;
        bn::com::CComBSTR notes;
        if (task) task->InternalGetNote()->get_Notes(&notes);
        const bool found = task && MatchText(notes.view(), pattern, matchCase, wholeWord);
        selections.push_back(found ? "notes" : "notes none");
        return found;
    }
    void SelectInResources(LONG start, LONG length) override
    {
        selections.push_back("resources " + std::to_string(start) + " " + std::to_string(length));
    }
    void SelectInCategories(LONG start, LONG length) override
    {
        selections.push_back("categories " + std::to_string(start) + " " + std::to_string(length));
    }

    std::vector<std::pair<CTask*, int>> shown;
    std::vector<std::pair<CTask*, bool>> lockChanges;
    std::vector<std::string> notesPages;  // "text" or "ink", in the order they were brought up
    int saves = 0;
    std::u16string plainNotes;
    std::optional<std::u16string> notesTabletData;  // the notes pane's ink; none: no topic shown
    std::vector<std::string> selections;  // what Find selected in the panes, in order
};

class FakeScreen final : public IScreenInfo {
public:
    explicit FakeScreen(LONG dpi) : dpi(dpi) {}
    LONG LogPixelsY() override { return dpi; }
    LONG dpi;
};

class FakeMainWindow final : public IMainWindowRepaint {
public:
    void InvalidateMainWindow() override { ++invalidated; }
    int invalidated = 0;
};

class FakeOpener final : public IAttachmentOpener {
public:
    bool OpenFile(const std::filesystem::path& file) override
    {
        opened.push_back(file);
        return viewer;
    }
    bool viewer = true; // false: nothing on this computer shows the file
    std::vector<std::filesystem::path> opened;
};

} // namespace bn::test
