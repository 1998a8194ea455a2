/*
 * Shows and edits a document's eight text properties through IDocumentProperties.
 * RunDocumentPropertiesSheet reads each property through the kProperties table into the page's
 * string members, runs the sheet, and on OK writes every member back. The sheet copies the members
 * into the controls on its first show, and copies the controls back into the members in accept.
 * The members are the only path between the COM object and the widgets.
 */
#include "Brennic/panes/CDocumentPropertiesSheet.h"

#include "Brennic/panes/DialogParts.h"
#include "Brennic/panes/PanesText.h"
#include "platform/com/ComBstr.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// Label keys of the six one-line fields, in the order of m_fields and of the texts arrays in
// OnInitDialog and OnOK; the three must stay in step or a label sits beside another property's
// text.
const char* const kFieldKeys[6] = {"didpSubject", "didpAuthor",   "didpManager",
                                   "didpCompany", "didpCategory", "didpKeywords"};

using Getter = HRESULT (IDocumentProperties::*)(BSTR*);
using Setter = HRESULT (IDocumentProperties::*)(BSTR);

// One property: the COM getter and setter and the page member they go through, so one loop reads
// all of them and one loop writes all of them.
struct Property {
    Getter get;
    Setter put;
    QString CDocumentPropertiesDialog::*member;
};

const Property kProperties[] = {
    {&IDocumentProperties::get_Name, &IDocumentProperties::put_Name, &CDocumentPropertiesDialog::m_strName},
    {&IDocumentProperties::get_Description, &IDocumentProperties::put_Description,
     &CDocumentPropertiesDialog::m_strDescription},
    {&IDocumentProperties::get_Subject, &IDocumentProperties::put_Subject, &CDocumentPropertiesDialog::m_strSubject},
    {&IDocumentProperties::get_Author, &IDocumentProperties::put_Author, &CDocumentPropertiesDialog::m_strAuthor},
    {&IDocumentProperties::get_Manager, &IDocumentProperties::put_Manager, &CDocumentPropertiesDialog::m_strManager},
    {&IDocumentProperties::get_Company, &IDocumentProperties::put_Company, &CDocumentPropertiesDialog::m_strCompany},
    {&IDocumentProperties::get_Category, &IDocumentProperties::put_Category, &CDocumentPropertiesDialog::m_strCategory},
    {&IDocumentProperties::get_Keywords, &IDocumentProperties::put_Keywords, &CDocumentPropertiesDialog::m_strKeywords},
};

} // namespace

// Builds the form only; the controls stay empty until OnInitDialog copies the members in.
CDocumentPropertiesDialog::CDocumentPropertiesDialog(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CDocumentPropertiesDialog"));
    auto* form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignLeft);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_name = new QLineEdit(this);
    form->addRow(new QLabel(QStringLiteral("didpName"), this), m_name);
    m_description = new QPlainTextEdit(this);
    // Tab moves focus to the next field instead of being typed into the description.
    m_description->setTabChangesFocus(true);
    m_description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_description->setFixedHeight(72);
    form->addRow(new QLabel(QStringLiteral("didpDescription"), this), m_description);
    for (int i = 0; i < 6; ++i) {
        m_fields[i] = new QLineEdit(this);
        form->addRow(new QLabel(QString::fromLatin1(kFieldKeys[i]), this), m_fields[i]);
    }
    setMinimumWidth(400);
}

void CDocumentPropertiesDialog::OnInitDialog()
{
    m_name->setText(m_strName);
    m_description->setPlainText(m_strDescription);
    QString* const texts[6] = {&m_strSubject, &m_strAuthor,   &m_strManager,
                               &m_strCompany, &m_strCategory, &m_strKeywords};
    for (int i = 0; i < 6; ++i)
        m_fields[i]->setText(*texts[i]);
    bn::ui::Dialog::translateWidget(this);
    m_name->setFocus();
}

void CDocumentPropertiesDialog::OnOK()
{
    m_strName = m_name->text();
    m_strDescription = m_description->toPlainText();
    QString* const texts[6] = {&m_strSubject, &m_strAuthor,   &m_strManager,
                               &m_strCompany, &m_strCategory, &m_strKeywords};
    for (int i = 0; i < 6; ++i)
        *texts[i] = m_fields[i]->text();
}

CDocumentPropertiesSheet::CDocumentPropertiesSheet(QWidget* parent) : bn::ui::Dialog(parent)
{
    setObjectName(QStringLiteral("CDocumentPropertiesSheet"));
    setWindowTitle(PaneText(u"diDocumentProperties"));
    m_tabs = new QTabWidget(this);
    // The page is created without a parent; addTab reparents it to the tab widget, which then owns
    // it.
    m_page = new CDocumentPropertiesDialog();
    m_tabs->addTab(m_page, QStringLiteral("diSummary"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    AddOkCancelRow(this, layout);
}

void CDocumentPropertiesSheet::showEvent(QShowEvent* event)
{
    // Only the first show copies the members in, so hiding and showing the sheet again keeps the
    // user's edits.
    if (!m_initialised) {
        m_initialised = true;
        m_page->OnInitDialog();
    }
    bn::ui::Dialog::showEvent(event);
    // Runs after the base handler on every show, so the tab ends with the PaneText translation of
    // its key.
    m_tabs->setTabText(0, PaneText(u"diSummary"));
}

void CDocumentPropertiesSheet::accept()
{
    // The members are read from the controls before the base accept closes the dialog, so they are
    // final once exec returns.
    m_page->OnOK();
    bn::ui::Dialog::accept();
}

bool RunDocumentPropertiesSheet(QWidget* parent, IDocumentProperties* properties)
{
    // With no properties object, nothing is shown and false is returned.
    if (!properties) return false;
    CDocumentPropertiesSheet sheet(parent);
    CDocumentPropertiesDialog& page = sheet.Page();
    for (const Property& p : kProperties) {
        bn::com::CComBSTR text;
        (properties->*p.get)(&text);
        // The BSTR's UTF-16 view is copied into the member through a std::u16string.
        page.*p.member = QString::fromStdU16String(std::u16string(text.view()));
    }
    // Cancel or closing the sheet returns false with nothing written back.
    if (sheet.exec() != QDialog::Accepted) return false;
    for (const Property& p : kProperties) {
        // Each member, edited or not, is turned back into a BSTR and passed to its setter.
        bn::com::CComBSTR text((page.*p.member).toStdU16String());
        (properties->*p.put)(text);
    }
    return true;
}
