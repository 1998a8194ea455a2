// A save dialog that answers one path (with the first file type), as the user who types it does, and
// counts how often it was asked; an open dialog is cancelled.
#pragma once
#include "platform/ui/Prompts.h"

namespace bn::test
{

class SaveDialogAnswer final : public bn::ui::FileDialogs
{
  public:
    bool getOpenFileName(QWidget*, bn::ui::FileDialogRequest&) override { return false; }
    bool getSaveFileName(QWidget*, bn::ui::FileDialogRequest& request) override
    {
        request.fileName = answer;
        request.filterIndex = 0;
        ++asked;
        return true;
    }
    QString answer;
    int asked = 0;
};

} // namespace bn::test
