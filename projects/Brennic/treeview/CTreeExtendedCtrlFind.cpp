// CTreeExtendedCtrl: finding a text in the topics of the map (captions, resources, categories and
// notes), from the top or on from the current topic.
//
// A match may lie under collapsed topics, where it has no row: its ancestors are expanded and the
// rows rebuilt before it is selected, so that it becomes the current topic and find next goes on
// after it.
#include "Brennic/treeview/CTreeExtendedCtrl.h"

#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/treeview/TreeTaskText.h"
#include "common/MatchText.h"
#include "platform/ui/Prompts.h"

#include <algorithm>

using bn::com::CComPtr;

namespace
{

ITaskInfoDispatcher& Panes()
{
    return ModelHook<ITaskInfoDispatcher>::Get();
}

} // namespace

bool CTreeExtendedCtrl::MatchText(std::u16string_view text, std::u16string_view pattern) const
{
    return ::MatchText(text, pattern, m_findOptions.matchCase, m_findOptions.wholeWord);
}

bool CTreeExtendedCtrl::MatchTask(CTask* task, std::u16string_view pattern)
{
    if (m_findOptions.captions && MatchText(TaskName(task).view(), pattern)) return true;
    // The range selected in the pane is where the pattern first occurs in any case.
    auto selectIn = [&](const bn::com::CComBSTR& text, void (ITaskInfoDispatcher::*select)(LONG, LONG)) {
        if (!MatchText(text.view(), pattern)) return false;
        const size_t at = FindMatch(text.view(), pattern, false);
        (Panes().*select)(LONG(at), LONG(pattern.size()));
        return true;
    };
    if (m_findOptions.resources && selectIn(task->InternalGetResources(), &ITaskInfoDispatcher::SelectInResources))
        return true;
    if (m_findOptions.categories && selectIn(task->InternalGetCategories(), &ITaskInfoDispatcher::SelectInCategories))
        return true;
    if (!m_findOptions.notes) return false;
    // The notes pane searches the notes it shows.
    Panes().SetTask(task, 0);
    return Panes().FindInNotes(std::u16string(pattern), m_findOptions.matchCase, m_findOptions.wholeWord);
}

void CTreeExtendedCtrl::CommitEditBeforeFind()
{
    CComPtr<CTask> current(m_pCurrentTask);
    if (!current || !IsEditorOpen()) return;
    // The edit is committed and announced as when the editor loses the focus.
    EndEditCaption();
    current->put_IsExpanded(VARIANT_TRUE);
}

void CTreeExtendedCtrl::Find(std::u16string_view text, const FindOptions& options)
{
    m_findText = text;
    m_findOptions = options;
    if (m_findText.empty()) return;
    CommitEditBeforeFind();
    m_bFound = false;
    SetCurrent(nullptr);
    Panes().SetTask(nullptr, 0);
    if (CTask* found = FindInList(m_pTaskTree->GetRootList(), m_findText)) {
        ShowFound(found);
        return;
    }
    SayFindEnded(u"sNotFind", false);
    SelectRow(0, false);
    RefreshTree();
}

void CTreeExtendedCtrl::FindNext()
{
    if (m_findText.empty()) return;
    CommitEditBeforeFind();
    std::vector<CTask*> tasks;
    CollectFindTasks(tasks, m_pTaskTree->GetRootList());
    m_bFound = false;
    if (CTask* found = FindAfter(tasks, m_pCurrentTask)) {
        ShowFound(found);
        return;
    }
    RefreshTree();
    SayFindEnded(u"sEndFind", true);
    SelectRow(0, false);
}

CTask* CTreeExtendedCtrl::FindInList(CTaskList* list, std::u16string_view pattern)
{
    for (LONG i = 0; list && i < list->Count(); ++i) {
        CTask* task = list->At(i);
        if (MatchTask(task, pattern)) return task;
        if (CTask* below = FindInList(task->InternalSubtasksIfAny(), pattern)) return below;
    }
    return nullptr;
}

void CTreeExtendedCtrl::CollectFindTasks(std::vector<CTask*>& tasks, CTaskList* list)
{
    for (LONG i = 0; list && i < list->Count(); ++i) {
        CTask* task = list->At(i);
        tasks.push_back(task);
        CollectFindTasks(tasks, task->InternalSubtasksIfAny());
    }
}

CTask* CTreeExtendedCtrl::FindAfter(const std::vector<CTask*>& tasks, CTask* start)
{
    auto next = tasks.begin();
    if (start) {
        next = std::find(tasks.begin(), tasks.end(), start);
        if (next != tasks.end()) ++next;
    }
    for (; next != tasks.end(); ++next)
        if (MatchTask(*next, m_findText)) return *next;
    return nullptr;
}

void CTreeExtendedCtrl::ExpandAncestors(CTask* task)
{
    for (CTask* parent = task->InternalGetParentTask(); parent; parent = parent->InternalGetParentTask())
        parent->put_IsExpanded(VARIANT_TRUE);
}

void CTreeExtendedCtrl::ShowFound(CTask* task)
{
    CComPtr<CTask> keep(task);
    ExpandAncestors(task);
    RefreshTree();
    SelectTask(task, false);
    m_bFound = RowOf(task) >= 0;
    // Once more, now that the panes show the match, so that they select it.
    MatchTask(task, m_findText);
}

void CTreeExtendedCtrl::SayFindEnded(std::u16string_view key, bool translateCaption)
{
    auto text = [this](std::u16string_view k) { return QString::fromStdU16String(Tr(k)); };
    bn::ui::messageBoxes().show(Window(), text(key),
                                translateCaption ? text(u"sBrennicPro") : QStringLiteral("Brennic Pro"),
                                bn::ui::MessageIcon::None, bn::ui::MessageButtons::Ok);
}
