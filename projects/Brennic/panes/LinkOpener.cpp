#include "Brennic/panes/LinkOpener.h"

#include "Brennic/panes/PanesText.h"

#include <QProcess>

namespace
{

// What the program has always said when a hyperlink could not be handed on; not translated.
void SayCannotOpen(QWidget* parent)
{
    bn::ui::messageBoxes().show(parent, QStringLiteral("Cannot execute this file"), QStringLiteral("Brennic Pro"),
                                bn::ui::MessageIcon::None, bn::ui::MessageButtons::Ok);
}

} // namespace

bool OpenLinkOrSay(QWidget* parent, const QString& target)
{
    switch (bn::ui::openLink(target)) {
    case bn::ui::LinkResult::Opened:
        return true;
    case bn::ui::LinkResult::Refused:
        ShowPaneMessage(parent, u"sLinkRefused", target);
        return false;
    case bn::ui::LinkResult::Failed:
        ShowPaneMessage(parent, u"sLinkOpenFailed", target);
        return false;
    }
    return false;
}

bool OpenHyperlinkOrSay(QWidget* parent, const QString& target, const QString& arguments)
{
    const QString link = target.trimmed();
    if (link.isEmpty()) return false;
    const QStringList words = QProcess::splitCommand(arguments);
    QString path;
    bn::ui::LinkResult result = bn::ui::LinkResult::Refused;
    switch (bn::ui::classifyLinkTarget(link, &path)) {
    case bn::ui::LinkTarget::Address:
        result = bn::ui::openLink(link, words);
        break;
    case bn::ui::LinkTarget::Document:
        if (ShowPaneMessage(parent, u"sOpenLinkedDocument", path, bn::ui::MessageIcon::Question,
                            bn::ui::MessageButtons::YesNo) != bn::ui::MessageAnswer::Yes)
            return false;
        result = bn::ui::openDocument(link, words);
        break;
    case bn::ui::LinkTarget::Program:
        ShowPaneMessage(parent, u"sLinkProgramRefused", path);
        return false;
    case bn::ui::LinkTarget::Missing:
        ShowPaneMessage(parent, u"sLinkDocumentMissing", path);
        return false;
    case bn::ui::LinkTarget::Other:
        ShowPaneMessage(parent, u"sHyperlinkRefused", link);
        return false;
    }
    if (result == bn::ui::LinkResult::Opened) return true;
    // The document may have become a program between the question and the opening.
    if (result == bn::ui::LinkResult::Refused)
        ShowPaneMessage(parent, u"sLinkProgramRefused", path);
    else if (!words.isEmpty())
        // The desktop's opener takes one target: what failed is most likely the arguments.
        ShowPaneMessage(parent, u"sLinkArgumentsNotPassed", link);
    else
        SayCannotOpen(parent);
    return false;
}
