/*
 * Document and window objects each hold a shared_ptr to one WordDocument model. Each getter wraps
 * that model in a new COM object, so windows, styles, selections, ranges and tables of contents
 * all edit the same document. Range turns the caller's optional bounds into a clamped span before
 * handing it on.
 */
#include "standins/word/CWordDocument.h"

#include "platform/com/Bstr.h"
#include "standins/word/CWordSelection.h"
#include "standins/word/CWordStyles.h"
#include "standins/word/CWordTablesOfContents.h"

using namespace bn::standins::word;

HRESULT CWordDocument::Activate()
{
    // The call succeeds and changes nothing in the model.
    return S_OK;
}

HRESULT CWordDocument::get_ActiveWindow(Window** window)
{
    if (!window) return E_POINTER;
    *window = nullptr;
    return bn::com::createInstance<CWordWindow>(IID_Window, reinterpret_cast<void**>(window), m_document);
}

HRESULT CWordDocument::get_Styles(Styles** styles)
{
    if (!styles) return E_POINTER;
    *styles = nullptr;
    return bn::com::createInstance<CWordStyles>(IID_Styles, reinterpret_cast<void**>(styles), m_document);
}

HRESULT CWordDocument::Range(VARIANT* Start, VARIANT* End, ::Range** range)
{
    if (!range) return E_POINTER;
    *range = nullptr;
    // Missing bounds default to the whole document, from 0 to its length.
    LONG start = 0, end = m_document->length();
    if (!isMissing(Start) && !toLong(*Start, start)) return DISP_E_TYPEMISMATCH;
    if (!isMissing(End) && !toLong(*End, end)) return DISP_E_TYPEMISMATCH;
    const LONG length = m_document->length();
    // Clamping keeps 0 <= start <= end <= length. For a length of 10, Start 12 and End 3 give
    // start 10 and end 10, an empty range at the end.
    start = std::clamp(start, LONG(0), length);
    end = std::clamp(end, start, length);
    return bn::com::createInstance<CWordRange>(IID_Range, reinterpret_cast<void**>(range), m_document, start, end);
}

HRESULT CWordDocument::get_TablesOfContents(TablesOfContents** tables)
{
    if (!tables) return E_POINTER;
    *tables = nullptr;
    return bn::com::createInstance<CWordTablesOfContents>(IID_TablesOfContents, reinterpret_cast<void**>(tables),
                                                          m_document);
}

HRESULT CWordWindow::get_Selection(Selection** selection)
{
    if (!selection) return E_POINTER;
    *selection = nullptr;
    return bn::com::createInstance<CWordSelection>(IID_Selection, reinterpret_cast<void**>(selection), m_document);
}

HRESULT CWordWindow::get_Caption(BSTR* caption)
{
    if (!caption) return E_POINTER;
    *caption = bn::com::allocBstr(m_document->title);
    // A null BSTR from allocBstr is taken as running out of memory.
    return *caption ? S_OK : E_OUTOFMEMORY;
}

HRESULT CWordWindow::put_Caption(BSTR caption)
{
    // The caption is the document's title, which put_Visible uses to name the saved file.
    m_document->title = std::u16string(bn::com::bstrView(caption));
    return S_OK;
}
