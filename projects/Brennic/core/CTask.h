// One topic of a map: the in-memory record of every property of the topic and its automation
// object (ITask) at once. Topics are made by task lists and by the undo list only.
//
// Ownership: the topic holds one reference to its subtask list, note, attributes, attachment list
// and host-map attachment list, and owns its font and ink bitmaps. It does not own its parent. A
// topic is attached while its tree's id map holds it under its ID; only an attached topic reports
// changes to the tree's event sink.
//
// Most topics have no subtopics, attachments or attributes, and many no note: those parts are made
// on first use (a getter makes it), so a large map does not carry thousands of empty objects. Walks
// over many topics use the ...IfAny accessors, which make nothing. Empty texts are kept as null and
// handed out as empty texts.
#pragma once
#include "Brennic/core/Colorref.h"
#include "Brennic/core/IInkBitmap.h"
#include "Brennic/core/ModelText.h"
#include "Brennic/core/ITaskEvents.h"
#include "Brennic/core/LeanValue.h"
#include "Brennic/core/SharedText.h"
#include "Brennic/core/TaskFont.h"
#include "common/ITaskParts.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/Brennic.h"

#include <memory>
#include <string>
#include <vector>

class CTaskTree;
class CTaskList;
class CTaskNote;
class CTaskAttributes;
class CAttachments;
class CMMAttachments;

class CTask final : public bn::com::ObjectRoot<CTask>, public bn::com::IDispatchImpl<ITask>, public ITaskParts {
    BN_INTERFACE_MAP(CTask, ITask, ITaskParts)

public:
    // State the topic tree control keeps on the topic for its rows.
    struct Layout {
        tagRECT rowRect{};
        tagRECT hitRect{};
        LONG depth = 0;
        LONG captionLineHeight = 0;
        LONG childrenConnectorY = 0;
        LeanValue<std::u16string> numbering;  // empty unless numbering is shown
    };

    static constexpr LONG DefaultRowHeight = 20;
    static constexpr LONG MinInkRowHeight = 25;

    CTask();
    HRESULT finalConstruct();

    // ITask
    HRESULT get_ID(LONG* pTaskID) override;
    HRESULT get_Index(LONG* piIndex) override;
    HRESULT put_Index(LONG newVal) override;
    HRESULT get_ParentTask(ITask** ppTask) override;
    HRESULT get_ParentTasks(ITaskList** ppTasks) override;
    HRESULT get_HasSubtasks(VARIANT_BOOL* pvbHasSubtasks) override;
    HRESULT get_Subtasks(ITaskList** ppTasks) override;
    HRESULT get_TaskTree(ITaskTree** ppTaskTree) override;
    HRESULT get_Name(BSTR* pbsName) override;
    HRESULT put_Name(BSTR newVal) override;
    HRESULT get_Priority(BNPriority* pPriority) override;
    HRESULT put_Priority(BNPriority newVal) override;
    HRESULT get_StartDate(DATE* pDate) override;
    HRESULT put_StartDate(DATE newVal) override;
    HRESULT get_EndDate(DATE* pDate) override;
    HRESULT put_EndDate(DATE newVal) override;
    HRESULT get_Duration(double* pDuration) override;
    HRESULT put_Duration(double newVal) override;
    HRESULT get_DurationUnit(BNDurationUnit* pUnit) override;
    HRESULT put_DurationUnit(BNDurationUnit newVal) override;
    HRESULT get_PercentComplete(LONG* pnPercentComplete) override;
    HRESULT put_PercentComplete(LONG newVal) override;
    HRESULT get_Resources(BSTR* pbsResources) override;
    HRESULT put_Resources(BSTR newVal) override;
    HRESULT get_Categories(BSTR* pbsCategories) override;
    HRESULT put_Categories(BSTR newVal) override;
    HRESULT get_IsTabletTask(VARIANT_BOOL* pvbIsTabletTask) override;
    HRESULT put_IsTabletTask(VARIANT_BOOL newVal) override;
    HRESULT get_TabletData(BSTR* pbsTabletData) override;
    HRESULT put_TabletData(BSTR newVal) override;
    HRESULT get_PenWidth(LONG* pnPenWidth) override;
    HRESULT put_PenWidth(LONG newVal) override;
    HRESULT get_IsTaskSelected(VARIANT_BOOL* pvbTaskSelected) override;
    HRESULT get_Attributes(ITaskAttributes** ppAttributes) override;
    HRESULT get_Note(ITaskNote** ppTaskNote) override;
    HRESULT GetLockInfo(VARIANT_BOOL* pvbIsLocked, VARIANT_BOOL* pvbIsNotesLocked, BSTR* pbsPassword) override;
    HRESULT SetLockInfo(VARIANT_BOOL vbIsLocked, VARIANT_BOOL vbIsNotesLocked, BSTR bsPassword) override;
    HRESULT SaveChanges(BNAction action) override;
    HRESULT GetHyperlink(BSTR* pbsHyperLink, BSTR* pbsHyperLinkName, BSTR* pbsHyperLinkArgs) override;
    HRESULT SetHyperlink(BSTR bsHyperLink, BSTR bsHyperLinkName, BSTR bsHyperLinkArgs) override;
    HRESULT SetDefaultColors() override;
    HRESULT get_TabletBitmapHandle(LONG* pnTabletBitmapHandle) override;
    HRESULT get_StretchedTabletBitmapHandle(LONG nWidth, LONG nHeight, LONG* pnTabletBitmapHandle) override;
    HRESULT get_StrikeOut(VARIANT_BOOL* vbStrikeOut) override;
    HRESULT put_StrikeOut(VARIANT_BOOL newVal) override;
    HRESULT SetFont(BSTR bsFontName, LONG nHeight, LONG nBackColor, LONG nForeColor, VARIANT_BOOL vbBold,
                    VARIANT_BOOL vbItalic, VARIANT_BOOL vbUnderline) override;
    HRESULT SetFontConverted(BSTR bsFontName, LONG nHeight, LONG nBackColor, LONG nForeColor, VARIANT_BOOL vbBold,
                             VARIANT_BOOL vbItalic, VARIANT_BOOL vbUnderline, BYTE nAlpha) override;
    HRESULT GetFont(BSTR* pbsFontName, LONG* pnHeight, LONG* pnBackColor, LONG* pnForeColor, VARIANT_BOOL* pvbBold,
                    VARIANT_BOOL* pvbItalic, VARIANT_BOOL* pvbUnderline) override;
    HRESULT GetFontConverted(BSTR* pbsFontName, LONG* pnHeight, LONG* pnBackColor, LONG* pnForeColor,
                             VARIANT_BOOL* pvbBold, VARIANT_BOOL* pvbItalic, VARIANT_BOOL* pvbUnderline,
                             BYTE* pnAlpha) override;
    HRESULT RefreshTask() override;
    HRESULT get_ModifyMask(UINT* nModifyMask) override;
    HRESULT put_ModifyMask(UINT newVal) override;
    HRESULT AddModifyMask(UINT nModifyMask) override;
    HRESULT get_Attachments(IAttachments** ppAttachmetns) override;
    HRESULT get_MMAttachments(IMMAttachments** ppMMAttachments) override;
    HRESULT get_Transparency(INT* nTransparency) override;
    HRESULT put_Transparency(INT newVal) override;
    HRESULT get_BackColorWithAlpha(LONG* nBackColor) override;
    HRESULT get_FillColor(LONG* nFillColor) override;
    HRESULT put_FillColor(LONG newVal) override;
    HRESULT get_IsExpanded(VARIANT_BOOL* vbExpanded) override;
    HRESULT put_IsExpanded(VARIANT_BOOL newVal) override;
    HRESULT get_IsNotesModified(VARIANT_BOOL* vbIsNotesModified) override;
    HRESULT put_IsNotesModified(VARIANT_BOOL newVal) override;

    // ITaskParts
    HRESULT IsPartMade(TaskPart part) override;

    // Binds a new topic: tree, parent and caption (null as empty).
    HRESULT Initialize(CTaskTree* tree, CTask* parent, BSTR name);
    void InternalSetParentTask(CTask* parent) { m_pParent = parent; }
    CTask* InternalGetParentTask() const { return m_pParent; }
    CTaskTree* InternalGetTaskTree() const;
    void InternalSetTaskTree(CTaskTree* tree);
    // Takes the topic and its whole subtree out of the tree's id map. The ID keeps its value; the
    // parent and tree pointers are cleared, as nothing keeps those alive for a topic out of the tree.
    void InternalDetach();
    // Position in the list that holds the topic, -1 when that list does not hold it.
    LONG InternalGetIndex() const;
    // The parent's subtask list, or the tree's root list for a topic without parent; null without a
    // tree. No reference is added.
    CTaskList* InternalGetParentList() const;
    bool InternalHasSubtasks() const;
    // 1 for a topic without parent, one more for each parent above it.
    int InternalGetDepth() const;
    // The levels of the topic's subtree, the topic's own included: 1 without subtopics.
    int InternalGetSubtreeHeight() const;
    // The subtask list, made on first use; null only when there is no memory for it.
    CTaskList* InternalGetSubtasks() const;
    CTaskList* InternalSubtasksIfAny() const { return m_pSubtasks; }
    // The tree's event sink while the topic is attached, else null.
    ITaskEvents* GetEventSink() const;
    LONG InternalGetID() const { return m_nID; }
    void InternalSetID(LONG id) { m_nID = id; }

    // The parts, each made on first use; null only when there is no memory for it.
    CTaskNote* InternalGetNote() const;
    CTaskAttributes* InternalGetAttributes() const;
    CAttachments* InternalGetAttachments() const;
    CMMAttachments* InternalGetMMAttachments() const;
    CTaskNote* InternalNoteIfAny() const { return m_pNote; }
    CTaskAttributes* InternalAttributesIfAny() const { return m_pAttributes; }
    CAttachments* InternalAttachmentsIfAny() const { return m_pAttachments; }
    CMMAttachments* InternalMMAttachmentsIfAny() const { return m_pMMAttachments; }

    // Replaces the font by a copy of `font`; unless the caption is ink the row height follows it.
    void InternalSetFont(const TaskFont& font);
    const TaskFont* InternalGetFont() const { return m_bHasFont ? &m_font : nullptr; }
    // The font, colours and transparency of the topic's level, shown as the topic's own but not
    // its own: GetFont answers S_FALSE, so a save stores no font and a later change of the levels
    // reaches the topic. Any change of font, colours or transparency makes the style its own.
    void InternalSetLevelStyle(const TaskFont& font, BYTE alpha, COLORREF back, COLORREF fore, bool notifyInk);
    bool InternalHasLevelStyle() const { return m_bLevelStyle; }
    // Takes a newly rendered ink caption and sets the row height for it.
    void InternalSetTabletBitmap(std::unique_ptr<IInkBitmap> bitmap, LONG height);
    void InternalSetForeColor(COLORREF colour);
    void InternalSetBackColor(COLORREF colour);
    // Both colours at once, without the notification an ink caption gets from the setters above.
    void InternalStoreColors(COLORREF back, COLORREF fore)
    {
        if (back == m_crBack && fore == m_crFore) return;
        m_crBack = back;
        m_crFore = fore;
        m_bLevelStyle = false;
    }
    COLORREF InternalGetForeColor() const { return m_crFore; }
    COLORREF InternalGetBackColor() const { return m_crBack; }
    BYTE InternalGetAlpha() const { return m_nAlpha; }
    void InternalSetAlpha(BYTE alpha)
    {
        if (alpha == m_nAlpha) return;
        m_nAlpha = alpha;
        m_bLevelStyle = false;
    }
    bool IsLocked() const { return m_bLocked; }
    bool IsNotesLocked() const { return m_bNotesLocked; }
    bool IsCollapsed() const { return m_bCollapsed; }

    // Written by the tree control.
    LONG GetRowHeight() const { return m_nRowHeight; }
    void SetRowHeight(LONG height) { m_nRowHeight = height; }
    void SetSelected(bool selected) { m_bSelected = selected; }
    bool IsSelected() const { return m_bSelected; }
    Layout& GetLayout() { return m_layout; }
    const Layout& GetLayout() const { return m_layout; }
    // Direct writes of the panes' dispatcher: no modify mask and no report to the tree, which the
    // dispatcher does itself once per edit. The texts return E_OUTOFMEMORY when the copy fails.
    DATE InternalGetStartDate() const { return m_dtStart; }
    DATE InternalGetEndDate() const { return m_dtEnd; }
    double InternalGetDuration() const { return m_dDuration; }
    void InternalSetStartDate(DATE date) { m_dtStart = date; }
    void InternalSetEndDate(DATE date) { m_dtEnd = date; }
    void InternalSetDuration(double days) { m_dDuration = days; }
    const bn::com::CComBSTR& InternalGetResources() const { return m_bsResources.Get(); }
    const bn::com::CComBSTR& InternalGetCategories() const { return m_bsCategories.Get(); }
    const bn::com::CComBSTR& InternalGetName() const { return m_bsName.Get(); }
    HRESULT InternalSetResources(BSTR text);
    HRESULT InternalSetCategories(BSTR text);
    HRESULT InternalSetName(BSTR text);
    // The caption ink, stored without telling the tree (which is editing it).
    HRESULT InternalSetTabletData(BSTR text);
private:
    friend class CTaskTree;  // copies the fields for undo

    ~CTask();
    void Notify(TaskChangeCode code) const;
    void DropFont()
    {
        m_font = TaskFont{};
        m_bHasFont = false;
    }

    // What few topics have: a hyperlink, a lock password, an ink caption. Made on first store of a
    // text that is not empty, or of an ink bitmap.
    struct Rare {
        SharedText hyperlink;
        SharedText hyperlinkName;
        SharedText hyperlinkArgs;
        SharedText password;
        SharedText tabletData;
        std::unique_ptr<IInkBitmap> inkBitmap;
        std::unique_ptr<IInkBitmap> stretchedBitmap;
    };
    Rare* MakeRare();
    const bn::com::CComBSTR& RareText(SharedText Rare::*field) const;
    HRESULT StoreRareText(SharedText Rare::*field, BSTR value, NullText nullText, bool* storedNull = nullptr);

    // Largest fields first, so the record has no holes; the flags share bytes.
    mutable bn::com::CComPtr<CAttachments> m_pAttachments;
    mutable bn::com::CComPtr<CMMAttachments> m_pMMAttachments;
    mutable bn::com::CComPtr<CTaskList> m_pSubtasks;
    mutable bn::com::CComPtr<CTaskNote> m_pNote;
    mutable bn::com::CComPtr<CTaskAttributes> m_pAttributes;
    CTask* m_pParent = nullptr;
    CTaskTree* m_pTree = nullptr;
    std::unique_ptr<Rare> m_pRare;
    SharedText m_bsResources;
    SharedText m_bsCategories;
    SharedText m_bsName;
    TaskFont m_font;  // when m_bHasFont
    Layout m_layout;
    DATE m_dtStart = 0;
    DATE m_dtEnd = 0;
    double m_dDuration = 0;
    UINT m_nModifyMask = 0;
    COLORREF m_crFore = 0;
    COLORREF m_crBack = 0xFFFFFF;
    LONG m_nPenWidth = 2;
    LONG m_nRowHeight = DefaultRowHeight;
    LONG m_nID = -1;
    LONG m_nPriority = prNone;
    LONG m_nPercentComplete = -1;
    LONG m_nDurationUnit = duDay;
    VARIANT_BOOL m_vbIsTabletTask = 0;  // stored as given
    BYTE m_nAlpha = 255;
    bool m_bHasFont : 1 = false;
    bool m_bSelected : 1 = false;
    bool m_bLocked : 1 = false;
    bool m_bNotesLocked : 1 = false;
    bool m_bCollapsed : 1 = false;
    bool m_bNotesModified : 1 = false;
    bool m_bLevelStyle : 1 = false;
    // A null stored as such into these texts, which hand out null then (see StoreLeanText).
    bool m_bNullResources = false;
    bool m_bNullCategories = false;
    bool m_bNullTabletData = false;

public:
    // Edits made in the panes and not yet committed by the tree control.
    bool m_bPendingNotes = false;
    bool m_bPendingResources = false;
    bool m_bPendingCategories = false;
};
