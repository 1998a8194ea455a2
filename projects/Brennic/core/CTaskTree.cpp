// CTaskTree: the root list, the id map and ITaskTree. The undo list is in CTaskTreeUndo.cpp.
#include "Brennic/core/CTaskTree.h"

#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/ModelBool.h"
#include "common/MaxTaskCount.h"
#include "common/MaxTaskDepth.h"
#include "platform/win/Rand.h"

#include <ctime>
#include <memory>

// Document readers refuse a document with more topics than there are ids.
static_assert(CTaskTree::MaxTaskID == MaxTaskCount);

CTaskTree::CTaskTree() = default;

HRESULT CTaskTree::finalConstruct()
{
    bn::win::srand(unsigned(std::time(nullptr)));
    return bn::com::createObject(&m_pRootList, this, static_cast<CTask*>(nullptr));
}

CTaskTree::~CTaskTree()
{
    ClearUndo();
    // Topics that callers still hold must not reach this tree once it is gone.
    if (m_pRootList) {
        m_pRootList->InternalDeleteAllTasks();
        m_pRootList->InternalSetTaskTree(nullptr);
    }
    m_idsInRange.clear();
    m_idsOutOfRange.clear();
}

LONG CTaskTree::NewTaskID()
{
    if (m_nIdsInRange >= MaxTaskID) return -1;
    // Draws until a free id comes up. When the map is nearly full that can take long, so after many
    // draws the lowest free id is taken instead; the count above says that there is one.
    constexpr int MaxDraws = 1 << 20;
    for (int draw = 0; draw < MaxDraws; ++draw) {
        const LONG id = bn::win::rand();
        if (id != RootParentID && !IsTaken(id)) return id;
    }
    for (LONG id = 1; id <= MaxTaskID; ++id)
        if (!IsTaken(id)) return id;
    return -1;
}

bn::com::CComPtr<CTask>* CTaskTree::IdSlot(LONG id) const
{
    const size_t block = size_t(id) / IdBlockSize;
    if (block >= m_idsInRange.size() || !m_idsInRange[block]) return nullptr;
    return std::addressof((*m_idsInRange[block])[size_t(id) % IdBlockSize]); // CComPtr has its own &
}

bool CTaskTree::IsTaken(LONG id) const
{
    if (id >= 1 && id <= MaxTaskID) {
        const bn::com::CComPtr<CTask>* slot = IdSlot(id);
        return slot && *slot;
    }
    return m_idsOutOfRange.contains(id);
}

void CTaskTree::Register(LONG id, CTask* task)
{
    if (id >= 1 && id <= MaxTaskID) {
        if (m_idsInRange.empty()) m_idsInRange.resize(size_t(MaxTaskID) / IdBlockSize + 1);
        std::unique_ptr<IdBlock>& block = m_idsInRange[size_t(id) / IdBlockSize];
        if (!block) block = std::make_unique<IdBlock>();
        (*block)[size_t(id) % IdBlockSize] = task;
        ++m_nIdsInRange;
    } else {
        m_idsOutOfRange.emplace(id, task);
    }
}

LONG CTaskTree::OnAddTask(CTask* task)
{
    const LONG id = NewTaskID();
    if (id == -1) return -1;
    try {
        Register(id, task);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return id;
}

bool CTaskTree::OnAddTask(LONG id, CTask* task)
{
    // 0 counts as taken: it names the root list wherever a parent id is passed.
    if (id == RootParentID || IsTaken(id)) return false;
    try {
        Register(id, task);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CTaskTree::UnregisterTask(const CTask* task)
{
    const LONG id = task->InternalGetID();
    if (FindTask(id) != task) return;
    if (id >= 1 && id <= MaxTaskID) {
        IdSlot(id)->Release();
        --m_nIdsInRange;
    } else {
        m_idsOutOfRange.erase(id);
    }
}

CTask* CTaskTree::FindTask(LONG id) const
{
    if (id >= 1 && id <= MaxTaskID) {
        const bn::com::CComPtr<CTask>* slot = IdSlot(id);
        return slot ? slot->p : nullptr;
    }
    const auto it = m_idsOutOfRange.find(id);
    return it == m_idsOutOfRange.end() ? nullptr : static_cast<CTask*>(it->second);
}

bool CTaskTree::IsAttached(const CTask* task) const
{
    return task && task->InternalGetID() != -1 && FindTask(task->InternalGetID()) == task;
}

CTaskList* CTaskTree::ListOfParent(LONG parentID) const
{
    if (parentID == RootParentID) return m_pRootList;
    CTask* parent = FindTask(parentID);
    return parent ? parent->InternalGetSubtasks() : nullptr;
}

HRESULT CTaskTree::get_RootTasks(ITaskList** ppTasks)
{
    if (!ppTasks) return E_POINTER;
    *ppTasks = m_pRootList;
    m_pRootList->AddRef();
    return S_OK;
}

HRESULT CTaskTree::get_CountTasks(LONG* pnCount)
{
    if (!pnCount) return E_POINTER;
    *pnCount = m_nIdsInRange + LONG(m_idsOutOfRange.size());
    return S_OK;
}

HRESULT CTaskTree::get_SelectedItem(ITask** ppTask)
{
    if (!ppTask) return E_POINTER;
    CTask* current = m_pEventSink ? m_pEventSink->GetCurrentTask() : nullptr;
    *ppTask = current;
    if (!current) return S_FALSE;
    current->AddRef();
    return S_OK;
}

HRESULT CTaskTree::GetTask(LONG TaskID, ITask** ppTask)
{
    if (!ppTask) return E_POINTER;
    CTask* task = FindTask(TaskID);
    *ppTask = task;
    if (!task) return E_INVALIDARG;
    task->AddRef();
    return S_OK;
}

HRESULT CTaskTree::AddTask(LONG ParentTaskID, LONG iIndex, BSTR bsName, ITask** ppNewTask)
{
    return AddTaskWithID(ParentTaskID, -1, iIndex, bsName, ppNewTask);
}

HRESULT CTaskTree::AddTaskWithID(LONG ParentTaskID, LONG TaskID, LONG iIndex, BSTR bsName, ITask** ppNewTask)
{
    CTaskList* list = ListOfParent(ParentTaskID);
    if (!list) {
        if (ppNewTask) *ppNewTask = nullptr;
        return E_INVALIDARG;
    }
    return list->AddWithID(TaskID, iIndex, bsName, ppNewTask);
}

HRESULT CTaskTree::SilentAddTaskWithID(LONG ParentTaskID, LONG TaskID, LONG iIndex, BSTR bsName,
                                       ITask** ppNewTask)
{
    CTaskList* list = ListOfParent(ParentTaskID);
    if (!list) {
        if (ppNewTask) *ppNewTask = nullptr;
        return E_INVALIDARG;
    }
    return list->SilentAddWithID(TaskID, iIndex, bsName, ppNewTask);
}

HRESULT CTaskTree::DeleteTask(LONG TaskID)
{
    const bn::com::CComPtr<CTaskTree> self(this);  // whatever the sink does while it is told
    bn::com::CComPtr<CTask> task = FindTask(TaskID);
    if (!task) return E_INVALIDARG;
    const HRESULT hr = task->InternalGetParentList()->InternalDeleteTask(task);
    if (m_pEventSink) m_pEventSink->OnRedraw();
    return hr;
}

HRESULT CTaskTree::MoveTask(LONG TaskID, LONG NewParentTaskID, LONG iNewIndex)
{
    CTask* task = FindTask(TaskID);
    if (!task) return E_INVALIDARG;
    CTask* parent = nullptr;
    if (NewParentTaskID != RootParentID) {
        parent = FindTask(NewParentTaskID);
        if (!parent) return E_INVALIDARG;
    }
    return InternalMoveTask(task, parent, iNewIndex);
}

bool CTaskTree::CanMoveTask(const CTask* task, const CTask* newParent) const
{
    if (!IsAttached(task) || (newParent && !IsAttached(newParent))) return false;
    // A topic cannot go below itself: the subtree would leave the tree as a cycle.
    int parentDepth = 0;
    for (const CTask* p = newParent; p; p = p->InternalGetParentTask(), ++parentDepth)
        if (p == task) return false;
    return parentDepth + task->InternalGetSubtreeHeight() <= MaxTaskDepth;
}

HRESULT CTaskTree::InternalMoveTask(CTask* task, CTask* newParent, LONG index)
{
    CTaskList* target = newParent ? newParent->InternalGetSubtasks() : static_cast<CTaskList*>(m_pRootList);
    try {
        if (!CanMoveTask(task, newParent)) return E_INVALIDARG;
        return target->InternalMoveTask(task->InternalGetParentList(), task, index);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT CTaskTree::DeleteAllTasks()
{
    const bn::com::CComPtr<CTaskTree> self(this);
    if (m_pEventSink) m_pEventSink->OnTaskDeletAll();
    m_pRootList->InternalDeleteAllTasks();
    if (m_pEventSink) m_pEventSink->OnRedraw();
    return S_OK;
}

HRESULT CTaskTree::TaskIDExists(LONG TaskID, VARIANT_BOOL* pvbExists)
{
    if (!pvbExists) return E_POINTER;
    *pvbExists = ToVariantBool(IsTaken(TaskID));
    return S_OK;
}

HRESULT CTaskTree::Reset()
{
    DeleteAllTasks();
    return S_OK;
}
