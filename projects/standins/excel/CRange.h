// A range of cells of a workbook's sheet: content, column widths, row grouping, comments and
// hyperlinks, and the font and fill objects of its cells.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/excel/ExcelDocument.h"
#include "typelib/Excel.h"

// Also serves ICellRange, through which CHyperlinks::Add recognises an anchor as a range of the
// same workbook and reads its rectangle.
class CRange final : public bn::com::ObjectRoot<CRange>, public bn::com::IDispatchImpl<Range>, public ICellRange
{
    BN_INTERFACE_MAP(CRange, Range, ICellRange)

  public:
    CRange(std::shared_ptr<bn::standins::excel::WorkbookDocument> document, const bn::standins::excel::CellRect& rect)
        : m_document(std::move(document)), m_rect(rect)
    {
    }
    // Makes a range object over `document` and `rect` and returns it through `range` as its Range
    // interface.
    static HRESULT Create(std::shared_ptr<bn::standins::excel::WorkbookDocument> document,
                          const bn::standins::excel::CellRect& rect, Range** range);

    HRESULT get_ColumnWidth(VARIANT* width) override;
    HRESULT put_ColumnWidth(VARIANT width) override;
    HRESULT get_Interior(Interior** interior) override;
    HRESULT get_Font(Font** font) override;
    HRESULT get_Formula(VARIANT* content) override;
    HRESULT put_Formula(VARIANT content) override;
    HRESULT get_Rows(Range** rows) override;
    HRESULT Group(VARIANT Start, VARIANT End, VARIANT By, VARIANT Periods, VARIANT* result) override;
    HRESULT AddComment(VARIANT Text, Comment** comment) override;
    HRESULT get_Hyperlinks(Hyperlinks** hyperlinks) override;

    // ICellRange
    bn::standins::excel::CellRect Rect() override { return m_rect; }
    // CHyperlinks compares this pointer with its own document. The range's shared pointer keeps
    // the workbook alive.
    bn::standins::excel::WorkbookDocument* Document() override { return m_document.get(); }

  private:
    ~CRange() = default;

    std::shared_ptr<bn::standins::excel::WorkbookDocument> m_document;
    // Fixed at creation; get_Rows builds a new range rather than changing this one.
    bn::standins::excel::CellRect m_rect;
};
