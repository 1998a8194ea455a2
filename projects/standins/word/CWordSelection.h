// The insertion point of a document: typing, paragraph marks, breaks, inserted files and pictures,
// and the format and paragraph style they get.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/word/WordObjects.h"
#include "typelib/Word.h"

// A COM object that exposes the Selection interface through dispatch. Its only state is the
// document passed to the constructor.
class CWordSelection final : public bn::com::ObjectRoot<CWordSelection>, public bn::com::IDispatchImpl<Selection>
{
    BN_INTERFACE_MAP(CWordSelection, Selection)

  public:
    explicit CWordSelection(std::shared_ptr<bn::standins::word::WordDocument> document)
        : m_document(std::move(document))
    {
    }

    HRESULT get_Style(VARIANT* style) override;
    HRESULT put_Style(VARIANT style) override;
    HRESULT get_Font(Font** font) override;
    HRESULT get_Shading(Shading** shading) override;
    HRESULT get_InlineShapes(InlineShapes** shapes) override;
    HRESULT TypeText(BSTR Text) override;
    HRESULT TypeParagraph() override;
    HRESULT InsertBreak(VARIANT* Type) override;
    HRESULT InsertFile(BSTR FileName, VARIANT* Range, VARIANT* ConfirmConversions, VARIANT* Link,
                       VARIANT* Attachment) override;
    HRESULT HomeKey(VARIANT* Unit, VARIANT* Extend, LONG* moved) override;

  private:
    // The private destructor stops outside code from deleting an instance or declaring one on the
    // stack.
    ~CWordSelection() = default;

    // Shared ownership keeps the document alive for as long as this selection is held, even after
    // its other holders let it go.
    std::shared_ptr<bn::standins::word::WordDocument> m_document;
};
