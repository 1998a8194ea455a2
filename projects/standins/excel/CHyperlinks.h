// The hyperlinks of a sheet: adding one to a cell, and the link that was added.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/excel/ExcelDocument.h"
#include "typelib/Excel.h"

// A workbook's hyperlinks. It holds only the document, so each Add writes straight to the sheet.
class CHyperlinks final : public bn::com::ObjectRoot<CHyperlinks>, public bn::com::IDispatchImpl<Hyperlinks>
{
    BN_INTERFACE_MAP(CHyperlinks, Hyperlinks)

  public:
    explicit CHyperlinks(std::shared_ptr<bn::standins::excel::WorkbookDocument> document)
        : m_document(std::move(document))
    {
    }

    HRESULT Add(IDispatch* Anchor, BSTR Address, VARIANT SubAddress, VARIANT ScreenTip, VARIANT TextToDisplay,
                Hyperlink** hyperlink) override;

  private:
    ~CHyperlinks() = default;

    std::shared_ptr<bn::standins::excel::WorkbookDocument> m_document;
};

// A link already written into a cell. It keeps its own copy of the address and no tie to the cell,
// so later changes to the cell do not show here.
class CHyperlink final : public bn::com::ObjectRoot<CHyperlink>, public bn::com::IDispatchImpl<Hyperlink>
{
    BN_INTERFACE_MAP(CHyperlink, Hyperlink)

  public:
    explicit CHyperlink(std::u16string address) : m_address(std::move(address)) {}

    HRESULT get_Address(BSTR* address) override;

  private:
    ~CHyperlink() = default;

    std::u16string m_address;
};
