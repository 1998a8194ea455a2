// The option dialogs of the three exports (to a word processor, a spreadsheet and MindManager). Each
// takes the number of selected rows: with none, "only the selected topics" is cleared and cannot be
// checked. The options are integers (0 clear, 1 checked), set to their defaults by the constructor
// and read back from the controls by OK.
#pragma once
#include "platform/ui/Dialog.h"

#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CExportToWordDialog : public bn::ui::Dialog
{
  public:
    explicit CExportToWordDialog(size_t selectedCount, QWidget* parent = nullptr);

    int m_nTableOfContents = 1;
    int m_nUseTemplate = 0;
    QString m_strTemplatePath;
    int m_nNumbering = 1;
    int m_nOnlySelected = 0;

    QCheckBox* UseTemplateCheck() const { return m_useTemplate; }
    QLineEdit* TemplateEdit() const { return m_templatePath; }
    QPushButton* BrowseButton() const { return m_browse; }
    QCheckBox* OnlySelectedCheck() const { return m_onlySelected; }
    QCheckBox* TableOfContentsCheck() const { return m_contents; }
    QCheckBox* NumberingCheck() const { return m_numbering; }

    void OnUseTemplate();
    // Asks for a template file (*.dot) and puts its full path into the edit.
    void OnBrowse();
    void accept() override;

  private:
    QCheckBox* m_contents;
    QCheckBox* m_useTemplate;
    QLineEdit* m_templatePath;
    QPushButton* m_browse;
    QCheckBox* m_numbering;
    QCheckBox* m_onlySelected;
};

class CExportToExcelDialog : public bn::ui::Dialog
{
  public:
    explicit CExportToExcelDialog(size_t selectedCount, QWidget* parent = nullptr);

    int m_nNotesAsComment = 1; // 0: notes in a table column
    int m_nOutline = 1;
    int m_nNumbering = 1;
    int m_nOnlySelected = 0;

    QRadioButton* CommentRadio() const { return m_comment; }
    QRadioButton* ColumnRadio() const { return m_column; }
    QCheckBox* OutlineCheck() const { return m_outline; }
    QCheckBox* NumberingCheck() const { return m_numbering; }
    QCheckBox* OnlySelectedCheck() const { return m_onlySelected; }

    void accept() override;

  private:
    QRadioButton* m_comment;
    QRadioButton* m_column;
    QCheckBox* m_outline;
    QCheckBox* m_numbering;
    QCheckBox* m_onlySelected;
};

class CExportToMM : public bn::ui::Dialog
{
  public:
    explicit CExportToMM(size_t selectedCount, QWidget* parent = nullptr);

    int m_nOnlySelected = 0;

    QCheckBox* OnlySelectedCheck() const { return m_onlySelected; }

    void accept() override;

  private:
    QCheckBox* m_onlySelected;
};
