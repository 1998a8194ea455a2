// The dialogs of the topic property commands: the font dialog, the transparency slider, the lock
// and unlock dialogs and the per-level fonts page. The program shows its windows; tests answer
// from a script. Every member answers false when the user cancelled.
#pragma once
#include "Brennic/core/Colorref.h"
#include "Brennic/core/TaskFont.h"
#include "typelib/Brennic.h"

#include <string>

class ITopicPropertyDialogs
{
  public:
    // The font dialog with effects, starting from `font` and `colour`; both as chosen after OK.
    virtual bool ChooseFont(TaskFont& font, COLORREF& colour) = 0;
    // The transparency of the topic background, `alpha` 0 (transparent) to 255 (opaque).
    virtual bool ChooseTransparency(int& alpha) = 0;
    // The lock dialog for `task`: the password as typed and whether the text notes lock too.
    virtual bool AskLock(ITask* task, std::u16string& password, bool& lockNotes) = 0;
    // The unlock dialog: the password as typed.
    virtual bool AskUnlockPassword(std::u16string& password) = 0;
    // The per-level fonts page; it keeps what the user chose itself.
    virtual bool ShowTopicFonts() = 0;

  protected:
    ~ITopicPropertyDialogs() = default;
};
