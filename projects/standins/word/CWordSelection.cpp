/*
 * The selection works at the document's insertion point. Typing, breaks, pictures and inserted
 * files go into the WordDocument model through its own methods, and the font and shading objects
 * edit its typing format. Variant arguments are converted with toText or toLong. A wrong type
 * returns DISP_E_TYPEMISMATCH, and a wrong value returns E_INVALIDARG with a message.
 */
#include "standins/word/CWordSelection.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComVariant.h"
#include "standins/word/CWordFormat.h"
#include "standins/word/CWordInlineShapes.h"
#include "standins/word/RichTextRuns.h"

#include <QFile>

using namespace bn::standins::word;

namespace
{

// wdLine is HomeKey's default unit, and wdLineBreak is the second break type that InsertBreak
// accepts.
constexpr LONG wdLine = 5;
constexpr LONG wdLineBreak = 6;
// Files larger than this are not inserted.
constexpr qint64 kMaxInsertedFile = 64 << 20;

} // namespace

HRESULT CWordSelection::get_Style(VARIANT* style)
{
    if (!style) return E_POINTER;
    // The style of the paragraph that holds the insertion point, returned as a variant.
    return bn::com::CComVariant(m_document->currentParagraph().style).Detach(style);
}

HRESULT CWordSelection::put_Style(VARIANT style)
{
    std::u16string name;
    if (!toText(style, name)) return DISP_E_TYPEMISMATCH;
    // Only a style the document already has can be set; an unknown name changes nothing.
    if (!m_document->findStyle(name))
        return fail(E_INVALIDARG, "the document has no style " + bn::com::utf16ToUtf8(name));
    m_document->setParagraphStyle(name);
    return S_OK;
}

HRESULT CWordSelection::get_Font(Font** font)
{
    if (!font) return E_POINTER;
    *font = nullptr;
    // The font object edits the typing format for as long as it lives; it keeps the document alive.
    std::shared_ptr<RunFormat> format(m_document, &m_document->typing);
    return bn::com::createInstance<CWordFont>(IID_Font, reinterpret_cast<void**>(font), std::move(format));
}

HRESULT CWordSelection::get_Shading(Shading** shading)
{
    if (!shading) return E_POINTER;
    *shading = nullptr;
    // As in get_Font: the shading object edits the typing format and keeps the document alive
    // while it exists.
    std::shared_ptr<RunFormat> format(m_document, &m_document->typing);
    return bn::com::createInstance<CWordShading>(IID_Shading, reinterpret_cast<void**>(shading), std::move(format));
}

HRESULT CWordSelection::get_InlineShapes(InlineShapes** shapes)
{
    if (!shapes) return E_POINTER;
    *shapes = nullptr;
    return bn::com::createInstance<CWordInlineShapes>(IID_InlineShapes, reinterpret_cast<void**>(shapes), m_document);
}

HRESULT CWordSelection::TypeText(BSTR Text)
{
    // The text goes to the model as it is, with no check on its length.
    m_document->typeText(bn::com::bstrView(Text));
    return S_OK;
}

HRESULT CWordSelection::TypeParagraph()
{
    m_document->typeParagraph();
    return S_OK;
}

HRESULT CWordSelection::InsertBreak(VARIANT* Type)
{
    // A missing Type means a page break.
    LONG type = wdPageBreak;
    if (!isMissing(Type) && !toLong(*Type, type)) return DISP_E_TYPEMISMATCH;
    // Any type other than a page or line break is refused.
    if (type != wdPageBreak && type != wdLineBreak) return fail(E_INVALIDARG, "no such break here");
    Run run;
    run.kind = type == wdPageBreak ? Run::Kind::PageBreak : Run::Kind::LineBreak;
    m_document->insertRun(std::move(run));
    return S_OK;
}

HRESULT CWordSelection::InsertFile(BSTR FileName, VARIANT*, VARIANT*, VARIANT*, VARIANT*)
{
    const std::string path = bn::com::utf16ToUtf8(bn::com::bstrView(FileName));
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return fail(E_INVALIDARG, "the file " + path + " cannot be read");
    // The size is checked after the file opens and before any of it is read.
    if (file.size() > kMaxInsertedFile) return fail(E_INVALIDARG, "the file " + path + " is too large to insert");
    const QByteArray data = file.readAll();
    std::vector<Paragraph> paragraphs;
    QString error;
    // The whole file is parsed before anything is inserted, so a file that fails to parse leaves
    // the document unchanged.
    if (!paragraphsOfRichText(data, paragraphs, error))
        return fail(E_INVALIDARG, "the file " + path + " cannot be read: " + error.toStdString());
    m_document->insertParagraphs(std::move(paragraphs));
    return S_OK;
}

HRESULT CWordSelection::HomeKey(VARIANT* Unit, VARIANT*, LONG* moved)
{
    // A missing unit defaults to the line, which moves to the start of the current paragraph;
    // wdStory moves to the start of the document.
    LONG unit = wdLine;
    if (!isMissing(Unit) && !toLong(*Unit, unit)) return DISP_E_TYPEMISMATCH;
    if (unit == wdStory)
        m_document->home();
    else if (unit == wdLine)
        m_document->paragraphStart();
    else
        return fail(E_INVALIDARG, "the insertion point moves to the start of the line or the document only");
    // The number of characters moved is reported as 0.
    if (moved) *moved = 0;
    return S_OK;
}
