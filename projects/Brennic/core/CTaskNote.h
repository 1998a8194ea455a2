// The note of a topic: rich text (RTF), handwritten ink with its rendered bitmap, and a vector
// drawing carried across the interface as base64 text. A topic makes its note on first use; the note
// points back at its topic without a reference (the topic clears it when it goes).
#pragma once
#include "Brennic/core/Colorref.h"
#include "Brennic/core/CompactText.h"
#include "Brennic/core/IInkBitmap.h"
#include "Brennic/core/INoteDrawing.h"
#include "Brennic/core/ITaskEvents.h"
#include "Brennic/core/SharedText.h"
#include "platform/com/ComBstr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/Brennic.h"

#include <memory>

class CTask;

class CTaskNote final : public bn::com::ObjectRoot<CTaskNote>, public bn::com::IDispatchImpl<ITaskNote> {
    BN_INTERFACE_MAP(CTaskNote, ITaskNote)

public:
    // Ink data of up to this many characters holds no strokes.
    static constexpr UINT MaxEmptyInkLength = 22;

    explicit CTaskNote(CTask* owner) : m_pOwner(owner) {}

    // ITaskNote
    HRESULT get_NotesRtfColor(LONG* nRtfColor) override;
    HRESULT put_NotesRtfColor(LONG newVal) override;
    HRESULT get_TabletDataNotes(BSTR* pbsTabletData) override;
    HRESULT put_TabletDataNotes(BSTR newVal) override;
    HRESULT get_Notes(BSTR* pbsNotes) override;
    HRESULT get_PlainNotes(BSTR* pbsNotes) override;
    HRESULT put_Notes(BSTR newVal) override;
    HRESULT get_TabletNotesBitmapHandle(LONG* pnTabletBitmapHandle) override;
    HRESULT get_StretchedTabletNotesBitmapHandle(LONG nWidth, LONG nHeight, LONG* pnTabletBitmapHandle) override;
    HRESULT get_TabletNotesBitmapDC(LONG* pnBitmapDC) override;
    HRESULT GetTabletInfoNotes(LONG* pnPenWidth, LONG* pnPenColor, LONG* pnFillColor) override;
    HRESULT SetTabletInfoNotes(LONG nPenWidth, LONG nPenColor, LONG nFillColor) override;
    HRESULT SetDefaultColorsNotes() override;
    HRESULT GetVectorGraphicsData(BSTR* pbsValue) override;
    HRESULT SetVectorGraphicsData(BSTR bsValue) override;
    HRESULT get_FillColor(LONG* pnFillColor) override;
    HRESULT put_FillColor(LONG newVal) override;

    // No ink strokes and no drawing objects; the rich text is not looked at.
    bool IsEmpty() const;
    // Replaces the drawing objects of `other` by copies of this note's.
    void CopyDrawingTo(CTaskNote* other) const;
    // Takes a newly rendered ink bitmap (with its DC), deleting the previous one.
    void SetTabletNotesBitmap(std::unique_ptr<IInkBitmap> bitmap);
    // The vector drawing, made on first use (std::bad_alloc when it cannot be had).
    INoteDrawing& Drawing() const;
    // The drawing was made and reports a change since its changed mark was cleared.
    bool HasModifiedDrawing() const { return m_pInk && m_pInk->drawing && m_pInk->drawing->IsModified(); }
    CTask* InternalGetOwner() const { return m_pOwner; }
    // The notes for the window, read straight from where they are kept.
    QString InternalGetNotes() const { return m_notes.ToQString(); }
    // The same one byte a character, when no character is wider (a null array otherwise): a long
    // note reaches the window at the size it is kept.
    QByteArray InternalGetNotesLatin1() const { return m_notes.ToLatin1(); }
    // Whether there are notes of any length, learnt without copying them.
    bool InternalHasNotes() const { return !m_notes.IsEmpty(); }
    // Whether the notes are `text` for a setter, compared where they are kept.
    bool InternalNotesSame(std::u16string_view text) const { return m_notes.Same(text); }
    void InternalSetOwner(CTask* owner) { m_pOwner = owner; }

private:
    friend class CTaskTree;  // copies the fields for undo

    ~CTaskNote() = default;
    void Notify(TaskChangeCode code) const;

    // What few notes have: handwriting, its rendered bitmaps, a vector drawing. Made on the first
    // store of any of them.
    struct Ink {
        SharedText tabletData;  // empty as null
        std::unique_ptr<INoteDrawing> drawing;
        std::unique_ptr<IInkBitmap> bitmap;
        std::unique_ptr<IInkBitmap> stretchedBitmap;
    };
    // Null only when there is no memory for it.
    Ink* MakeInk() const;
    INoteDrawing* DrawingIfAny() const { return m_pInk ? m_pInk->drawing.get() : nullptr; }
    // The handwriting, stored without telling anyone.
    HRESULT StoreTabletData(BSTR value);

    COLORREF m_crPen = 0;
    COLORREF m_crFill = 0xFFFFFF;
    LONG m_nPenWidth = 2;
    COLORREF m_crNotesRtf = 0xFFFFFF;
    CTask* m_pOwner;
    mutable std::unique_ptr<Ink> m_pInk;
    CompactText m_notes;  // null until notes are set
};
