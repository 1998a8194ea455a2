/*
 * Builds the option dialogs of the three exports with Qt layouts. Each constructor creates its
 * controls from the public integer fields' in-class defaults, naming every control by its numeric
 * id and every text by a translation key. It then disables "only selected" when no row is
 * selected. In the word processor dialog, the template path edit and its browse button follow the
 * template check. Each accept copies the controls back into the fields before closing, so a caller
 * reads the fields only after the dialog was accepted.
 */
#include "Brennic/app/files/CExportDialogs.h"

#include "platform/ui/Prompts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// The box's text is the key itself and its object name the id; any nonzero value checks it, so 2
// starts checked as 1 does.
QCheckBox* Check(QWidget* parent, const char* key, int id, int value)
{
    auto* box = new QCheckBox(QString::fromLatin1(key), parent);
    box->setObjectName(QString::number(id));
    box->setChecked(value != 0);
    return box;
}

// The OK and Cancel buttons (ids 1 and 2) under the options, right-aligned. They are the dialog's
// own children, as the translator expects a dialog's controls to be.
void AddButtons(QDialog* dialog, QVBoxLayout* layout, const char* okKey, const char* cancelKey)
{
    // The stretch comes first, so it takes the spare width and pushes both buttons to the right
    // edge.
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* ok = new QPushButton(QString::fromLatin1(okKey), dialog);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromLatin1(cancelKey), dialog);
    cancel->setObjectName(QStringLiteral("2"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
}

// With nothing selected there is nothing to export on its own.
void LimitToSelection(QCheckBox* onlySelected, size_t selectedCount, int& value)
{
    // With one or more rows selected, the box keeps its default and stays usable.
    if (selectedCount != 0) return;
    // Both the field and the box are cleared. A later accept reads the unchecked, disabled box, so
    // the field is 0 after OK too.
    value = 0;
    onlySelected->setChecked(false);
    onlySelected->setEnabled(false);
}

int Value(const QCheckBox* box)
{
    // Folds the box's state back to 0 or 1, whatever nonzero value the field started with.
    return box->isChecked() ? 1 : 0;
}

} // namespace

CExportToWordDialog::CExportToWordDialog(size_t selectedCount, QWidget* parent) : bn::ui::Dialog(parent)
{
    setObjectName(QStringLiteral("dialog303"));
    setWindowTitle(QStringLiteral("diExportToWordDialog"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("diewExportOptions"), this);
    auto* options = new QVBoxLayout(group);
    // The fields already hold their in-class defaults here: contents and numbering start checked
    // (1), the template unchecked (0).
    m_contents = Check(group, "diewTableOfContentsCheck", 1018, m_nTableOfContents);
    m_useTemplate = Check(group, "diewUseTemplate", 1019, m_nUseTemplate);
    auto* pathRow = new QHBoxLayout();
    m_templatePath = new QLineEdit(m_strTemplatePath, group);
    m_templatePath->setObjectName(QStringLiteral("1028"));
    m_templatePath->setMinimumWidth(260);
    m_browse = new QPushButton(QStringLiteral("..."), group);
    m_browse->setObjectName(QStringLiteral("1027"));
    m_browse->setFixedWidth(32);
    pathRow->addSpacing(20);
    pathRow->addWidget(m_templatePath, 1);
    pathRow->addWidget(m_browse);
    m_numbering = Check(group, "diewEnableEnumerate", 1029, m_nNumbering);
    m_onlySelected = Check(group, "diewExportOnlySelected", 1058, m_nOnlySelected);
    options->addWidget(m_contents);
    options->addWidget(m_useTemplate);
    options->addLayout(pathRow);
    options->addWidget(m_numbering);
    options->addWidget(m_onlySelected);
    layout->addWidget(group);
    AddButtons(this, layout, "diOK", "diCancel");

    // Needs m_onlySelected built above; it may overwrite the field's default with 0.
    LimitToSelection(m_onlySelected, selectedCount, m_nOnlySelected);
    // The template defaults to 0, so the edit and the browse button start disabled until the check
    // is clicked.
    m_templatePath->setEnabled(m_nUseTemplate != 0);
    m_browse->setEnabled(m_nUseTemplate != 0);
    // clicked fires only on a user's click, not on setChecked, so the constructor's own state
    // setting above does not call OnUseTemplate.
    connect(m_useTemplate, &QCheckBox::clicked, this, [this] { OnUseTemplate(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

void CExportToWordDialog::OnUseTemplate()
{
    m_nUseTemplate = Value(m_useTemplate);
    m_templatePath->setEnabled(m_nUseTemplate != 0);
    m_browse->setEnabled(m_nUseTemplate != 0);
}

void CExportToWordDialog::OnBrowse()
{
    bn::ui::FileDialogRequest request;
    // Templates saved by current word processors are .dotx files.
    request.filters << QStringLiteral("Document templates (*.dot *.dotx)");
    // A cancelled dialog or an empty name leaves the typed path as it was.
    if (bn::ui::fileDialogs().getOpenFileName(this, request) && !request.fileName.isEmpty())
        m_templatePath->setText(request.fileName);
}

void CExportToWordDialog::accept()
{
    m_nTableOfContents = Value(m_contents);
    m_nUseTemplate = Value(m_useTemplate);
    // The path is read even when the template check is clear, so the field keeps whatever the edit
    // held.
    m_strTemplatePath = m_templatePath->text();
    m_nNumbering = Value(m_numbering);
    m_nOnlySelected = Value(m_onlySelected);
    bn::ui::Dialog::accept();
}

CExportToExcelDialog::CExportToExcelDialog(size_t selectedCount, QWidget* parent) : bn::ui::Dialog(parent)
{
    setObjectName(QStringLiteral("dialog305"));
    setWindowTitle(QStringLiteral("diExportToExcel"));
    auto* layout = new QVBoxLayout(this);
    auto* notes = new QGroupBox(QStringLiteral("dieeExportTopicNotesAs"), this);
    auto* notesLayout = new QVBoxLayout(notes);
    m_comment = new QRadioButton(QStringLiteral("dieeExcelComment"), notes);
    m_comment->setObjectName(QStringLiteral("1032"));
    m_column = new QRadioButton(QStringLiteral("dieeTableColumn"), notes);
    m_column->setObjectName(QStringLiteral("1033"));
    (m_nNotesAsComment ? m_comment : m_column)->setChecked(true);
    notesLayout->addWidget(m_comment);
    notesLayout->addWidget(m_column);
    layout->addWidget(notes);
    // These boxes are children of the dialog itself, not of a group. The ids match the word
    // processor dialog's only in part: 1019 here is "only selected", there it is the template
    // check.
    m_outline = Check(this, "dieeOutLine", 1018, m_nOutline);
    m_numbering = Check(this, "dieeEnableEnumerat", 1029, m_nNumbering);
    m_onlySelected = Check(this, "dieeExportSelected", 1019, m_nOnlySelected);
    layout->addWidget(m_outline);
    layout->addWidget(m_numbering);
    layout->addWidget(m_onlySelected);
    AddButtons(this, layout, "OK", "Cancel");
    LimitToSelection(m_onlySelected, selectedCount, m_nOnlySelected);
}

void CExportToExcelDialog::accept()
{
    // Only the comment button is read; the column choice follows from it being unchecked.
    m_nNotesAsComment = m_comment->isChecked() ? 1 : 0;
    m_nOutline = Value(m_outline);
    m_nNumbering = Value(m_numbering);
    m_nOnlySelected = Value(m_onlySelected);
    bn::ui::Dialog::accept();
}

CExportToMM::CExportToMM(size_t selectedCount, QWidget* parent) : bn::ui::Dialog(parent)
{
    setObjectName(QStringLiteral("dialog323"));
    setWindowTitle(QStringLiteral("diExportToMM"));
    auto* layout = new QVBoxLayout(this);
    // This dialog carries a single option, so the box goes straight into the dialog's layout.
    m_onlySelected = Check(this, "diemExportSelected", 1018, m_nOnlySelected);
    layout->addWidget(m_onlySelected);
    AddButtons(this, layout, "OK", "Cancel");
    LimitToSelection(m_onlySelected, selectedCount, m_nOnlySelected);
}

void CExportToMM::accept()
{
    m_nOnlySelected = Value(m_onlySelected);
    bn::ui::Dialog::accept();
}
