// CTask: font, colours, transparency and the ink caption bitmaps, with the row height that follows
// from them.
#include "Brennic/core/CTask.h"
#include "Brennic/core/IScreenInfo.h"
#include "Brennic/core/ModelBool.h"
#include "Brennic/core/ModelText.h"

#include <algorithm>
#include <cstdlib>

namespace {

// a * b / c rounded half away from zero, as the platform's MulDiv; -1 when c is 0.
LONG MulDiv(LONG a, LONG b, LONG c)
{
    // MulDiv(-13, 72, 96) gives a product of -936 and a half of 48. The result is negative, and
    // (936 + 48) / 96 = 10, so it returns -10. The 64-bit product keeps large inputs from
    // overflowing.
    if (c == 0) return -1;
    const int64_t product = int64_t(a) * b;
    const int64_t half = std::llabs(c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const int64_t quotient = (std::llabs(product) + half) / std::llabs(c);
    return LONG(negative ? -quotient : quotient);
}

// A font of height -13 gives a row of 22 pixels.
LONG RowHeightForFont(const TaskFont& font) { return std::abs(font.height) + 9; }

} // namespace

LONG TaskFontPoints(LONG height, LONG dpi)
{
    // Height -13 at 96 dpi gives 10 points.
    return std::abs(MulDiv(height, 72, dpi));
}

LONG TaskFontHeight(LONG points, LONG dpi)
{
    // The sign is forced negative: 12 points at 96 dpi gives -16.
    return -std::abs(MulDiv(points, dpi, 72));
}

// The face field of a LOGFONT holds 31 characters.
std::u16string TaskFontFace(std::u16string_view face)
{
    size_t length = std::min(face.size(), TaskFont::MaxFaceLength);
    // When the cut would fall between the two halves of a surrogate pair, the high half is dropped
    // too, so no lone surrogate is kept.
    if (length < face.size() && length > 0 && face[length - 1] >= 0xD800 && face[length - 1] <= 0xDBFF) --length;
    return std::u16string(face.substr(0, length));
}

void CTask::InternalSetFont(const TaskFont& font)
{
    m_font = font;
    m_bHasFont = true;
    m_bLevelStyle = false;
    // An ink caption's row height comes from its bitmap in InternalSetTabletBitmap, not from the
    // font.
    if (m_vbIsTabletTask == 0) m_nRowHeight = RowHeightForFont(font);
}

void CTask::InternalSetForeColor(COLORREF colour)
{
    if (colour == m_crFore) return;
    m_crFore = colour;
    m_bLevelStyle = false;
    // The change is reported only for an ink caption, and only when the colour really differs.
    if (IsTrue(m_vbIsTabletTask)) Notify(TaskChangeInkColors);
}

void CTask::InternalSetBackColor(COLORREF colour)
{
    if (colour == m_crBack) return;
    m_crBack = colour;
    m_bLevelStyle = false;
    if (IsTrue(m_vbIsTabletTask)) Notify(TaskChangeInkColors);
}

void CTask::InternalSetLevelStyle(const TaskFont& font, BYTE alpha, COLORREF back, COLORREF fore, bool notifyInk)
{
    InternalSetFont(font);
    m_nAlpha = alpha;
    if (notifyInk) {
        InternalSetBackColor(back);
        InternalSetForeColor(fore);
    } else {
        // These direct stores skip the ink notification that the setters would send.
        m_crBack = back;
        m_crFore = fore;
    }
    // Set last, because InternalSetFont and the colour setters each clear it.
    m_bLevelStyle = true;
}

HRESULT CTask::SetFont(BSTR bsFontName, LONG nHeight, LONG nBackColor, LONG nForeColor, VARIANT_BOOL vbBold,
                       VARIANT_BOOL vbItalic, VARIANT_BOOL vbUnderline)
{
    const std::u16string_view face = bn::com::bstrView(bsFontName);
    // A null or empty face name changes nothing, neither font nor colours.
    if (face.empty()) return S_FALSE;
    const LONG dpi = ModelHook<IScreenInfo>::Get().LogPixelsY();
    // Built from zero, so a strike-out set earlier is not kept.
    TaskFont font;
    try {
        font.faceName = TaskFontFace(face);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // nHeight is read as points, its sign ignored, and stored as a negative pixel height at the
    // screen's vertical dpi.
    font.height = TaskFontHeight(std::abs(nHeight), dpi);
    font.weight = IsTrue(vbBold) ? TaskFont::Bold : TaskFont::Normal;
    font.italic = IsTrue(vbItalic) ? 1 : 0;
    font.underline = IsTrue(vbUnderline) ? 1 : 0;
    InternalSetForeColor(COLORREF(nForeColor));
    InternalSetBackColor(COLORREF(nBackColor));
    try {
        InternalSetFont(font);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    AddModifyMask(BNUpdateCaption);
    return S_OK;
}

HRESULT CTask::SetFontConverted(BSTR bsFontName, LONG nHeight, LONG nBackColor, LONG nForeColor,
                                VARIANT_BOOL vbBold, VARIANT_BOOL vbItalic, VARIANT_BOOL vbUnderline, BYTE nAlpha)
{
    // The mask and alpha are set before SetFont, so they change even when an empty face makes
    // SetFont answer S_FALSE.
    AddModifyMask(BNUpdateCaption);
    m_nAlpha = nAlpha;
    return SetFont(bsFontName, nHeight, nBackColor, nForeColor, vbBold, vbItalic, vbUnderline);
}

HRESULT CTask::GetFont(BSTR* pbsFontName, LONG* pnHeight, LONG* pnBackColor, LONG* pnForeColor,
                       VARIANT_BOOL* pvbBold, VARIANT_BOOL* pvbItalic, VARIANT_BOOL* pvbUnderline)
{
    // The level's style is shown, not stored: the topic has no font of its own.
    if (!m_bHasFont || m_bLevelStyle) return S_FALSE;
    if (pbsFontName) {
        *pbsFontName = SysAllocStringLen(m_font.faceName.data(), UINT(m_font.faceName.size()));
        if (!*pbsFontName) return E_OUTOFMEMORY;
    }
    const LONG dpi = ModelHook<IScreenInfo>::Get().LogPixelsY();
    if (pnHeight) *pnHeight = TaskFontPoints(m_font.height, dpi);
    if (pvbBold) *pvbBold = ToVariantBool(m_font.weight == TaskFont::Bold);
    if (pvbItalic) *pvbItalic = ToVariantBool(m_font.italic != 0);
    if (pvbUnderline) *pvbUnderline = ToVariantBool(m_font.underline != 0);
    if (pnBackColor) *pnBackColor = LONG(m_crBack);
    if (pnForeColor) *pnForeColor = LONG(m_crFore);
    return S_OK;
}

HRESULT CTask::GetFontConverted(BSTR* pbsFontName, LONG* pnHeight, LONG* pnBackColor, LONG* pnForeColor,
                                VARIANT_BOOL* pvbBold, VARIANT_BOOL* pvbItalic, VARIANT_BOOL* pvbUnderline,
                                BYTE* pnAlpha)
{
    // The alpha is written even when GetFont answers S_FALSE.
    if (pnAlpha) *pnAlpha = m_nAlpha;
    return GetFont(pbsFontName, pnHeight, pnBackColor, pnForeColor, pvbBold, pvbItalic, pvbUnderline);
}

HRESULT CTask::get_StrikeOut(VARIANT_BOOL* vbStrikeOut)
{
    // Strike-out lives in the font, so a topic without its own font fails before the pointer is
    // checked.
    if (!m_bHasFont) return E_FAIL;
    if (!vbStrikeOut) return E_POINTER;
    *vbStrikeOut = ToVariantBool(m_font.strikeOut == 1);
    return S_OK;
}

HRESULT CTask::put_StrikeOut(VARIANT_BOOL newVal)
{
    if (!m_bHasFont) return E_FAIL;
    const BYTE strikeOut = IsTrue(newVal) ? 1 : 0;
    if (m_font.strikeOut == strikeOut) return S_OK;
    m_font.strikeOut = strikeOut;
    m_bLevelStyle = false;
    return S_OK;
}

HRESULT CTask::get_Transparency(INT* nTransparency)
{
    if (!nTransparency) return E_POINTER;
    *nTransparency = m_nAlpha;
    return S_OK;
}

HRESULT CTask::put_Transparency(INT newVal)
{
    // Only the low byte counts: 300 stores 44.
    if (m_nAlpha == BYTE(newVal & 0xFF)) return S_OK;
    m_nAlpha = BYTE(newVal & 0xFF);
    m_bLevelStyle = false;
    return S_OK;
}

HRESULT CTask::get_BackColorWithAlpha(LONG* nBackColor)
{
    if (!nBackColor) return E_POINTER;
    // Each channel blended towards white by the transparency: alpha 255 keeps it, alpha 0 is white.
    COLORREF result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const DWORD c = (m_crBack >> shift) & 0xFF;
        // For a channel of 0 at alpha 128, the result is 0 + 255 * 127 / 255 = 127. For 200 at
        // alpha 0, it is 200 + 55 * 255 / 255 = 255.
        result |= (c + (255 - c) * (255u - m_nAlpha) / 255) << shift;
    }
    *nBackColor = LONG(result);
    return S_OK;
}

HRESULT CTask::get_FillColor(LONG* nFillColor)
{
    if (!nFillColor) return E_POINTER;
    *nFillColor = LONG(m_crBack);
    return S_OK;
}

HRESULT CTask::put_FillColor(LONG newVal)
{
    if (m_crBack == COLORREF(newVal)) return S_OK;
    // This writes the field directly, so an ink caption gets no notification, unlike with
    // InternalSetBackColor.
    m_crBack = COLORREF(newVal);
    m_bLevelStyle = false;
    return S_OK;
}

HRESULT CTask::get_TabletBitmapHandle(LONG* pnTabletBitmapHandle)
{
    if (!pnTabletBitmapHandle) return E_POINTER;
    *pnTabletBitmapHandle = m_pRare && m_pRare->inkBitmap ? m_pRare->inkBitmap->BitmapHandle() : 0;
    return S_OK;
}

HRESULT CTask::get_StretchedTabletBitmapHandle(LONG nWidth, LONG nHeight, LONG* pnTabletBitmapHandle)
{
    // A topic without a rendered ink caption has nothing to stretch: 0.
    std::unique_ptr<IInkBitmap> none;
    // A local empty holder is passed, so no stretched copy is kept on a topic without Rare.
    if (!m_pRare) return StretchedBitmapHandle(nullptr, nWidth, nHeight, none, pnTabletBitmapHandle);
    return StretchedBitmapHandle(m_pRare->inkBitmap.get(), nWidth, nHeight, m_pRare->stretchedBitmap,
                                 pnTabletBitmapHandle);
}

void CTask::InternalSetTabletBitmap(std::unique_ptr<IInkBitmap> bitmap, LONG height)
{
    // Rare is made only to keep a bitmap, or to clear one already there. A null bitmap on a topic
    // without Rare makes nothing. When MakeRare yields null, the bitmap is dropped.
    if (bitmap || m_pRare) {
        if (Rare* rare = MakeRare()) rare->inkBitmap = std::move(bitmap);
    }
    LONG rowHeight = height;
    // With numbering shown and an own font of height -16, the row is at least 10 + 16 = 26.
    if (m_bHasFont && !m_layout.numbering.empty()) rowHeight = std::max(rowHeight, 10 - m_font.height);
    rowHeight = std::max(rowHeight, MinInkRowHeight);
    // The row rectangle follows at once, so the layout matches the new height before the next
    // layout pass.
    m_layout.rowRect.bottom = m_layout.rowRect.top + rowHeight;
    m_nRowHeight = rowHeight;
}
