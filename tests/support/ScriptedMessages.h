// Message boxes that answer from a script and log what they were asked, as "<caption>: <text>".
#pragma once
#include "platform/ui/Prompts.h"

#include <string>
#include <vector>

namespace bn::test
{

class ScriptedMessages final : public bn::ui::MessageBoxes
{
  public:
    bn::ui::MessageAnswer show(QWidget*, const QString& text, const QString& caption, bn::ui::MessageIcon,
                               bn::ui::MessageButtons) override
    {
        shown.push_back((caption + ": " + text).toStdString());
        return answer;
    }
    std::vector<std::string> shown;
    bn::ui::MessageAnswer answer = bn::ui::MessageAnswer::Ok;
};

} // namespace bn::test
