/*
 * Builds a form with one editor per summary text, filled from the map's document, and keeps each
 * text as it was shown. When the user presses OK, apply compares each editor's text with the shown
 * one and sets only those that differ through the map, so the other texts stay as a client may
 * have set them meanwhile. If the map was closed while the dialog was open, apply sets nothing;
 * accept then warns the user and still closes the dialog.
 */
#include "standins/mindmanager/program/MapSummaryDialog.h"

#include "platform/ui/Prompts.h"
#include "standins/mindmanager/MapState.h"
#include "standins/mindmanager/program/QtText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace bn::standins::mm {

MapSummaryDialog::MapSummaryDialog(std::shared_ptr<MapState> map, const QString& mapName, QWidget* parent)
    : QDialog(parent), map_(std::move(map))
{
    setObjectName(QStringLiteral("MapSummaryDialog"));
    setWindowTitle(tr("Summary of %1").arg(mapName));
    auto* form = new QFormLayout;
    // Both tables are indexed by SummaryField, like the document's summary array. QT_TR_NOOP only
    // marks the labels, and tr translates each one when its row is added.
    const char* const labels[SummaryFieldCount] = {QT_TR_NOOP("&Subject:"),  QT_TR_NOOP("&Author:"),
                                                   QT_TR_NOOP("&Manager:"),  QT_TR_NOOP("C&ompany:"),
                                                   QT_TR_NOOP("Ca&tegory:"), QT_TR_NOOP("&Keywords:"),
                                                   QT_TR_NOOP("&Description:")};
    const char* const names[SummaryFieldCount] = {"Subject", "Author", "Manager", "Company", "Category", "Keywords",
                                                  "Description"};
    for (int i = 0; i < SummaryFieldCount; ++i) {
        const auto field = SummaryField(i);
        // The shown text is kept apart from the editor, so that apply can tell a field the user
        // edited from one left alone.
        shown_[size_t(i)] = qtext(map_->doc.summary[size_t(i)]);
        QWidget* editor;
        // Only Description gets a multi-line editor. Tab moves the focus out of it, as in the line
        // editors, instead of typing a tab.
        if (field == Description) {
            auto* edit = new QPlainTextEdit(shown_[size_t(i)]);
            edit->setTabChangesFocus(true);
            edit->setMinimumHeight(90);
            editor = edit;
        } else {
            editor = new QLineEdit(shown_[size_t(i)]);
        }
        // The object names are fixed and untranslated, so an editor can be found by name in any
        // language.
        editor->setObjectName(QString::fromLatin1(names[i]));
        editors_[size_t(i)] = editor;
        form->addRow(tr(labels[i]), editor);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

QString MapSummaryDialog::textOf(SummaryField field) const
{
    QWidget* editor = editors_[size_t(field)];
    // textOf counts on every editor other than Description being a QLineEdit, which is how the
    // constructor makes them.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(editor)) return edit->toPlainText();
    return static_cast<QLineEdit*>(editor)->text();
}

bool MapSummaryDialog::apply()
{
    // This is checked before any text is set, so a closed map gets none of them.
    if (map_->closed) return false;
    for (int i = 0; i < SummaryFieldCount; ++i) {
        const QString text = textOf(SummaryField(i));
        // For example, if the user changed only Author, Subject keeps whatever a client set while
        // the dialog was open.
        if (text != shown_[size_t(i)]) map_->setSummary(SummaryField(i), text.toStdU16String());
    }
    return true;
}

void MapSummaryDialog::accept()
{
    if (!apply())
        ui::messageBoxes().show(this, tr("The map was closed while its summary was open; nothing was changed."),
                                windowTitle(), ui::MessageIcon::Warning, ui::MessageButtons::Ok);
    QDialog::accept();
}

} // namespace bn::standins::mm
