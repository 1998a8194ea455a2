// Message boxes for the library windows' tests: records each text shown and gives one answer.
#pragma once
#include "platform/ui/Prompts.h"

#include <string>
#include <vector>

class ScriptedAnswers final : public bn::ui::MessageBoxes
{
  public:
    bn::ui::MessageAnswer show(QWidget*, const QString& text, const QString&, bn::ui::MessageIcon,
                               bn::ui::MessageButtons) override
    {
        shown.push_back(text.toStdString());
        return answer;
    }
    std::vector<std::string> shown;
    bn::ui::MessageAnswer answer = bn::ui::MessageAnswer::Yes;
};
