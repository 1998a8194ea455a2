// Ranges of a document, and the tables of contents placed at them.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/word/WordObjects.h"
#include "typelib/Word.h"

// A span of document positions as a COM Range object. Its start and end are kept exactly as given
// when it is made.
class CWordRange final : public bn::com::ObjectRoot<CWordRange>, public bn::com::IDispatchImpl<Range>
{
    BN_INTERFACE_MAP(CWordRange, Range)

  public:
    CWordRange(std::shared_ptr<bn::standins::word::WordDocument> document, LONG start, LONG end)
        : m_document(std::move(document)), m_start(start), m_end(end)
    {
    }

    HRESULT get_Start(LONG* start) override;
    HRESULT get_End(LONG* end) override;

  private:
    ~CWordRange() = default;

    // Held so the document outlives the range; the getters do not use it.
    std::shared_ptr<bn::standins::word::WordDocument> m_document;
    LONG m_start, m_end;
};

// The document's tables of contents as a COM object. Add checks its arguments and appends a field
// record to the document, which the package writer later turns into the field.
class CWordTablesOfContents final : public bn::com::ObjectRoot<CWordTablesOfContents>,
                                    public bn::com::IDispatchImpl<TablesOfContents>
{
    BN_INTERFACE_MAP(CWordTablesOfContents, TablesOfContents)

  public:
    explicit CWordTablesOfContents(std::shared_ptr<bn::standins::word::WordDocument> document)
        : m_document(std::move(document))
    {
    }

    HRESULT get_Count(LONG* count) override;
    HRESULT Add(Range* Range, VARIANT* UseHeadingStyles, VARIANT* UpperHeadingLevel, VARIANT* LowerHeadingLevel,
                VARIANT* UseFields, VARIANT* TableID, VARIANT* RightAlignPageNumbers, VARIANT* IncludePageNumbers,
                VARIANT* AddedStyles, VARIANT* UseHyperlinks, TableOfContents** table) override;

  private:
    ~CWordTablesOfContents() = default;

    std::shared_ptr<bn::standins::word::WordDocument> m_document;
};

// A table of contents as handed back by Add. It holds copies of the two heading levels only, not
// the record kept in the document.
class CWordTableOfContents final : public bn::com::ObjectRoot<CWordTableOfContents>,
                                   public bn::com::IDispatchImpl<TableOfContents>
{
    BN_INTERFACE_MAP(CWordTableOfContents, TableOfContents)

  public:
    CWordTableOfContents(LONG upper, LONG lower) : m_upper(upper), m_lower(lower) {}

    HRESULT get_UpperHeadingLevel(LONG* level) override;
    HRESULT get_LowerHeadingLevel(LONG* level) override;

  private:
    ~CWordTableOfContents() = default;

    LONG m_upper, m_lower;
};
