#include "Brennic/app/files/CSavedDocumentProperties.h"

CSavedDocumentProperties::CSavedDocumentProperties(IDocumentProperties* properties) : m_pProperties(properties)
{
    if (!m_pProperties) return;
    m_pProperties->get_Author(&m_bsAuthor);
    m_pProperties->get_Category(&m_bsCategory);
    m_pProperties->get_Description(&m_bsDescription);
    m_pProperties->get_Keywords(&m_bsKeywords);
    m_pProperties->get_Manager(&m_bsManager);
    m_pProperties->get_Name(&m_bsName);
    m_pProperties->get_Subject(&m_bsSubject);
    m_pProperties->get_Company(&m_bsCompany);
}

void CSavedDocumentProperties::Restore()
{
    if (!m_pProperties) return;
    // A text that could not be read goes back empty rather than as a null string.
    const auto text = [](const bn::com::CComBSTR& value) { return bn::com::CComBSTR(value.view()); };
    m_pProperties->put_Author(text(m_bsAuthor));
    m_pProperties->put_Category(text(m_bsCategory));
    m_pProperties->put_Description(text(m_bsDescription));
    m_pProperties->put_Keywords(text(m_bsKeywords));
    m_pProperties->put_Manager(text(m_bsManager));
    m_pProperties->put_Name(text(m_bsName));
    m_pProperties->put_Subject(text(m_bsSubject));
    m_pProperties->put_Company(text(m_bsCompany));
    m_pProperties = nullptr;
}
