#include "Brennic/panes/LinkOpener.h"

#include "Brennic/panes/PanesText.h"
#include "platform/ui/DesktopApplication.h"

#include <QProcess>

namespace
{

// What the program has always said when a hyperlink could not be handed on; not translated.
void SayCannotOpen(QWidget* parent)
{
    bn::ui::messageBoxes().show(parent, QStringLiteral("Cannot execute this file"), QStringLiteral("Brennic Pro"),
                                bn::ui::MessageIcon::None, bn::ui::MessageButtons::Ok);
}

// The arguments as the user would type them, so the question shows exactly what is passed.
QString ShownArguments(const QStringList& words)
{
    QStringList shown;
    for (const QString& word : words)
        shown << (word.isEmpty() || word.contains(u' ') || word.contains(u'"') ? u'"' + word + u'"' : word);
    return shown.join(u' ');
}

// Asks before a document opens; with arguments the question names the program they go to, which is
// the desktop's default for the document's type. False when the user says no or nothing can take
// the arguments (then the user is told so).
bool AskToOpenDocument(QWidget* parent, const QString& path, const QStringList& words)
{
    if (words.isEmpty())
        return ShowPaneMessage(parent, u"sOpenLinkedDocument", path, bn::ui::MessageIcon::Question,
                               bn::ui::MessageButtons::YesNo) == bn::ui::MessageAnswer::Yes;
    const std::optional<bn::ui::DesktopCommand> command = bn::ui::defaultApplicationCommand(path, words);
    if (!command) {
        ShowPaneMessage(parent, u"sLinkDocumentArgumentsNotPassed", path);
        return false;
    }
    const QString text = PaneText(u"sOpenLinkedDocumentWith").arg(path, command->name, ShownArguments(words));
    return bn::ui::messageBoxes().show(parent, text, PaneText(u"sBrennicPro"), bn::ui::MessageIcon::Question,
                                       bn::ui::MessageButtons::YesNo) == bn::ui::MessageAnswer::Yes;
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
        if (!AskToOpenDocument(parent, path, words)) return false;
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
    else if (!words.isEmpty() && !path.isEmpty())
        ShowPaneMessage(parent, u"sLinkOpenFailed", path);
    else if (!words.isEmpty())
        // The desktop's opener takes one target: what failed is most likely the arguments.
        ShowPaneMessage(parent, u"sLinkArgumentsNotPassed", link);
    else
        SayCannotOpen(parent);
    return false;
}
