// A document's styles: adding a paragraph style, and its paragraph format and font.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/word/WordObjects.h"
#include "typelib/Word.h"

// The document's style collection as a COM Styles object. It holds no styles of its own; it counts
// and adds to the document's list, so two collections on one document see the same styles.
class CWordStyles final : public bn::com::ObjectRoot<CWordStyles>, public bn::com::IDispatchImpl<Styles>
{
    BN_INTERFACE_MAP(CWordStyles, Styles)

  public:
    explicit CWordStyles(std::shared_ptr<bn::standins::word::WordDocument> document) : m_document(std::move(document))
    {
    }

    HRESULT get_Count(LONG* count) override;
    HRESULT Add(BSTR Name, VARIANT* Type, Style** style) override;

  private:
    ~CWordStyles() = default;

    std::shared_ptr<bn::standins::word::WordDocument> m_document;
};

// One style as a COM Style object. It also keeps the document, and its name, paragraph format and
// font all read or hand out the same StyleDefinition.
class CWordStyle final : public bn::com::ObjectRoot<CWordStyle>, public bn::com::IDispatchImpl<Style>
{
    BN_INTERFACE_MAP(CWordStyle, Style)

  public:
    CWordStyle(std::shared_ptr<bn::standins::word::WordDocument> document,
               std::shared_ptr<bn::standins::word::StyleDefinition> style)
        : m_document(std::move(document)), m_style(std::move(style))
    {
    }

    HRESULT get_NameLocal(BSTR* name) override;
    HRESULT get_ParagraphFormat(ParagraphFormat** format) override;
    HRESULT get_Font(Font** font) override;

  private:
    ~CWordStyle() = default;

    std::shared_ptr<bn::standins::word::WordDocument> m_document;
    // Shared with the document's styles list and with every paragraph format and font handed out
    // for this style.
    std::shared_ptr<bn::standins::word::StyleDefinition> m_style;
};

// The paragraph format of a style. Only the outline level is exposed, and it is stored directly in
// the style definition.
class CWordParagraphFormat final : public bn::com::ObjectRoot<CWordParagraphFormat>,
                                   public bn::com::IDispatchImpl<ParagraphFormat>
{
    BN_INTERFACE_MAP(CWordParagraphFormat, ParagraphFormat)

  public:
    explicit CWordParagraphFormat(std::shared_ptr<bn::standins::word::StyleDefinition> style)
        : m_style(std::move(style))
    {
    }

    HRESULT get_OutlineLevel(LONG* level) override;
    HRESULT put_OutlineLevel(LONG level) override;

  private:
    ~CWordParagraphFormat() = default;

    std::shared_ptr<bn::standins::word::StyleDefinition> m_style;
};
