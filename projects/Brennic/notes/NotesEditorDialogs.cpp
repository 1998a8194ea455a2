#include "Brennic/notes/INotesEditorDialogs.h"

#include "Brennic/notes/NotesText.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>
#include <QVBoxLayout>

bool IsOpenableLink(const QString& target)
{
    const QUrl url(target.trimmed(), QUrl::StrictMode);
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

namespace {

class Dialogs final : public INotesEditorDialogs {
public:
    bool EditHyperlink(QWidget* parent, QString& name, QString& target) override
    {
        QDialog dialog(parent);
        dialog.setWindowTitle(NotesText("diHyperlink"));
        auto* address = new QLineEdit(target, &dialog);
        auto* linkName = new QLineEdit(name, &dialog);
        address->setMinimumWidth(320);
        auto* form = new QFormLayout;
        form->addRow(NotesText("disHyperlink"), address);
        form->addRow(NotesText("diLinkName"), linkName);
        auto* buttons = new QDialogButtonBox(&dialog);
        buttons->addButton(NotesText("diOK"), QDialogButtonBox::AcceptRole);
        buttons->addButton(NotesText("diCancel"), QDialogButtonBox::RejectRole);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addLayout(form);
        layout->addWidget(buttons);
        if (dialog.exec() != QDialog::Accepted) return false;
        target = address->text().trimmed();
        name = linkName->text().isEmpty() ? target : linkName->text();
        return true;
    }

    std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial) override
    {
        const QColor colour = QColorDialog::getColor(initial, parent);
        if (!colour.isValid()) return std::nullopt;
        return colour;
    }

    void ShowMessage(QWidget* parent, const QString& text) override
    {
        QMessageBox::warning(parent, QStringLiteral("Brennic Pro"), text);
    }

    bool OpenLink(const QString& target) override
    {
        // Only web and mail addresses: a note's link must never start a program or open a file.
        if (!IsOpenableLink(target)) return false;
        return QDesktopServices::openUrl(QUrl(target.trimmed(), QUrl::StrictMode));
    }
};

} // namespace

INotesEditorDialogs& StandardNotesEditorDialogs()
{
    static Dialogs dialogs;
    return dialogs;
}
