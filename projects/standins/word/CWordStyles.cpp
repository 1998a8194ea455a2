/*
 * Backs the styles collection and the style, paragraph format and font objects built over the
 * document's StyleDefinition records. Add checks the type and the name, makes a new definition,
 * wraps it in a CWordStyle, and only then appends it to the document's list. A style passes its
 * definition to the paragraph format and font objects it returns, so they all refer to the same
 * definition the document keeps.
 */
#include "standins/word/CWordStyles.h"

#include "platform/com/Bstr.h"
#include "standins/word/CWordFormat.h"

using namespace bn::standins::word;

HRESULT CWordStyles::get_Count(LONG* count)
{
    if (!count) return E_POINTER;
    *count = LONG(m_document->styles.size());
    return S_OK;
}

HRESULT CWordStyles::Add(BSTR Name, VARIANT* Type, Style** style)
{
    if (!style) return E_POINTER;
    *style = nullptr;
    LONG type = wdStyleTypeParagraph;
    // A missing Type means a paragraph style; any value that will not convert to a number is a
    // type mismatch.
    if (!isMissing(Type) && !toLong(*Type, type)) return DISP_E_TYPEMISMATCH;
    if (type != wdStyleTypeParagraph) return fail(E_INVALIDARG, "only paragraph styles are made here");
    const std::u16string name(bn::com::bstrView(Name));
    if (name.empty() || name.size() > 253) return fail(E_INVALIDARG, "a style name is 1 to 253 characters long");
    // Names must be unique in the document, as findStyle decides.
    if (m_document->findStyle(name))
        return fail(E_INVALIDARG, "the document has a style " + bn::com::utf16ToUtf8(name) + " already");
    auto definition = std::make_shared<StyleDefinition>();
    definition->name = name;
    const HRESULT hr =
        bn::com::createInstance<CWordStyle>(IID_Style, reinterpret_cast<void**>(style), m_document, definition);
    // The definition joins the document only when the object was made, so a failed creation leaves
    // the styles unchanged.
    if (SUCCEEDED(hr)) m_document->styles.push_back(std::move(definition));
    return hr;
}

HRESULT CWordStyle::get_NameLocal(BSTR* name)
{
    if (!name) return E_POINTER;
    *name = bn::com::allocBstr(m_style->name);
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT CWordStyle::get_ParagraphFormat(ParagraphFormat** format)
{
    if (!format) return E_POINTER;
    *format = nullptr;
    return bn::com::createInstance<CWordParagraphFormat>(IID_ParagraphFormat, reinterpret_cast<void**>(format),
                                                         m_style);
}

HRESULT CWordStyle::get_Font(Font** font)
{
    if (!font) return E_POINTER;
    *font = nullptr;
    // This is an aliasing pointer: it points at the style's run format but owns the whole
    // definition, which keeps the definition alive while the font is held.
    std::shared_ptr<RunFormat> format(m_style, &m_style->format);
    return bn::com::createInstance<CWordFont>(IID_Font, reinterpret_cast<void**>(font), std::move(format));
}

HRESULT CWordParagraphFormat::get_OutlineLevel(LONG* level)
{
    if (!level) return E_POINTER;
    *level = m_style->outlineLevel;
    return S_OK;
}

HRESULT CWordParagraphFormat::put_OutlineLevel(LONG level)
{
    if (level < 1 || level > wdOutlineLevelBodyText) return fail(E_INVALIDARG, "outline levels run from 1 to 10");
    m_style->outlineLevel = level;
    return S_OK;
}
