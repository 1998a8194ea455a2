/*
 * Font and fill objects map object-model properties onto the cells of their rectangle. Getters
 * read only the first cell and answer defaults when that cell does not exist, so reading never
 * creates a cell. Setters check the value first and then apply it to every cell through forEach.
 * Colours are kept as 0x00BBGGRR in 24 bits. Fill colour indexes are translated through the
 * 56-entry palette in both directions.
 */
#include "standins/excel/CRangeFormat.h"

#include "platform/com/ComVariant.h"

using namespace bn::standins::excel;
using bn::com::CComVariant;

const CellFont& CFont::First()
{
    // A default CellFont stands in for a missing cell, so getters answer size 11 and name Calibri
    // without adding a cell.
    static const CellFont none;
    const Cell* cell = m_document->sheet.find(m_rect.firstRow, m_rect.firstColumn);
    return cell ? cell->font : none;
}

template <class F> HRESULT CFont::Set(F&& f)
{
    m_document->sheet.forEach(m_rect, [&](Cell& cell) { f(cell.font); });
    return S_OK;
}

HRESULT CFont::get_Bold(VARIANT* value)
{
    return value ? CComVariant(First().bold).Detach(value) : E_POINTER;
}

HRESULT CFont::put_Bold(VARIANT value)
{
    bool on = false;
    if (!toBool(value, on)) return DISP_E_TYPEMISMATCH;
    return Set([&](CellFont& f) { f.bold = on; });
}

HRESULT CFont::get_Color(VARIANT* value)
{
    // An automatic colour, with nothing stored, reads as 0.
    return value ? CComVariant(LONG(First().color.value_or(0))).Detach(value) : E_POINTER;
}

HRESULT CFont::put_Color(VARIANT value)
{
    LONG color = 0;
    if (!toLong(value, color)) return DISP_E_TYPEMISMATCH;
    // Only the low 24 bits are kept, so -1 is stored as 0xFFFFFF.
    return Set([&](CellFont& f) { f.color = uint32_t(color) & 0xFFFFFF; });
}

HRESULT CFont::get_Italic(VARIANT* value)
{
    return value ? CComVariant(First().italic).Detach(value) : E_POINTER;
}

HRESULT CFont::put_Italic(VARIANT value)
{
    bool on = false;
    if (!toBool(value, on)) return DISP_E_TYPEMISMATCH;
    return Set([&](CellFont& f) { f.italic = on; });
}

HRESULT CFont::get_Size(VARIANT* value)
{
    return value ? CComVariant(First().size).Detach(value) : E_POINTER;
}

HRESULT CFont::put_Size(VARIANT value)
{
    double size = 0;
    if (!toDouble(value, size)) return DISP_E_TYPEMISMATCH;
    // The test is negated so NaN is refused as well as any value outside 1..409.
    if (!(size >= 1 && size <= 409)) return fail(E_INVALIDARG, "a font is 1 to 409 points high");
    return Set([&](CellFont& f) { f.size = size; });
}

HRESULT CFont::get_Strikethrough(VARIANT* value)
{
    return value ? CComVariant(First().strikethrough).Detach(value) : E_POINTER;
}

HRESULT CFont::put_Strikethrough(VARIANT value)
{
    bool on = false;
    if (!toBool(value, on)) return DISP_E_TYPEMISMATCH;
    return Set([&](CellFont& f) { f.strikethrough = on; });
}

HRESULT CFont::get_Underline(VARIANT* value)
{
    return value ? CComVariant(First().underline).Detach(value) : E_POINTER;
}

HRESULT CFont::put_Underline(VARIANT value)
{
    LONG style = 0;
    if (!toLong(value, style)) return DISP_E_TYPEMISMATCH;
    // Only the five named styles pass; 3, for example, is refused with E_INVALIDARG.
    switch (style) {
    case xlUnderlineStyleNone:
    case xlUnderlineStyleSingle:
    case xlUnderlineStyleDouble:
    case xlUnderlineStyleSingleAccounting:
    case xlUnderlineStyleDoubleAccounting:
        break;
    default:
        return fail(E_INVALIDARG, "no such underline style");
    }
    return Set([&](CellFont& f) { f.underline = style; });
}

HRESULT CFont::get_Name(VARIANT* value)
{
    return value ? CComVariant(First().name).Detach(value) : E_POINTER;
}

HRESULT CFont::put_Name(VARIANT value)
{
    std::u16string name;
    if (!toText(value, name)) return DISP_E_TYPEMISMATCH;
    // The length limit counts UTF-16 code units.
    if (name.empty() || name.size() > 255) return fail(E_INVALIDARG, "a font name is 1 to 255 characters long");
    return Set([&](CellFont& f) { f.name = name; });
}

std::optional<uint32_t> CInterior::Fill()
{
    const Cell* cell = m_document->sheet.find(m_rect.firstRow, m_rect.firstColumn);
    return cell ? cell->fill : std::nullopt;
}

void CInterior::SetFill(std::optional<uint32_t> fill)
{
    m_document->sheet.forEach(m_rect, [&](Cell& cell) { cell.fill = fill; });
}

HRESULT CInterior::get_ColorIndex(VARIANT* value)
{
    if (!value) return E_POINTER;
    const std::optional<uint32_t> fill = Fill();
    LONG index = xlColorIndexNone;
    // A linear search over indexes 1..56 in which the first index whose colour equals the fill
    // wins. A fill not found in the palette, or no fill at all, reads as xlColorIndexNone.
    for (LONG i = 1; fill && i <= 56; ++i)
        if (paletteColor(i) == fill) {
            index = i;
            break;
        }
    return CComVariant(index).Detach(value);
}

HRESULT CInterior::put_ColorIndex(VARIANT value)
{
    LONG index = 0;
    if (!toLong(value, index)) return DISP_E_TYPEMISMATCH;
    // Both "no colour" indexes clear the fill rather than store a colour.
    if (index == xlColorIndexNone || index == xlColorIndexAutomatic) {
        SetFill(std::nullopt);
        return S_OK;
    }
    const std::optional<uint32_t> color = paletteColor(index);
    if (!color) return fail(E_INVALIDARG, "colour indexes run from 1 to 56");
    SetFill(color);
    return S_OK;
}

HRESULT CInterior::get_Color(VARIANT* value)
{
    // No fill reads as 0xFFFFFF.
    return value ? CComVariant(LONG(Fill().value_or(0xFFFFFF))).Detach(value) : E_POINTER;
}

HRESULT CInterior::put_Color(VARIANT value)
{
    LONG color = 0;
    if (!toLong(value, color)) return DISP_E_TYPEMISMATCH;
    // Any LONG is accepted and its high byte is dropped, so 0x01FF0000 stores 0xFF0000.
    SetFill(uint32_t(color) & 0xFFFFFF);
    return S_OK;
}
