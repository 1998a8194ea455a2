// What the automation object gets from the windows while the program has them: the progress window,
// the document-mode dialog, error boxes in the main window's style and the translation of plug-ins'
// dialogs.
#pragma once
#include "Brennic/core/IApplicationDialogs.h"
#include "platform/ui/Prompts.h"

class WindowDialogs final : public IApplicationDialogs
{
  public:
    std::unique_ptr<IProgressWindow> CreateProgressWindow() override;
    bool RunDocumentStyleDialog() override;
    void ShowErrorMessage(std::u16string_view text, std::u16string_view caption) override;
    void TranslateChildControls(LONG hWnd) override;

    // The windowless answers this one falls back to (a process without widgets).
    IApplicationDialogs* fallback = nullptr;
};

// Puts the window's dialogs in place of the windowless ones (and the hyperlink dialog into the notes
// editor); once is enough, more do no harm.
void InstallWindowDialogs();

// A message box of the program: the translation of `key` under the caption "sBrennicPro".
bn::ui::MessageAnswer ShowMessage(std::u16string_view key, bn::ui::MessageIcon icon,
                                  bn::ui::MessageButtons buttons = bn::ui::MessageButtons::Ok);
// The same with a text that is already in the user's words.
void ShowMessageText(std::u16string_view text, bn::ui::MessageIcon icon);
