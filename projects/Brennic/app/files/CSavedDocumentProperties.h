// A snapshot of the document summary, kept while another file is inserted into the map (the
// adapter's open overwrites the summary with the inserted file's one) and written back after.
#pragma once
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"

class CSavedDocumentProperties
{
  public:
    // Reads the eight texts of `properties` (null: nothing to keep).
    explicit CSavedDocumentProperties(IDocumentProperties* properties);
    // Writes them back and lets go of the properties; a second call does nothing.
    void Restore();

  private:
    bn::com::CComBSTR m_bsName, m_bsSubject, m_bsAuthor, m_bsManager, m_bsCompany, m_bsCategory, m_bsKeywords,
        m_bsDescription;
    bn::com::CComPtr<IDocumentProperties> m_pProperties;
};
