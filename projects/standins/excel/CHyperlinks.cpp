/*
 * Adding a hyperlink writes the link and its display text into the first cell of the anchor range.
 * It then returns a link object that holds only a copy of the address.
 */
#include "standins/excel/CHyperlinks.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"

using namespace bn::standins::excel;

HRESULT CHyperlinks::Add(IDispatch* Anchor, BSTR Address, VARIANT SubAddress, VARIANT, VARIANT TextToDisplay,
                         Hyperlink** hyperlink)
{
    if (!hyperlink) return E_POINTER;
    *hyperlink = nullptr;
    // Only a range of this sheet can anchor a link; an object of another process never can.
    bn::com::CComPtr<ICellRange> range;
    // Comparing the document pointers also refuses ranges of other workbooks in this process.
    if (!Anchor || FAILED(Anchor->QueryInterface(IID_ICellRange, reinterpret_cast<void**>(&range))) ||
        range->Document() != m_document.get())
        return fail(E_INVALIDARG, "the anchor is no range of this sheet");
    const CellRect rect = range->Rect();
    std::u16string address(bn::com::bstrView(Address));
    std::u16string sub, text;
    if (!isMissing(SubAddress) && !toText(SubAddress, sub)) return DISP_E_TYPEMISMATCH;
    if (!isMissing(TextToDisplay) && !toText(TextToDisplay, text)) return DISP_E_TYPEMISMATCH;
    // The sub-address is joined with "#": "a.xlsx" and "B2" give "a.xlsx#B2". An empty Address
    // with a sub-address still passes, as "#B2".
    if (!sub.empty()) address += u"#" + sub;
    if (address.empty()) return fail(E_INVALIDARG, "a hyperlink needs an address");
    Cell& cell = m_document->sheet.cell(rect.firstRow, rect.firstColumn);
    cell.link = CellLink{address};
    // Every check comes before this point, so a refused call leaves the cell untouched. Only the
    // display text is cut to kMaxCellText; the link keeps the full address.
    cell.text = text.empty() ? address : text;
    if (cell.text.size() > kMaxCellText) cell.text.resize(kMaxCellText);
    return bn::com::createInstance<CHyperlink>(IID_Hyperlink, reinterpret_cast<void**>(hyperlink), address);
}

HRESULT CHyperlink::get_Address(BSTR* address)
{
    if (!address) return E_POINTER;
    *address = bn::com::allocBstr(m_address);
    return *address ? S_OK : E_OUTOFMEMORY;
}
