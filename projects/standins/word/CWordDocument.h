// A document of the word-processor stand-in, and the window it is shown in.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/word/WordObjects.h"
#include "typelib/Word.h"

// The _Document object over a WordDocument model. Every object it hands out shares that same model
// rather than a copy of it.
class CWordDocument final : public bn::com::ObjectRoot<CWordDocument>, public bn::com::IDispatchImpl<_Document>
{
    BN_INTERFACE_MAP(CWordDocument, _Document)

  public:
    explicit CWordDocument(std::shared_ptr<bn::standins::word::WordDocument> document) : m_document(std::move(document))
    {
    }

    HRESULT Activate() override;
    HRESULT get_ActiveWindow(Window** window) override;
    HRESULT get_Styles(Styles** styles) override;
    HRESULT Range(VARIANT* Start, VARIANT* End, ::Range** range) override;
    HRESULT get_TablesOfContents(TablesOfContents** tables) override;

  private:
    // The destructor is private, so the object ends only when its reference count does.
    ~CWordDocument() = default;

    std::shared_ptr<bn::standins::word::WordDocument> m_document;
};

// A document's Window object. Its caption is the document's title, and its selection works on the
// same model at the insertion point.
class CWordWindow final : public bn::com::ObjectRoot<CWordWindow>, public bn::com::IDispatchImpl<Window>
{
    BN_INTERFACE_MAP(CWordWindow, Window)

  public:
    explicit CWordWindow(std::shared_ptr<bn::standins::word::WordDocument> document) : m_document(std::move(document))
    {
    }

    HRESULT get_Selection(Selection** selection) override;
    HRESULT get_Caption(BSTR* caption) override;
    HRESULT put_Caption(BSTR caption) override;

  private:
    // Private for the same reason as the document's destructor: the reference count alone ends the
    // object.
    ~CWordWindow() = default;

    std::shared_ptr<bn::standins::word::WordDocument> m_document;
};
