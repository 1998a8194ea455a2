/*
 * The application object and its document collections share one WordState through a shared_ptr, so
 * every Documents object handed out sees the same list and Add appends to it. Setting Visible to
 * true walks that list. For each document that has no file yet, it writes a .docx into the
 * documents folder under the document's caption and asks the desktop to show it. A failure stops
 * the walk and goes back to the caller through fail.
 */
#include "standins/word/CWordApplication.h"

#include "common/DocumentSavedNotShown.h"
#include "platform/com/Bstr.h"
#include "platform/win/Folders.h"
#include "standins/common/OutputFile.h"
#include "standins/word/CWordDocument.h"
#include "standins/word/DocxFile.h"
#include "standins/word/TemplateStyles.h"

#include <cstdio>
#include <system_error>

using namespace bn::standins::word;

// The state is made once here; each collection created later shares this same state.
CWordApplication::CWordApplication() : m_state(std::make_shared<WordState>()) {}

HRESULT CWordApplication::get_Documents(Documents** documents)
{
    if (!documents) return E_POINTER;
    *documents = nullptr;
    // Each call makes a new collection object over the same state, so counts and additions agree
    // across all of them.
    return bn::com::createInstance<CWordDocuments>(IID_Documents, reinterpret_cast<void**>(documents), m_state);
}

HRESULT CWordApplication::get_Visible(VARIANT_BOOL* visible)
{
    if (!visible) return E_POINTER;
    *visible = m_state->visible ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CWordApplication::put_Visible(VARIANT_BOOL visible)
{
    m_state->visible = visible != VARIANT_FALSE;
    // Hiding only records the flag; files already written are left as they are.
    if (!m_state->visible) return S_OK;
    for (size_t i = 0; i < m_state->documents.size(); ++i) {
        WordDocument& document = *m_state->documents[i];
        // A document that got a file earlier is skipped, so setting Visible to true twice writes
        // and opens each document once.
        if (!document.file.empty()) continue;
        std::string error;
        // The caption names the file; the fallback name comes from the document's 1-based
        // position, so the third document gives Document3.
        const std::string name = bn::standins::fileNameOf(document.title, "Document" + std::to_string(i + 1));
        document.file = bn::standins::publishDocument(
            bn::win::documentsFolder(), name, ".docx",
            [&](const std::filesystem::path& path) { return writeDocx(document, path.string(), error); }, error);
        if (document.file.empty()) {
            std::fprintf(stderr, "bnword: %s\n", error.c_str());
            // The walk stops at the first document that cannot be written; those after it stay
            // unwritten until Visible is set again.
            return fail(E_FAIL, error);
        }
        const std::string unshown = bn::standins::showDocument(document.file, "document");
        // The file was written and document.file keeps it, so only showing it failed, and a later
        // Visible does not write it again.
        if (!unshown.empty()) return fail(kDocumentSavedNotShown, unshown);
    }
    return S_OK;
}

HRESULT CWordDocuments::get_Count(LONG* count)
{
    if (!count) return E_POINTER;
    *count = LONG(m_state->documents.size());
    return S_OK;
}

HRESULT CWordDocuments::Add(VARIANT* Template, VARIANT*, _Document** document)
{
    if (!document) return E_POINTER;
    *document = nullptr;
    std::u16string path;
    // A Template that is given but is not text is a type mismatch; a missing or empty one makes a
    // blank document.
    if (!isMissing(Template) && !toText(*Template, path)) return DISP_E_TYPEMISMATCH;
    if (!path.empty()) {
        // Templates are named by the user; one that is not there is refused as the application would.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(bn::com::utf16ToUtf8(path), ec))
            return fail(E_INVALIDARG, "the template " + bn::com::utf16ToUtf8(path) + " cannot be found");
    }
    auto model = std::make_shared<WordDocument>();
    std::string error;
    // Styles that cannot be taken from an existing template are only reported; the document is
    // still created without them.
    if (!path.empty() && !applyTemplateStyles(bn::com::utf16ToUtf8(path), *model, error))
        std::fprintf(stderr, "bnword: %s\n", error.c_str());
    const HRESULT hr = bn::com::createInstance<CWordDocument>(IID__Document, reinterpret_cast<void**>(document), model);
    // The model joins the shared list only once its COM object exists, so a failed creation leaves
    // the count unchanged.
    if (SUCCEEDED(hr)) m_state->documents.push_back(std::move(model));
    return hr;
}
