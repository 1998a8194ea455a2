/*
 * Backs ranges and the tables-of-contents collection over a shared document. Add reads only the
 * range's start and turns it into the paragraph the field goes before. It then fills a
 * TableOfContentsField from the optional arguments and stores it in the document. The returned
 * object only reports the heading levels it was given.
 */
#include "standins/word/CWordTablesOfContents.h"

using namespace bn::standins::word;

HRESULT CWordRange::get_Start(LONG* start)
{
    if (!start) return E_POINTER;
    *start = m_start;
    return S_OK;
}

HRESULT CWordRange::get_End(LONG* end)
{
    if (!end) return E_POINTER;
    *end = m_end;
    return S_OK;
}

HRESULT CWordTablesOfContents::get_Count(LONG* count)
{
    if (!count) return E_POINTER;
    *count = LONG(m_document->tablesOfContents.size());
    return S_OK;
}

// The four unnamed arguments, UseFields, TableID, RightAlignPageNumbers and IncludePageNumbers,
// are accepted and ignored.
HRESULT CWordTablesOfContents::Add(Range* Range, VARIANT* UseHeadingStyles, VARIANT* UpperHeadingLevel,
                                   VARIANT* LowerHeadingLevel, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                                   VARIANT* AddedStyles, VARIANT* UseHyperlinks, TableOfContents** table)
{
    if (!table) return E_POINTER;
    *table = nullptr;
    LONG start = 0;
    if (!Range || FAILED(Range->get_Start(&start))) return fail(E_INVALIDARG, "the table of contents needs a range");
    TableOfContentsField toc;
    // The field is placed before the paragraph that paragraphAt finds for the start position.
    toc.beforeParagraph = m_document->paragraphAt(start);
    if (!isMissing(UseHeadingStyles) && !toBool(*UseHeadingStyles, toc.useHeadingStyles)) return DISP_E_TYPEMISMATCH;
    if (!isMissing(UpperHeadingLevel) && !toLong(*UpperHeadingLevel, toc.upper)) return DISP_E_TYPEMISMATCH;
    if (!isMissing(LowerHeadingLevel) && !toLong(*LowerHeadingLevel, toc.lower)) return DISP_E_TYPEMISMATCH;
    if (!isMissing(AddedStyles) && !toText(*AddedStyles, toc.addedStyles)) return DISP_E_TYPEMISMATCH;
    if (!isMissing(UseHyperlinks) && !toBool(*UseHyperlinks, toc.hyperlinks)) return DISP_E_TYPEMISMATCH;
    // Levels must satisfy 1 <= upper <= lower <= 9: upper 1 with lower 3 passes, while upper 4
    // with lower 2 fails.
    if (toc.upper < 1 || toc.lower > 9 || toc.upper > toc.lower)
        return fail(E_INVALIDARG, "heading levels run from 1 to 9, the upper not below the lower");
    const HRESULT hr = bn::com::createInstance<CWordTableOfContents>(
        IID_TableOfContents, reinterpret_cast<void**>(table), toc.upper, toc.lower);
    // The record is stored only after the object is made, so a failure leaves the document's list
    // unchanged.
    if (SUCCEEDED(hr)) m_document->tablesOfContents.push_back(std::move(toc));
    return hr;
}

HRESULT CWordTableOfContents::get_UpperHeadingLevel(LONG* level)
{
    if (!level) return E_POINTER;
    *level = m_upper;
    return S_OK;
}

HRESULT CWordTableOfContents::get_LowerHeadingLevel(LONG* level)
{
    if (!level) return E_POINTER;
    *level = m_lower;
    return S_OK;
}
