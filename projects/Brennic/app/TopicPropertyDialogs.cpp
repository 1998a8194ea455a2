/*
 * Runs each property command's window modal over the owner's top-level window, found afresh at
 * each call through Parent(), so a null parent is passed once the owner is gone. The font choice
 * copies the topic font into the dialog's fields and back, turning the stored int flags into bools
 * and back into 1 or 0.
 */
#include "Brennic/app/TopicPropertyDialogs.h"

#include "Brennic/panes/CFontPage.h"
#include "Brennic/panes/CLockDialog.h"
#include "Brennic/panes/CTransparentDialog.h"
#include "Brennic/panes/CUnlockDialog.h"
#include "platform/ui/FontDialog.h"

bool TopicPropertyDialogs::ChooseFont(TaskFont& font, COLORREF& colour)
{
    bn::ui::FontChoice choice;
    choice.face = QString::fromStdU16String(font.faceName);
    choice.height = font.height;
    choice.weight = font.weight;
    choice.italic = font.italic != 0;
    choice.underline = font.underline != 0;
    choice.strikeOut = font.strikeOut != 0;
    choice.colour = colour;
    // On cancel, font and colour stay exactly as passed in; only a confirmed choice writes every
    // field back.
    if (!bn::ui::chooseFont(Parent(), choice)) return false;
    font.faceName = choice.face.toStdU16String();
    font.height = choice.height;
    font.weight = choice.weight;
    font.italic = choice.italic ? 1 : 0;
    font.underline = choice.underline ? 1 : 0;
    font.strikeOut = choice.strikeOut ? 1 : 0;
    colour = choice.colour;
    return true;
}

bool TopicPropertyDialogs::ChooseTransparency(int& alpha)
{
    return RunTransparentDialog(Parent(), alpha);
}

bool TopicPropertyDialogs::AskLock(ITask* task, std::u16string& password, bool& lockNotes)
{
    return RunLockDialog(Parent(), task, password, lockNotes);
}

bool TopicPropertyDialogs::AskUnlockPassword(std::u16string& password)
{
    return RunUnlockDialog(Parent(), password);
}

bool TopicPropertyDialogs::ShowTopicFonts()
{
    return RunFontPageDialog(Parent());
}
