// A cell's comment and the box it is shown in.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/excel/ExcelDocument.h"
#include "typelib/Excel.h"

// A cell's comment as the object model sees it. It shares the comment record with the cell and
// holds the workbook, so it stays usable after the range that made it is gone.
class CComment final : public bn::com::ObjectRoot<CComment>, public bn::com::IDispatchImpl<Comment>
{
    BN_INTERFACE_MAP(CComment, Comment)

  public:
    CComment(std::shared_ptr<bn::standins::excel::WorkbookDocument> document,
             std::shared_ptr<bn::standins::excel::CellComment> comment)
        : m_document(std::move(document)), m_comment(std::move(comment))
    {
    }

    HRESULT get_Shape(Shape** shape) override;

  private:
    ~CComment() = default;

    std::shared_ptr<bn::standins::excel::WorkbookDocument> m_document;
    std::shared_ptr<bn::standins::excel::CellComment> m_comment;
};

// The comment's box. Each get_Shape call makes a new shape over the same record, so a change made
// through one shape shows in every other shape and in the cell.
class CShape final : public bn::com::ObjectRoot<CShape>, public bn::com::IDispatchImpl<Shape>
{
    BN_INTERFACE_MAP(CShape, Shape)

  public:
    CShape(std::shared_ptr<bn::standins::excel::WorkbookDocument> document,
           std::shared_ptr<bn::standins::excel::CellComment> comment)
        : m_document(std::move(document)), m_comment(std::move(comment))
    {
    }

    HRESULT get_Height(double* height) override;
    HRESULT put_Height(double height) override;
    HRESULT get_Width(double* width) override;
    HRESULT put_Width(double width) override;

  private:
    ~CShape() = default;

    // Keeps a share of the workbook for as long as the shape lives.
    std::shared_ptr<bn::standins::excel::WorkbookDocument> m_document;
    std::shared_ptr<bn::standins::excel::CellComment> m_comment;
};
