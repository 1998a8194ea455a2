/*
 * A range is a fixed rectangle over a shared workbook, and every property reads or writes that
 * workbook's sheet directly. The child objects for font, fill, comments and links get the same
 * document and rectangle. Readers use the first cell through find, which never creates a cell.
 * Writers go through forEach, which creates every cell of a rectangle that is not whole rows.
 */
#include "standins/excel/CRange.h"

#include "platform/com/ComVariant.h"
#include "standins/excel/CCellComment.h"
#include "standins/excel/CHyperlinks.h"
#include "standins/excel/CRangeFormat.h"

using namespace bn::standins::excel;
using bn::com::CComVariant;

HRESULT CRange::Create(std::shared_ptr<WorkbookDocument> document, const CellRect& rect, Range** range)
{
    return bn::com::createInstance<CRange>(IID_Range, reinterpret_cast<void**>(range), std::move(document), rect);
}

HRESULT CRange::get_ColumnWidth(VARIANT* width)
{
    if (!width) return E_POINTER;
    // Only the first column is reported. A column never set answers kDefaultColumnWidth.
    return CComVariant(m_document->sheet.columnWidth(m_rect.firstColumn)).Detach(width);
}

HRESULT CRange::put_ColumnWidth(VARIANT width)
{
    double value = 0;
    if (!toDouble(width, value)) return DISP_E_TYPEMISMATCH;
    // The test is negated so NaN is refused too. The range check runs before the whole-rows check.
    if (!(value >= 0 && value <= 255)) return fail(E_INVALIDARG, "a column is 0 to 255 characters wide");
    if (m_rect.wholeRows) return fail(E_INVALIDARG, "whole rows have no column width");
    for (int column = m_rect.firstColumn; column <= m_rect.lastColumn; ++column)
        m_document->sheet.setColumnWidth(column, value);
    return S_OK;
}

HRESULT CRange::get_Interior(Interior** interior)
{
    if (!interior) return E_POINTER;
    *interior = nullptr;
    return bn::com::createInstance<CInterior>(IID_Interior, reinterpret_cast<void**>(interior), m_document, m_rect);
}

HRESULT CRange::get_Font(Font** font)
{
    if (!font) return E_POINTER;
    *font = nullptr;
    return bn::com::createInstance<CFont>(IID_Font, reinterpret_cast<void**>(font), m_document, m_rect);
}

HRESULT CRange::get_Formula(VARIANT* content)
{
    if (!content) return E_POINTER;
    const Cell* cell = m_document->sheet.find(m_rect.firstRow, m_rect.firstColumn);
    return CComVariant(cell ? cell->text : std::u16string()).Detach(content);
}

HRESULT CRange::put_Formula(VARIANT content)
{
    std::u16string text;
    // A missing or null argument leaves the text empty, which clears every cell of the range.
    if (!isMissing(content) && content.vt != VT_NULL && !toText(content, text)) return DISP_E_TYPEMISMATCH;
    // A leading apostrophe marks the content as text, and every content is text here.
    if (!text.empty() && text.front() == u'\'') text.erase(0, 1);
    // The cut comes after the apostrophe is dropped, so an apostrophe followed by 32767 characters
    // keeps all 32767.
    if (text.size() > kMaxCellText) text.resize(kMaxCellText);
    m_document->sheet.forEach(m_rect, [&](Cell& cell) { cell.text = text; });
    return S_OK;
}

HRESULT CRange::get_Rows(Range** rows)
{
    if (!rows) return E_POINTER;
    *rows = nullptr;
    // Keeps this range's rows but spans columns 0 to kMaxColumns - 1. The wholeRows flag makes
    // forEach visit only cells that already exist.
    CellRect whole = m_rect;
    whole.wholeRows = true;
    whole.firstColumn = 0;
    whole.lastColumn = kMaxColumns - 1;
    return Create(m_document, whole, rows);
}

HRESULT CRange::Group(VARIANT, VARIANT, VARIANT, VARIANT, VARIANT* result)
{
    // The four arguments are ignored. groupRows deepens either all the rows or none of them.
    if (!m_document->sheet.groupRows(m_rect)) return fail(E_FAIL, "rows are grouped to seven levels at most");
    if (result) CComVariant(true).Detach(result);
    return S_OK;
}

HRESULT CRange::AddComment(VARIANT Text, Comment** comment)
{
    if (!comment) return E_POINTER;
    *comment = nullptr;
    std::u16string text;
    if (!isMissing(Text) && !toText(Text, text)) return DISP_E_TYPEMISMATCH;
    // cell() creates the first cell when it is absent. The comment is attached only after its COM
    // object exists, and that object shares the record, so resizing through Shape reaches the
    // stored comment.
    Cell& cell = m_document->sheet.cell(m_rect.firstRow, m_rect.firstColumn);
    if (cell.comment) return fail(E_FAIL, "the cell has a comment already");
    auto note = std::make_shared<CellComment>();
    note->text = std::move(text);
    const HRESULT hr =
        bn::com::createInstance<CComment>(IID_Comment, reinterpret_cast<void**>(comment), m_document, note);
    if (SUCCEEDED(hr)) cell.comment = std::move(note);
    return hr;
}

HRESULT CRange::get_Hyperlinks(Hyperlinks** hyperlinks)
{
    if (!hyperlinks) return E_POINTER;
    *hyperlinks = nullptr;
    return bn::com::createInstance<CHyperlinks>(IID_Hyperlinks, reinterpret_cast<void**>(hyperlinks), m_document);
}
