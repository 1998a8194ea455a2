#include "Brennic/notes/INotesEditorDialogs.h"

#include "platform/ui/LinkOpen.h"

#include <QColorDialog>
#include <QMessageBox>

namespace {

NotesHyperlinkDialog& HyperlinkDialog()
{
    static NotesHyperlinkDialog dialog;
    return dialog;
}

class Dialogs final : public INotesEditorDialogs {
public:
    bool EditHyperlink(QWidget* parent, QString& name, QString& target) override
    {
        // Without the program's dialog (a test of this library alone) the link stays as it is.
        return HyperlinkDialog() && HyperlinkDialog()(parent, name, target);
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
        return bn::ui::openLink(target.trimmed()) == bn::ui::LinkResult::Opened;
    }
};

} // namespace

void SetNotesHyperlinkDialog(NotesHyperlinkDialog dialog)
{
    HyperlinkDialog() = std::move(dialog);
}

INotesEditorDialogs& StandardNotesEditorDialogs()
{
    static Dialogs dialogs;
    return dialogs;
}
