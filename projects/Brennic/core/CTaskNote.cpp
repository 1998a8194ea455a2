#include "Brennic/core/CTaskNote.h"

#include "Brennic/core/Base64.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "Brennic/core/ModelText.h"

#include <new>
#include <vector>

CTaskNote::Ink* CTaskNote::MakeInk() const
{
    if (!m_pInk) m_pInk.reset(new (std::nothrow) Ink);
    return m_pInk.get();
}

INoteDrawing& CTaskNote::Drawing() const
{
    // Made on first use: most notes never get a drawing.
    Ink* ink = MakeInk();
    if (!ink) throw std::bad_alloc();
    if (!ink->drawing) ink->drawing = ModelHook<INoteDrawingFactory>::Get().CreateDrawing();
    if (!ink->drawing) throw std::bad_alloc();
    return *ink->drawing;
}

HRESULT CTaskNote::StoreTabletData(BSTR value)
{
    if (!m_pInk && SysStringLen(value) == 0) return S_OK;
    Ink* ink = MakeInk();
    return ink ? StoreLeanText(ink->tabletData, value, NullText::AsEmpty) : E_OUTOFMEMORY;
}

void CTaskNote::Notify(TaskChangeCode code) const
{
    if (!m_pOwner) return;
    ITaskEvents* sink = m_pOwner->GetEventSink();
    if (!sink) return;
    const bn::com::CComPtr<CTask> owner(m_pOwner);  // alive through the call, whatever the sink deletes
    sink->OnTaskChange(owner, code);
}

HRESULT CTaskNote::get_NotesRtfColor(LONG* nRtfColor)
{
    if (!nRtfColor) return E_POINTER;
    *nRtfColor = LONG(m_crNotesRtf);
    return S_OK;
}

HRESULT CTaskNote::put_NotesRtfColor(LONG newVal)
{
    if (COLORREF(newVal) == m_crNotesRtf) return S_OK;
    m_crNotesRtf = COLORREF(newVal);
    Notify(TaskChangeNotesRtfColor);
    return S_OK;
}

HRESULT CTaskNote::get_TabletDataNotes(BSTR* pbsTabletData)
{
    if (!pbsTabletData) return S_OK;
    static const bn::com::CComBSTR none;
    return CopyLeanText(m_pInk ? m_pInk->tabletData.Get() : none, pbsTabletData);
}

HRESULT CTaskNote::put_TabletDataNotes(BSTR newVal)
{
    // No equality test: the view re-renders the ink on every store.
    if (FAILED(StoreTabletData(newVal))) return E_OUTOFMEMORY;
    Notify(TaskChangeTabletDataNotes);
    return S_OK;
}

HRESULT CTaskNote::get_Notes(BSTR* pbsNotes)
{
    return m_notes.CopyTo(pbsNotes);
}

HRESULT CTaskNote::get_PlainNotes(BSTR* pbsNotes)
{
    if (!pbsNotes) return E_POINTER;
    // The plain text comes from the notes editor, so the owner is shown there first.
    ITaskInfoDispatcher& panes = ModelHook<ITaskInfoDispatcher>::Get();
    panes.SetTask(m_pOwner, 1);
    const std::u16string text = panes.GetPlainNotes();
    *pbsNotes = SysAllocStringLen(text.data(), UINT(text.size()));
    return *pbsNotes ? S_OK : E_OUTOFMEMORY;
}

HRESULT CTaskNote::put_Notes(BSTR newVal)
{
    if (m_notes.Same(bn::com::bstrView(newVal))) return S_OK;
    if (FAILED(m_notes.Store(newVal))) return E_OUTOFMEMORY;
    if (m_pOwner) m_pOwner->AddModifyMask(BNUpdateRTF);
    // Reported as any other change of the topic: notes put by a client (the automation, an add-in)
    // reach the connected adapter and the panes as those typed in the notes pane do.
    Notify(TaskChangeNotes);
    return S_OK;
}

HRESULT CTaskNote::get_TabletNotesBitmapHandle(LONG* pnTabletBitmapHandle)
{
    if (!pnTabletBitmapHandle) return E_POINTER;
    *pnTabletBitmapHandle = m_pInk && m_pInk->bitmap ? m_pInk->bitmap->BitmapHandle() : 0;
    return S_OK;
}

HRESULT CTaskNote::get_StretchedTabletNotesBitmapHandle(LONG nWidth, LONG nHeight, LONG* pnTabletBitmapHandle)
{
    // A note without rendered handwriting has nothing to stretch: 0.
    std::unique_ptr<IInkBitmap> none;
    if (!m_pInk) return StretchedBitmapHandle(nullptr, nWidth, nHeight, none, pnTabletBitmapHandle);
    return StretchedBitmapHandle(m_pInk->bitmap.get(), nWidth, nHeight, m_pInk->stretchedBitmap, pnTabletBitmapHandle);
}

HRESULT CTaskNote::get_TabletNotesBitmapDC(LONG* pnBitmapDC)
{
    if (!pnBitmapDC) return E_POINTER;
    *pnBitmapDC = m_pInk && m_pInk->bitmap ? m_pInk->bitmap->DcHandle() : 0;
    return S_OK;
}

HRESULT CTaskNote::GetTabletInfoNotes(LONG* pnPenWidth, LONG* pnPenColor, LONG* pnFillColor)
{
    if (pnPenWidth) *pnPenWidth = m_nPenWidth;
    if (pnPenColor) *pnPenColor = LONG(m_crPen);
    if (pnFillColor) *pnFillColor = LONG(m_crFill);
    return S_OK;
}

HRESULT CTaskNote::SetTabletInfoNotes(LONG nPenWidth, LONG nPenColor, LONG nFillColor)
{
    m_nPenWidth = nPenWidth;
    m_crPen = COLORREF(nPenColor);
    m_crFill = COLORREF(nFillColor);
    return S_OK;
}

HRESULT CTaskNote::SetDefaultColorsNotes()
{
    // Without a settings object (tools) the pen stays as it is.
    if (g_pParams) {
        m_crPen = g_pParams->NoteInkColor;
        m_nPenWidth = g_pParams->NotePenWidth;
    }
    return S_OK;
}

HRESULT CTaskNote::GetVectorGraphicsData(BSTR* pbsValue)
{
    std::u16string text;
    try {
        // A note without a drawing gives no text, so it is stored without a drawing record as it
        // was read.
        std::vector<BYTE> blob;
        if (INoteDrawing* drawing = DrawingIfAny(); drawing && drawing->HasContent()) {
            blob.reserve(1024);
            drawing->SaveObjects(blob);
        }
        EncodeBase64(blob.data(), blob.size(), text);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (!pbsValue) return S_OK;
    *pbsValue = SysAllocStringLen(text.data(), UINT(text.size()));
    return *pbsValue ? S_OK : E_OUTOFMEMORY;
}

HRESULT CTaskNote::SetVectorGraphicsData(BSTR bsValue)
{
    const std::u16string_view text = bn::com::bstrView(bsValue);
    try {
        // Base64 never decodes to more bytes than it has characters.
        std::vector<BYTE> buffer(text.size());
        size_t count = 0;
        DecodeBase64(text, buffer.data(), count);
        // Loading nothing into a drawing not yet made leaves it as a new one would be.
        if (count > 0 || DrawingIfAny()) Drawing().LoadObjects(std::span<const BYTE>(buffer.data(), count));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (m_pOwner) m_pOwner->AddModifyMask(BNUpdateNotes);
    return S_OK;
}

HRESULT CTaskNote::get_FillColor(LONG* pnFillColor)
{
    if (!pnFillColor) return E_POINTER;
    *pnFillColor = LONG(m_crFill);
    return S_OK;
}

HRESULT CTaskNote::put_FillColor(LONG newVal)
{
    m_crFill = COLORREF(newVal);
    return S_OK;
}

bool CTaskNote::IsEmpty() const
{
    if (!m_pInk) return true;
    return m_pInk->tabletData.Get().Length() <= MaxEmptyInkLength && (!m_pInk->drawing || m_pInk->drawing->GetObjectCount() <= 0);
}

void CTaskNote::CopyDrawingTo(CTaskNote* other) const
{
    // Two notes without drawings stay without.
    if (DrawingIfAny() || other->DrawingIfAny()) Drawing().CopyObjectsTo(other->Drawing());
}

void CTaskNote::SetTabletNotesBitmap(std::unique_ptr<IInkBitmap> bitmap)
{
    // Without memory for the ink record the bitmap goes: it is rendered again when needed.
    if (!bitmap && !m_pInk) return;
    if (Ink* ink = MakeInk()) ink->bitmap = std::move(bitmap);
}
