/*
 * The application object and its workbook collection share one ApplicationState. Add appends a new
 * workbook, get_Range addresses the last one, and put_Visible saves and opens each workbook that
 * has no file yet. A workbook object shares its WorkbookDocument with the state, so a title set
 * through it is the one Save names the file after.
 */
#include "standins/excel/CExcelApplication.h"

#include "common/DocumentSavedNotShown.h"
#include "platform/com/Bstr.h"
#include "platform/win/Folders.h"
#include "standins/common/OutputFile.h"
#include "standins/excel/CRange.h"
#include "standins/excel/XlsxFile.h"

#include <cstdio>

using namespace bn::standins::excel;

namespace
{

// Saves the workbook in the documents folder; the file's path, or an empty one with `error` set.
std::filesystem::path Save(const WorkbookDocument& book, size_t number, std::string& error)
{
    // The number is the workbook's position plus one, passed in by put_Visible, so the third
    // workbook passes "Book3" here.
    const std::string name = bn::standins::fileNameOf(book.title, "Book" + std::to_string(number));
    return bn::standins::publishDocument(
        bn::win::documentsFolder(), name, ".xlsx",
        [&](const std::filesystem::path& path) { return writeXlsx(book.sheet, book.title, path.string(), error); },
        error);
}

} // namespace

CExcelApplication::CExcelApplication() : m_state(std::make_shared<ApplicationState>()) {}

HRESULT CExcelApplication::get_Workbooks(Workbooks** workbooks)
{
    if (!workbooks) return E_POINTER;
    *workbooks = nullptr;
    return bn::com::createInstance<CWorkbooks>(IID_Workbooks, reinterpret_cast<void**>(workbooks), m_state);
}

HRESULT CExcelApplication::get_Range(VARIANT Cell1, VARIANT Cell2, Range** range)
{
    if (!range) return E_POINTER;
    *range = nullptr;
    // With no workbook there is no sheet to address. Ranges are always taken on the last workbook
    // added.
    if (m_state->workbooks.empty()) return fail(E_FAIL, "there is no workbook to take a range of");
    std::u16string first, second;
    if (!toText(Cell1, first)) return DISP_E_TYPEMISMATCH;
    std::optional<CellRect> rect = parseCellRect(first);
    // Cell2 is read only when Cell1 parsed. For example, "B5" and "A1" span rows 0..4 and columns
    // 0..1. A Cell2 that does not parse discards the whole range.
    if (rect && !isMissing(Cell2)) {
        if (!toText(Cell2, second)) return DISP_E_TYPEMISMATCH;
        const std::optional<CellRect> other = parseCellRect(second);
        rect = other ? std::optional(spanOf(*rect, *other)) : std::nullopt;
    }
    if (!rect) return fail(E_INVALIDARG, "the range names no cells of the sheet");
    return CRange::Create(m_state->workbooks.back(), *rect, range);
}

HRESULT CExcelApplication::get_Visible(VARIANT_BOOL* visible)
{
    if (!visible) return E_POINTER;
    *visible = m_state->visible ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CExcelApplication::put_Visible(VARIANT_BOOL visible)
{
    // The flag is stored before saving, so it stays true even when a save below fails.
    m_state->visible = visible != VARIANT_FALSE;
    if (!m_state->visible) return S_OK;
    // Workbooks that already have a file are skipped, so setting Visible twice saves and shows
    // each workbook once. The loop stops at the first failure, which leaves later workbooks
    // unsaved.
    for (size_t i = 0; i < m_state->workbooks.size(); ++i) {
        WorkbookDocument& book = *m_state->workbooks[i];
        if (!book.file.empty()) continue;
        std::string error;
        book.file = Save(book, i + 1, error);
        if (book.file.empty()) {
            std::fprintf(stderr, "bnexcel: %s\n", error.c_str());
            return fail(E_FAIL, error);
        }
        const std::string unshown = bn::standins::showDocument(book.file, "workbook");
        // The file was written but could not be opened; this distinct HRESULT tells the caller
        // that the file exists.
        if (!unshown.empty()) return fail(kDocumentSavedNotShown, unshown);
    }
    return S_OK;
}

HRESULT CWorkbooks::Add(VARIANT Template, Workbook** workbook)
{
    if (!workbook) return E_POINTER;
    *workbook = nullptr;
    if (!isMissing(Template)) return fail(E_INVALIDARG, "workbooks are made without a template here");
    auto document = std::make_shared<WorkbookDocument>();
    const HRESULT hr = bn::com::createInstance<CWorkbook>(IID_Workbook, reinterpret_cast<void**>(workbook), document);
    // The document joins the state only after its COM object exists, so a failed creation leaves
    // no workbook behind.
    if (SUCCEEDED(hr)) m_state->workbooks.push_back(std::move(document));
    return hr;
}

HRESULT CWorkbooks::get_Count(LONG* count)
{
    if (!count) return E_POINTER;
    *count = LONG(m_state->workbooks.size());
    return S_OK;
}

HRESULT CWorkbook::get_Title(BSTR* title)
{
    if (!title) return E_POINTER;
    *title = bn::com::allocBstr(m_document->title);
    return *title ? S_OK : E_OUTOFMEMORY;
}

HRESULT CWorkbook::put_Title(BSTR title)
{
    m_document->title = std::u16string(bn::com::bstrView(title));
    return S_OK;
}
