// The font and the fill of a range's cells. Setting a property sets it in every cell of the range;
// reading one answers the first cell's.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/excel/ExcelDocument.h"
#include "typelib/Excel.h"

// The font of a range's cells. It holds its own copy of the rectangle and a share of the document,
// so it outlives the range that made it.
class CFont final : public bn::com::ObjectRoot<CFont>, public bn::com::IDispatchImpl<Font>
{
    BN_INTERFACE_MAP(CFont, Font)

  public:
    CFont(std::shared_ptr<bn::standins::excel::WorkbookDocument> document, const bn::standins::excel::CellRect& rect)
        : m_document(std::move(document)), m_rect(rect)
    {
    }

    HRESULT get_Bold(VARIANT* value) override;
    HRESULT put_Bold(VARIANT value) override;
    HRESULT get_Color(VARIANT* value) override;
    HRESULT put_Color(VARIANT value) override;
    HRESULT get_Italic(VARIANT* value) override;
    HRESULT put_Italic(VARIANT value) override;
    HRESULT get_Size(VARIANT* value) override;
    HRESULT put_Size(VARIANT value) override;
    HRESULT get_Strikethrough(VARIANT* value) override;
    HRESULT put_Strikethrough(VARIANT value) override;
    HRESULT get_Underline(VARIANT* value) override;
    HRESULT put_Underline(VARIANT value) override;
    HRESULT get_Name(VARIANT* value) override;
    HRESULT put_Name(VARIANT value) override;

  private:
    ~CFont() = default;
    // The first cell's font, or a static default when that cell is absent. Getters copy from the
    // reference at once.
    const bn::standins::excel::CellFont& First();
    // Applies `f` to the font of every cell in the rectangle and always answers S_OK.
    template <class F> HRESULT Set(F&& f);

    std::shared_ptr<bn::standins::excel::WorkbookDocument> m_document;
    bn::standins::excel::CellRect m_rect;
};

// The fill of a range's cells. Like CFont, it reads the first cell and writes all of them.
class CInterior final : public bn::com::ObjectRoot<CInterior>, public bn::com::IDispatchImpl<Interior>
{
    BN_INTERFACE_MAP(CInterior, Interior)

  public:
    CInterior(std::shared_ptr<bn::standins::excel::WorkbookDocument> document,
              const bn::standins::excel::CellRect& rect)
        : m_document(std::move(document)), m_rect(rect)
    {
    }

    HRESULT get_ColorIndex(VARIANT* value) override;
    HRESULT put_ColorIndex(VARIANT value) override;
    HRESULT get_Color(VARIANT* value) override;
    HRESULT put_Color(VARIANT value) override;

  private:
    ~CInterior() = default;
    // The first cell's fill. It is nullopt both when the cell is absent and when the cell has no
    // fill.
    std::optional<uint32_t> Fill();
    // nullopt clears the fill. Every cell of the rectangle gets the same value, and a rectangle
    // that is not whole rows creates its cells.
    void SetFill(std::optional<uint32_t> fill);

    std::shared_ptr<bn::standins::excel::WorkbookDocument> m_document;
    bn::standins::excel::CellRect m_rect;
};
