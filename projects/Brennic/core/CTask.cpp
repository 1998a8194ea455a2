// CTask: construction, place in the tree, lock, undo and the flags. Properties are in
// CTaskProperties.cpp, font, colours and ink bitmaps in CTaskFont.cpp.
#include "Brennic/core/CTask.h"

#include "Brennic/core/CAttachments.h"
#include "Brennic/core/CMMAttachments.h"
#include "Brennic/core/CTaskAttributes.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "Brennic/core/LockPassword.h"
#include "Brennic/core/ModelBool.h"
#include "Brennic/core/ModelText.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

using bn::com::createObject;

CTask::CTask() = default;

HRESULT CTask::finalConstruct()
{
    // The name is the one text every topic has; it starts empty rather than null.
    return StoreText(m_bsName, nullptr, NullText::AsEmpty);
}

// The rare fields are created on first need and kept until the topic dies. With nothrow new, a
// failed allocation gives nullptr, which callers turn into E_OUTOFMEMORY.
CTask::Rare* CTask::MakeRare()
{
    if (!m_pRare) m_pRare.reset(new (std::nothrow) Rare);
    return m_pRare.get();
}

// With no Rare yet, every rare field reads as the same static null string, so no allocation is
// needed just to read.
const bn::com::CComBSTR& CTask::RareText(SharedText Rare::*field) const
{
    static const bn::com::CComBSTR none;
    return m_pRare ? ((*m_pRare).*field).Get() : none;
}

HRESULT CTask::StoreRareText(SharedText Rare::*field, BSTR value, NullText nullText, bool* storedNull)
{
    // Storing a null or empty text when no Rare exists would change nothing, since the field
    // already reads as null, so nothing is allocated. storedNull is true only for a null value
    // under NullText::Keep.
    if (!m_pRare && SysStringLen(value) == 0) {
        if (storedNull) *storedNull = !value && nullText == NullText::Keep;
        return S_OK;
    }
    Rare* rare = MakeRare();
    return rare ? StoreLeanText(rare->*field, value, nullText, storedNull) : E_OUTOFMEMORY;
}

// The list is created on first request, told the tree and this topic as owner. A const caller may
// trigger creation too. nullptr on failure lets callers answer E_OUTOFMEMORY.
CTaskList* CTask::InternalGetSubtasks() const
{
    if (!m_pSubtasks && FAILED(createObject(&m_pSubtasks, m_pTree, const_cast<CTask*>(this)))) return nullptr;
    return m_pSubtasks;
}

CTaskNote* CTask::InternalGetNote() const
{
    if (!m_pNote && FAILED(createObject(&m_pNote, const_cast<CTask*>(this)))) return nullptr;
    return m_pNote;
}

// Same lazy pattern as the subtasks and note, but these parts get no owner.
CTaskAttributes* CTask::InternalGetAttributes() const
{
    if (!m_pAttributes && FAILED(createObject(&m_pAttributes))) return nullptr;
    return m_pAttributes;
}

CAttachments* CTask::InternalGetAttachments() const
{
    if (!m_pAttachments && FAILED(createObject(&m_pAttachments))) return nullptr;
    return m_pAttachments;
}

CMMAttachments* CTask::InternalGetMMAttachments() const
{
    if (!m_pMMAttachments && FAILED(createObject(&m_pMMAttachments))) return nullptr;
    return m_pMMAttachments;
}

CTask::~CTask()
{
    // Whoever still holds the note, the subtask list or a child must not reach this topic again.
    if (m_pNote) m_pNote->InternalSetOwner(nullptr);
    if (m_pSubtasks) {
        // Only children that still name this topic as parent are reset; a child already moved
        // under another parent keeps it.
        for (LONG i = 0; i < m_pSubtasks->Count(); ++i) {
            CTask* child = m_pSubtasks->At(i);
            if (child->m_pParent == this) child->m_pParent = nullptr;
        }
        m_pSubtasks->InternalSetOwner(nullptr);
        m_pSubtasks->InternalSetTaskTree(nullptr);
    }
}

HRESULT CTask::Initialize(CTaskTree* tree, CTask* parent, BSTR name)
{
    // The tree is set before the parent, and the name is stored as in finalConstruct, so a null
    // name becomes empty.
    InternalSetTaskTree(tree);
    InternalSetParentTask(parent);
    return StoreText(m_bsName, name, NullText::AsEmpty);
}

CTaskTree* CTask::InternalGetTaskTree() const
{
    return m_pTree;
}

void CTask::InternalSetTaskTree(CTaskTree* tree)
{
    m_pTree = tree;
    // A list not made yet gets m_pTree when InternalGetSubtasks creates it.
    if (m_pSubtasks) m_pSubtasks->InternalSetTaskTree(tree);
}

void CTask::InternalDetach()
{
    // Subtasks are emptied while this topic is still registered. Then the topic is unregistered,
    // and parent and tree are cleared, so InternalGetParentList afterwards gives nullptr.
    if (m_pSubtasks) m_pSubtasks->InternalDeleteAllTasks();
    if (CTaskTree* tree = InternalGetTaskTree()) tree->UnregisterTask(this);
    m_pParent = nullptr;
    InternalSetTaskTree(nullptr);
}

CTaskList* CTask::InternalGetParentList() const
{
    // This may create the parent's list. A top-level topic's list is the tree's root list.
    if (m_pParent) return m_pParent->InternalGetSubtasks();
    CTaskTree* tree = InternalGetTaskTree();
    return tree ? tree->GetRootList() : nullptr;
}

LONG CTask::InternalGetIndex() const
{
    const CTaskList* list = InternalGetParentList();
    // -1 when the topic is in no list.
    return list ? list->IndexOf(this) : -1;
}

bool CTask::InternalHasSubtasks() const
{
    return m_pSubtasks && m_pSubtasks->Count() != 0;
}

int CTask::InternalGetDepth() const
{
    // Depth counts the topic itself: a top-level topic is 1, its child 2, its grandchild 3.
    int depth = 1;
    for (const CTask* p = m_pParent; p; p = p->m_pParent)
        ++depth;
    return depth;
}

int CTask::InternalGetSubtreeHeight() const
{
    // Iterative: it is what decides whether a subtree may go deeper.
    int height = 0;
    // Depth-first with an explicit stack of (topic, level). A leaf gives 1; a topic whose only
    // child has one leaf child gives 3.
    std::vector<std::pair<const CTask*, int>> pending{{this, 1}};
    while (!pending.empty()) {
        const auto [task, level] = pending.back();
        pending.pop_back();
        height = std::max(height, level);
        const CTaskList* children = task->m_pSubtasks;
        // A subtask list never created counts as no children.
        for (LONG i = 0; children && i < children->Count(); ++i)
            pending.emplace_back(children->At(i), level + 1);
    }
    return height;
}

ITaskEvents* CTask::GetEventSink() const
{
    const CTaskTree* tree = InternalGetTaskTree();
    // A topic the tree does not report as attached notifies no one.
    return tree && tree->IsAttached(this) ? tree->GetEventSink() : nullptr;
}

void CTask::Notify(TaskChangeCode code) const
{
    ITaskEvents* sink = GetEventSink();
    if (!sink) return;
    // Alive through the call even when the sink deletes the topic from the tree.
    const bn::com::CComPtr<CTask> self(const_cast<CTask*>(this));
    sink->OnTaskChange(self, code);
}

HRESULT CTask::get_ID(LONG* pTaskID)
{
    if (!pTaskID) return E_POINTER;
    *pTaskID = m_nID;
    return S_OK;
}

HRESULT CTask::get_Index(LONG* piIndex)
{
    if (!piIndex) return E_POINTER;
    // An ID of -1 gives E_FAIL here, as in put_Index, get_Subtasks and get_TaskTree.
    if (m_nID == -1) return E_FAIL;
    const LONG index = InternalGetIndex();
    if (index < 0) return E_FAIL;
    *piIndex = index;
    return S_OK;
}

HRESULT CTask::put_Index(LONG newVal)
{
    if (m_nID == -1) return E_FAIL;
    CTaskList* list = InternalGetParentList();
    return list ? list->InternalSetTaskIndex(this, newVal) : E_FAIL;
}

HRESULT CTask::get_ParentTask(ITask** ppTask)
{
    if (!ppTask) return E_POINTER;
    *ppTask = m_pParent;
    // A top-level topic gives S_FALSE with a null pointer. Otherwise the caller owns the added
    // reference.
    if (!m_pParent) return S_FALSE;
    m_pParent->AddRef();
    return S_OK;
}

HRESULT CTask::get_ParentTasks(ITaskList** ppTasks)
{
    if (!ppTasks) return E_POINTER;
    CTaskList* list = InternalGetParentList();
    *ppTasks = list;
    if (!list) return E_FAIL;  // in no tree: no list holds the topic
    list->AddRef();
    return S_OK;
}

HRESULT CTask::get_HasSubtasks(VARIANT_BOOL* pvbHasSubtasks)
{
    if (!pvbHasSubtasks) return E_POINTER;
    *pvbHasSubtasks = ToVariantBool(InternalHasSubtasks());
    return S_OK;
}

HRESULT CTask::get_Subtasks(ITaskList** ppTasks)
{
    if (!ppTasks) return E_POINTER;
    *ppTasks = nullptr;
    if (m_nID == -1) return E_FAIL;
    // The first request creates the list.
    CTaskList* list = InternalGetSubtasks();
    if (!list) return E_OUTOFMEMORY;
    *ppTasks = list;
    list->AddRef();
    return S_OK;
}

HRESULT CTask::get_TaskTree(ITaskTree** ppTaskTree)
{
    if (!ppTaskTree) return E_POINTER;
    *ppTaskTree = nullptr;
    CTaskTree* tree = InternalGetTaskTree();
    if (m_nID == -1 || !tree) return E_FAIL;
    *ppTaskTree = tree;
    tree->AddRef();
    return S_OK;
}

HRESULT CTask::get_IsTaskSelected(VARIANT_BOOL* pvbTaskSelected)
{
    if (!pvbTaskSelected) return E_POINTER;
    *pvbTaskSelected = ToVariantBool(m_bSelected);
    return S_OK;
}

HRESULT CTask::get_Attributes(ITaskAttributes** ppAttributes)
{
    if (!ppAttributes) return E_POINTER;
    *ppAttributes = InternalGetAttributes();
    if (!*ppAttributes) return E_OUTOFMEMORY;
    (*ppAttributes)->AddRef();
    return S_OK;
}

HRESULT CTask::IsPartMade(TaskPart part)
{
    // Tells whether a part already exists without creating it, unlike the getters: S_OK when made,
    // S_FALSE when not, E_INVALIDARG for any other value.
    switch (part) {
    case TaskPart::Attributes:
        return m_pAttributes ? S_OK : S_FALSE;
    case TaskPart::Attachments:
        return m_pAttachments ? S_OK : S_FALSE;
    case TaskPart::MMAttachments:
        return m_pMMAttachments ? S_OK : S_FALSE;
    }
    return E_INVALIDARG;
}

HRESULT CTask::get_Note(ITaskNote** ppTaskNote)
{
    if (!ppTaskNote) return E_POINTER;
    *ppTaskNote = InternalGetNote();
    if (!*ppTaskNote) return E_OUTOFMEMORY;
    (*ppTaskNote)->AddRef();
    return S_OK;
}

HRESULT CTask::get_Attachments(IAttachments** ppAttachmetns)
{
    if (!ppAttachmetns) return E_POINTER;
    *ppAttachmetns = InternalGetAttachments();
    if (!*ppAttachmetns) return E_OUTOFMEMORY;
    (*ppAttachmetns)->AddRef();
    return S_OK;
}

HRESULT CTask::get_MMAttachments(IMMAttachments** ppMMAttachments)
{
    if (!ppMMAttachments) return E_POINTER;
    *ppMMAttachments = InternalGetMMAttachments();
    if (!*ppMMAttachments) return E_OUTOFMEMORY;
    (*ppMMAttachments)->AddRef();
    return S_OK;
}

HRESULT CTask::GetLockInfo(VARIANT_BOOL* pvbIsLocked, VARIANT_BOOL* pvbIsNotesLocked, BSTR* pbsPassword)
{
    if (pvbIsLocked) *pvbIsLocked = ToVariantBool(m_bLocked);
    if (pvbIsNotesLocked) *pvbIsNotesLocked = ToVariantBool(m_bNotesLocked);
    // The password handed back is the stored text, not what was given. It is null when no rare
    // fields exist.
    return pbsPassword ? CopyLeanText(RareText(&Rare::password), pbsPassword) : S_OK;
}

HRESULT CTask::SetLockInfo(VARIANT_BOOL vbIsLocked, VARIANT_BOOL vbIsNotesLocked, BSTR bsPassword)
{
    // Only the salted hash of a password is kept (and so saved); see LockPassword.h.
    const std::u16string_view given = bsPassword ? std::u16string_view(bsPassword, SysStringLen(bsPassword)) : u"";
    // A null password and an empty one are both treated as empty text.
    bn::com::CComBSTR stored(StoredLockPassword(given));
    if (!stored) return E_OUTOFMEMORY;
    // The password is stored before the flags change, so a failure leaves both flags and the
    // dispatcher untouched.
    if (FAILED(StoreRareText(&Rare::password, stored, NullText::AsEmpty))) return E_OUTOFMEMORY;
    m_bLocked = IsTrue(vbIsLocked);
    m_bNotesLocked = IsTrue(vbIsNotesLocked);
    ModelHook<ITaskInfoDispatcher>::Get().OnTaskLockChanged(this, m_bLocked);
    return S_OK;
}

HRESULT CTask::SaveChanges(BNAction action)
{
    // Outside a tree nothing is recorded, yet the call still succeeds.
    if (CTaskTree* tree = InternalGetTaskTree()) tree->AddUndo(this, action);
    return S_OK;
}

HRESULT CTask::RefreshTask()
{
    // Only raises a refresh event; with no sink it does nothing.
    Notify(TaskChangeRefresh);
    return S_OK;
}

HRESULT CTask::get_ModifyMask(UINT* nModifyMask)
{
    if (!nModifyMask) return E_POINTER;
    *nModifyMask = m_nModifyMask;
    return S_OK;
}

HRESULT CTask::put_ModifyMask(UINT newVal)
{
    m_nModifyMask = newVal;
    return S_OK;
}

HRESULT CTask::AddModifyMask(UINT nModifyMask)
{
    // Bits are added, never cleared: a mask of 0x1 after AddModifyMask(0x4) is 0x5. put_ModifyMask
    // replaces the whole mask.
    m_nModifyMask |= nModifyMask;
    return S_OK;
}

HRESULT CTask::get_IsExpanded(VARIANT_BOOL* vbExpanded)
{
    if (!vbExpanded) return E_POINTER;
    *vbExpanded = ToVariantBool(!m_bCollapsed);
    return S_OK;
}

HRESULT CTask::put_IsExpanded(VARIANT_BOOL newVal)
{
    // Kept inverted as m_bCollapsed; get_IsExpanded inverts it back.
    m_bCollapsed = !IsTrue(newVal);
    return S_OK;
}

HRESULT CTask::get_IsNotesModified(VARIANT_BOOL* vbIsNotesModified)
{
    if (!vbIsNotesModified) return E_POINTER;
    *vbIsNotesModified = ToVariantBool(m_bNotesModified);
    return S_OK;
}

HRESULT CTask::put_IsNotesModified(VARIANT_BOOL newVal)
{
    m_bNotesModified = IsTrue(newVal);
    return S_OK;
}
