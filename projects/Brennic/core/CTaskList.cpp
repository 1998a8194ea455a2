#include "Brennic/core/CTaskList.h"

#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "common/MaxTaskDepth.h"

#include <algorithm>

using bn::com::CComPtr;

CTaskList::CTaskList(CTaskTree* tree, CTask* owner) : m_pTree(tree), m_pOwner(owner) {}

CTaskList::~CTaskList() = default;

HRESULT CTaskList::get_Count(LONG* pnCount)
{
    if (!pnCount) return E_POINTER;
    *pnCount = Count();
    return S_OK;
}

HRESULT CTaskList::get_Tasks(LONG iIndex, ITask** ppTask)
{
    if (!ppTask) return E_POINTER;
    *ppTask = nullptr;
    if (iIndex < 0 || iIndex >= Count()) return E_INVALIDARG;
    *ppTask = At(iIndex);
    (*ppTask)->AddRef();
    return S_OK;
}

HRESULT CTaskList::Add(LONG iIndex, BSTR bsName, ITask** ppNewTask)
{
    return AddWithID(-1, iIndex, bsName, ppNewTask);
}

HRESULT CTaskList::AddWithID(LONG TaskID, LONG iIndex, BSTR bsName, ITask** ppNewTask)
{
    return AddTask(TaskID, iIndex, bsName, ppNewTask, true);
}

HRESULT CTaskList::SilentAddWithID(LONG TaskID, LONG iIndex, BSTR bsName, ITask** ppNewTask)
{
    return AddTask(TaskID, iIndex, bsName, ppNewTask, false);
}

HRESULT CTaskList::AddTask(LONG taskID, LONG index, BSTR name, ITask** ppNewTask, bool notify)
{
    // A list outside the tree (the subtasks of a deleted topic or of an undo copy) makes no topics:
    // they would take ids in the map without being reachable from the root.
    if (!m_pTree || (m_pOwner && !m_pTree->IsAttached(m_pOwner))) return E_FAIL;
    if (!ppNewTask) return E_POINTER;
    *ppNewTask = nullptr;
    if (index != AppendIndex && (index < 0 || index > Count())) return E_INVALIDARG;
    if (m_pOwner && m_pOwner->InternalGetDepth() >= MaxTaskDepth) return E_FAIL;

    CComPtr<CTask> task;
    HRESULT hr = bn::com::createObject(&task);
    if (FAILED(hr)) return hr;
    hr = task->Initialize(m_pTree, m_pOwner, name);
    if (FAILED(hr)) return hr;

    // An id that is taken (0 always is) is silently replaced by a new one; the caller reads get_ID.
    LONG id = taskID;
    if (taskID == -1 || !m_pTree->OnAddTask(taskID, task)) id = m_pTree->OnAddTask(task);
    if (id == -1) return E_OUTOFMEMORY;  // every id is in use
    task->InternalSetID(id);
    try {
        if (index == AppendIndex || index == Count())
            m_tasks.push_back(task);
        else
            m_tasks.insert(m_tasks.begin() + index, task);
    } catch (const std::bad_alloc&) {
        m_pTree->UnregisterTask(task);
        task->InternalSetID(-1);
        return E_OUTOFMEMORY;
    }
    *ppNewTask = task;
    task->AddRef();
    if (notify) {
        if (ITaskEvents* sink = m_pTree->GetEventSink()) sink->OnTaskAdd(task);
    }
    return S_OK;
}

LONG CTaskList::IndexOf(const CTask* task) const
{
    const auto it = std::find_if(m_tasks.begin(), m_tasks.end(), [task](const CComPtr<CTask>& t) { return t == task; });
    return it == m_tasks.end() ? -1 : LONG(it - m_tasks.begin());
}

void CTaskList::Rotate(size_t from, size_t to)
{
    to = std::min(to, m_tasks.size() - 1);
    if (from < to)
        std::rotate(m_tasks.begin() + from, m_tasks.begin() + from + 1, m_tasks.begin() + to + 1);
    else if (to < from)
        std::rotate(m_tasks.begin() + to, m_tasks.begin() + from, m_tasks.begin() + from + 1);
}

HRESULT CTaskList::InternalMoveTask(CTaskList* source, CTask* task, LONG index)
{
    if (index != AppendIndex && (index < 0 || index > Count())) return E_INVALIDARG;
    const LONG position = source ? source->IndexOf(task) : -1;
    if (position < 0) return E_INVALIDARG;
    if (source == this) {
        if (position == index) return S_FALSE;
        Rotate(size_t(position), index == AppendIndex ? m_tasks.size() : size_t(index));
    } else {
        CComPtr<CTask> keep(task);
        if (index == AppendIndex || index == Count())
            m_tasks.push_back(keep);
        else
            m_tasks.insert(m_tasks.begin() + index, keep);
        source->m_tasks.erase(source->m_tasks.begin() + position);
        task->InternalSetParentTask(m_pOwner);
    }
    if (ITaskEvents* sink = m_pTree ? m_pTree->GetEventSink() : nullptr) sink->OnTaskMove(task);
    return S_OK;
}

HRESULT CTaskList::InternalDeleteTask(CTask* task)
{
    // The sink may change the model while it is told, even delete this list's owner (which frees
    // the list) or the topic itself: all three stay alive until the delete is over.
    const CComPtr<CTaskList> self(this);
    const CComPtr<CTask> keep(task);
    const CComPtr<CTaskTree> tree(m_pTree);
    ITaskEvents* sink = tree ? tree->GetEventSink() : nullptr;
    if (sink) sink->OnTaskDelete(task);
    const LONG position = IndexOf(task);
    if (position < 0) return E_INVALIDARG;
    task->InternalDetach();
    m_tasks.erase(m_tasks.begin() + position);
    if (sink) sink->OnTasksRefresh();
    return S_OK;
}

HRESULT CTaskList::InternalDeleteAllTasks()
{
    // Taken out first, so the list is already empty while the topics are detached and released.
    std::vector<CComPtr<CTask>> tasks;
    tasks.swap(m_tasks);
    for (CTask* task : tasks)
        task->InternalDetach();
    return S_OK;
}

HRESULT CTaskList::InternalSetTaskIndex(CTask* task, LONG index)
{
    if (index < 0 || index >= Count()) return E_INVALIDARG;
    const LONG position = IndexOf(task);
    if (position < 0) return E_FAIL;
    if (position == index) return S_FALSE;
    Rotate(size_t(position), size_t(index));
    if (ITaskEvents* sink = m_pTree ? m_pTree->GetEventSink() : nullptr) sink->OnTaskMove(task);
    return S_OK;
}

void CTaskList::InternalInsertDetached(CTask* task, LONG index)
{
    CComPtr<CTask> keep(task);
    if (index < 0 || index >= Count())
        m_tasks.push_back(keep);
    else
        m_tasks.insert(m_tasks.begin() + index, keep);
    task->InternalSetParentTask(m_pOwner);
}
