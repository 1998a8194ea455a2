#include "Brennic/core/CTaskNote.h"

#include "Brennic/core/Base64.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "Brennic/core/ModelText.h"

#include <new>
#include <vector>

INoteDrawing& CTaskNote::Drawing() const
{
    // Made on first use: most notes never get a drawing.
    if (!m_pDrawing) m_pDrawing = ModelHook<INoteDrawingFactory>::Get().CreateDrawing();
    if (!m_pDrawing) throw std::bad_alloc();
    return *m_pDrawing;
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
    return CopyLeanText(m_bsTabletDataNotes, pbsTabletData);
}

HRESULT CTaskNote::put_TabletDataNotes(BSTR newVal)
{
    // No equality test: the view re-renders the ink on every store.
    if (FAILED(StoreLeanText(m_bsTabletDataNotes, newVal, NullText::AsEmpty))) return E_OUTOFMEMORY;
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
    if (m_notes.Same(newVal)) return S_OK;
    if (FAILED(m_notes.Store(newVal))) return E_OUTOFMEMORY;
    if (m_pOwner) m_pOwner->AddModifyMask(BNUpdateRTF);
    return S_OK;
}

HRESULT CTaskNote::get_TabletNotesBitmapHandle(LONG* pnTabletBitmapHandle)
{
    if (!pnTabletBitmapHandle) return E_POINTER;
    *pnTabletBitmapHandle = m_pInkBitmap ? m_pInkBitmap->BitmapHandle() : 0;
    return S_OK;
}

HRESULT CTaskNote::get_StretchedTabletNotesBitmapHandle(LONG nWidth, LONG nHeight, LONG* pnTabletBitmapHandle)
{
    return StretchedBitmapHandle(m_pInkBitmap.get(), nWidth, nHeight, m_pStretchedBitmap, pnTabletBitmapHandle);
}

HRESULT CTaskNote::get_TabletNotesBitmapDC(LONG* pnBitmapDC)
{
    if (!pnBitmapDC) return E_POINTER;
    *pnBitmapDC = m_pInkBitmap ? m_pInkBitmap->DcHandle() : 0;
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
        if (m_pDrawing && m_pDrawing->HasContent()) {
            blob.reserve(1024);
            m_pDrawing->SaveObjects(blob);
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
        if (count > 0 || m_pDrawing) Drawing().LoadObjects(std::span<const BYTE>(buffer.data(), count));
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
    return m_bsTabletDataNotes.Length() <= MaxEmptyInkLength && (!m_pDrawing || m_pDrawing->GetObjectCount() <= 0);
}

void CTaskNote::CopyDrawingTo(CTaskNote* other) const
{
    // Two notes without drawings stay without.
    if (m_pDrawing || other->m_pDrawing) Drawing().CopyObjectsTo(other->Drawing());
}

void CTaskNote::SetTabletNotesBitmap(std::unique_ptr<IInkBitmap> bitmap)
{
    m_pInkBitmap = std::move(bitmap);
}
