// An ordered list of topics: the tree's root list or the subtasks of one topic. The list holds one
// reference to each of its topics; its tree and owner pointers hold none (the owner topic holds
// the list, the tree holds the root list).
#pragma once
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/Brennic.h"

#include <vector>

class CTask;
class CTaskTree;

class CTaskList final : public bn::com::ObjectRoot<CTaskList>, public bn::com::IDispatchImpl<ITaskList> {
    BN_INTERFACE_MAP(CTaskList, ITaskList)

public:
    static constexpr LONG AppendIndex = -1;

    CTaskList(CTaskTree* tree, CTask* owner);

    // ITaskList
    HRESULT get_Count(LONG* pnCount) override;
    HRESULT get_Tasks(LONG iIndex, ITask** ppTask) override;
    HRESULT Add(LONG iIndex, BSTR bsName, ITask** ppNewTask) override;
    HRESULT AddWithID(LONG TaskID, LONG iIndex, BSTR bsName, ITask** ppNewTask) override;
    HRESULT SilentAddWithID(LONG TaskID, LONG iIndex, BSTR bsName, ITask** ppNewTask) override;

    // Moves `task` from `source` into this list at `index` (-1 or the count: last).
    HRESULT InternalMoveTask(CTaskList* source, CTask* task, LONG index);
    HRESULT InternalDeleteTask(CTask* task);
    // Detaches every topic (and its subtree) and empties the list; no notification.
    HRESULT InternalDeleteAllTasks();
    // Moves `task`, which this list holds, to `index` in 0..count-1.
    HRESULT InternalSetTaskIndex(CTask* task, LONG index);
    LONG IndexOf(const CTask* task) const;
    // Inserts a topic that no tree knows yet at `index`, or last when the list has no more topics
    // than that; no id and no notification (the undo list's hidden copies and their return).
    void InternalInsertDetached(CTask* task, LONG index);

    LONG Count() const { return LONG(m_tasks.size()); }
    CTask* At(LONG index) const { return m_tasks[size_t(index)]; }
    CTaskTree* InternalGetTaskTree() const { return m_pTree; }
    void InternalSetTaskTree(CTaskTree* tree) { m_pTree = tree; }
    CTask* InternalGetOwner() const { return m_pOwner; }
    void InternalSetOwner(CTask* owner) { m_pOwner = owner; }

private:
    ~CTaskList();
    // Fails with E_FAIL when the list is out of the tree or its owner is at MaxTaskDepth.
    HRESULT AddTask(LONG taskID, LONG index, BSTR name, ITask** ppNewTask, bool notify);
    // Takes the topic at `from` out and puts it back so that it ends at `to` (the count: last).
    void Rotate(size_t from, size_t to);

    std::vector<bn::com::CComPtr<CTask>> m_tasks;
    CTaskTree* m_pTree;
    CTask* m_pOwner;
};
