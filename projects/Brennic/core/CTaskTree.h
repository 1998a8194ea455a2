// The topic tree of the open document: the root list, the id map that gives every topic of the tree
// a unique id, the undo list, and the one event sink through which the model reports changes.
//
// Ids are drawn from the process-wide MSVC-compatible generator, so they lie in 1..32767; 0 is
// never handed out, as a parent id of 0 means the root list. Ids asked for explicitly are kept when
// free, whatever their value.
//
// Topics nest at most MaxTaskDepth levels deep: adding, moving and undoing refuse to go deeper. The
// walks over a subtree (detaching, copying for undo, the releases when a topic goes) recurse once per
// level, and so do the writers and views that walk the tree; the bound keeps them all within the stack.
#pragma once
#include "Brennic/core/ITaskEvents.h"
#include "Brennic/core/UndoRecord.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/Brennic.h"

#include <array>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

class CTask;
class CTaskList;

class CTaskTree final : public bn::com::ObjectRoot<CTaskTree>, public bn::com::IDispatchImpl<ITaskTree> {
    BN_INTERFACE_MAP(CTaskTree, ITaskTree)

public:
    static constexpr LONG RootParentID = 0;
    static constexpr LONG MaxTaskID = 0x7FFF;
    static constexpr size_t MaxUndoRecords = 21;

    CTaskTree();
    HRESULT finalConstruct();

    // ITaskTree
    HRESULT get_RootTasks(ITaskList** ppTasks) override;
    HRESULT get_CountTasks(LONG* pnCount) override;
    HRESULT get_SelectedItem(ITask** ppTask) override;
    HRESULT GetTask(LONG TaskID, ITask** ppTask) override;
    HRESULT AddTask(LONG ParentTaskID, LONG iIndex, BSTR bsName, ITask** ppNewTask) override;
    HRESULT DeleteTask(LONG TaskID) override;
    HRESULT MoveTask(LONG TaskID, LONG NewParentTaskID, LONG iNewIndex) override;
    HRESULT DeleteAllTasks() override;
    HRESULT TaskIDExists(LONG TaskID, VARIANT_BOOL* pvbExists) override;
    HRESULT Reset() override;
    HRESULT AddTaskWithID(LONG ParentTaskID, LONG TaskID, LONG iIndex, BSTR bsName, ITask** ppNewTask) override;
    HRESULT SilentAddTaskWithID(LONG ParentTaskID, LONG TaskID, LONG iIndex, BSTR bsName, ITask** ppNewTask) override;

    // A free id in 1..MaxTaskID, drawn from rand(); -1 when every one is taken.
    LONG NewTaskID();
    // Registers `task` under a new id and returns the id (the topic's ID field is not set); -1 when
    // no id is free or memory runs out.
    LONG OnAddTask(CTask* task);
    // Registers `task` under `id` when that id is free (0 never is); returns whether it did.
    bool OnAddTask(LONG id, CTask* task);
    // Removes the topic's entry from the id map, when the entry is this topic.
    void UnregisterTask(const CTask* task);
    CTask* FindTask(LONG id) const;
    bool IsTaken(LONG id) const;
    // Whether `task` is registered in this tree under its ID.
    bool IsAttached(const CTask* task) const;
    ITaskEvents* GetEventSink() const { return m_pEventSink; }
    // The view's sink (not owned); null skips every notification.
    void SetEventSink(ITaskEvents* sink) { m_pEventSink = sink; }
    CTaskList* GetRootList() const { return m_pRootList; }

    // Moves an attached topic under an attached parent (null: the root list). A parent inside the
    // topic's own subtree, or one so deep that the subtree would go below MaxTaskDepth, is refused
    // with E_INVALIDARG.
    HRESULT InternalMoveTask(CTask* task, CTask* newParent, LONG index);
    // Whether InternalMoveTask would take `task` under `newParent` (null: the root list): both
    // attached, the parent outside the topic's subtree, and the subtree within MaxTaskDepth there.
    bool CanMoveTask(const CTask* task, const CTask* newParent) const;

    // The undo list.
    void AddUndo(CTask* task, BNAction action);
    void Undo();
    void ClearUndo();
    // The records added between the outermost Begin and its End form one step: Undo reverts them
    // together, newest first, and the list's limit counts them once. Calls nest.
    void BeginUndoGroup();
    void EndUndoGroup();
    // Records, not steps: a group counts once for each topic it holds.
    size_t UndoCount() const { return m_undo.size(); }
    // Whether steps were recorded or undone since the document was last saved (or the list cleared).
    bool ChangedSinceSaved() const { return m_undoChanges != m_savedUndoChanges; }
    void MarkSaved() { m_savedUndoChanges = m_undoChanges; }
    size_t UndoStepCount() const;
    const std::deque<UndoRecord>& UndoRecords() const { return m_undo; }
    // Copies the property fields of one topic into another (no notification, no modify mask).
    HRESULT CopyTaskFields(CTask* from, CTask* to);
    // The deep copy of a DeleteTopic step: fields, attributes, attachments and the subtree.
    HRESULT CopySubtree(CTask* from, CTask* to);
    // Registers a returning subtree under new ids, then reports each topic as new, parents first.
    HRESULT RenumberSubtree(CTask* task);

private:
    ~CTaskTree();
    // The list of a parent id: the root list for 0, else the subtasks of that topic; null when the
    // id is unknown.
    CTaskList* ListOfParent(LONG parentID) const;
    void Register(LONG id, CTask* task);
    HRESULT UndoStep(const UndoRecord& record);
    HRESULT UndoDelete(const UndoRecord& record);
    // Registers every topic of `subtree` under a new id; on failure none stays registered.
    HRESULT RegisterSubtree(const std::vector<CTask*>& subtree);
    void UnregisterSubtree(const std::vector<CTask*>& subtree, size_t count);
    // OnFireTaskNew for every topic of a subtree that has just been registered, parents first.
    void ReportNew(const std::vector<CTask*>& subtree);
    // Asks the view to show `task` when it is in the tree; a topic out of the tree is never shown.
    void ShowIfAttached(CTask* task);
    // The undo list's ends, keeping the count of references below.
    void PushUndo(UndoRecord&& record);
    UndoRecord PopOldestUndo();
    UndoRecord PopNewestUndo();
    void CountUndoReferences(const UndoRecord& record, int delta);

    bn::com::CComPtr<CTaskList> m_pRootList;
    std::deque<UndoRecord> m_undo;  // oldest first
    // How many times the records name each topic (live topic, parent, topic to show): the copy of a
    // deleted topic takes over the records that name it without a look at every record, so a
    // command that deletes many topics takes time in proportion to them.
    std::unordered_map<const CTask*, unsigned> m_undoReferences;
    size_t m_nUndoSteps = 0;  // steps among the records: a group counts once
    // Records added and undone, ever; the count at the last save.
    unsigned long long m_undoChanges = 0, m_savedUndoChanges = 0;
    unsigned m_undoGroupDepth = 0;
    unsigned m_undoGroup = 0;  // the latest group's number
    // The topics by id: the ids 1..MaxTaskID that draws give in a table indexed by id (a draw tests
    // one entry, and a topic costs no node of a map), the others that a document or a caller chose
    // in a map. The table is made in blocks of a page, each with the first topic whose id falls in
    // it: a small map does not clear a quarter megabyte of table on its way to the screen.
    static constexpr size_t IdBlockSize = 512;
    using IdBlock = std::array<bn::com::CComPtr<CTask>, IdBlockSize>;
    bn::com::CComPtr<CTask>* IdSlot(LONG id) const; // null when the id's block is not made
    std::vector<std::unique_ptr<IdBlock>> m_idsInRange;
    LONG m_nIdsInRange = 0;  // topics in the table
    std::unordered_map<LONG, bn::com::CComPtr<CTask>> m_idsOutOfRange;
    ITaskEvents* m_pEventSink = nullptr;
};

// Keeps an undo group open for as long as it lives; a null tree does nothing.
class UndoGroup
{
  public:
    explicit UndoGroup(CTaskTree* tree) : m_tree(tree)
    {
        if (m_tree) m_tree->BeginUndoGroup();
    }
    ~UndoGroup()
    {
        if (m_tree) m_tree->EndUndoGroup();
    }
    UndoGroup(const UndoGroup&) = delete;
    UndoGroup& operator=(const UndoGroup&) = delete;

  private:
    bn::com::CComPtr<CTaskTree> m_tree;
};
