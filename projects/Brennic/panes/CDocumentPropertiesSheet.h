// The document's properties (name, description, subject, author, manager, company, category,
// keywords) on a sheet with one page, "Summary".
#pragma once
#include "platform/ui/Dialog.h"

#include <QWidget>

#include "typelib/Brennic.h"

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

class CDocumentPropertiesDialog : public QWidget
{
  public:
    explicit CDocumentPropertiesDialog(QWidget* parent = nullptr);

    // Set before the sheet runs, read after OK.
    QString m_strName, m_strDescription, m_strSubject, m_strAuthor, m_strManager, m_strCompany, m_strCategory,
        m_strKeywords;

    // Members into the controls, texts translated, the name field focused.
    void OnInitDialog();
    // The controls into the members.
    void OnOK();

    QLineEdit* NameEdit() const { return m_name; }
    QPlainTextEdit* DescriptionEdit() const { return m_description; }
    // The one-line fields after the description, in order: subject .. keywords.
    QLineEdit* Field(int index) const { return m_fields[index]; }

  private:
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
    QLineEdit* m_fields[6];
};

class CDocumentPropertiesSheet : public bn::ui::Dialog
{
  public:
    explicit CDocumentPropertiesSheet(QWidget* parent = nullptr);

    CDocumentPropertiesDialog& Page() { return *m_page; }
    QTabWidget* Tabs() const { return m_tabs; }

    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QTabWidget* m_tabs;
    CDocumentPropertiesDialog* m_page;
    bool m_initialised = false;
};

// The document-properties command (203): the sheet filled from `properties`; after OK every text
// is written back. True after OK (the caller then tells the connected adapter).
bool RunDocumentPropertiesSheet(QWidget* parent, IDocumentProperties* properties);
