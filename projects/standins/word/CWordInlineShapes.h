// Pictures inserted at the insertion point from files.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/word/WordObjects.h"
#include "typelib/Word.h"

// The InlineShapes collection of a document. AddPicture accepts the LinkToFile, SaveWithDocument
// and Range arguments without using them, and inserts at the insertion point.
class CWordInlineShapes final : public bn::com::ObjectRoot<CWordInlineShapes>,
                                public bn::com::IDispatchImpl<InlineShapes>
{
    BN_INTERFACE_MAP(CWordInlineShapes, InlineShapes)

  public:
    explicit CWordInlineShapes(std::shared_ptr<bn::standins::word::WordDocument> document)
        : m_document(std::move(document))
    {
    }

    // FileName is read from disk; only the returned shape is reported back.
    HRESULT AddPicture(BSTR FileName, VARIANT* LinkToFile, VARIANT* SaveWithDocument, VARIANT* Range,
                       InlineShape** shape) override;

  private:
    ~CWordInlineShapes() = default;

    std::shared_ptr<bn::standins::word::WordDocument> m_document;
};

// One inserted picture, read-only: it holds a const Picture that it shares with the document's
// run.
class CWordInlineShape final : public bn::com::ObjectRoot<CWordInlineShape>, public bn::com::IDispatchImpl<InlineShape>
{
    BN_INTERFACE_MAP(CWordInlineShape, InlineShape)

  public:
    explicit CWordInlineShape(std::shared_ptr<const bn::standins::word::Picture> picture)
        : m_picture(std::move(picture))
    {
    }

    HRESULT get_Width(double* width) override;
    HRESULT get_Height(double* height) override;

  private:
    ~CWordInlineShape() = default;

    std::shared_ptr<const bn::standins::word::Picture> m_picture;
};
