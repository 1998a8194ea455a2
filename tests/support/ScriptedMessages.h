// Message boxes that answer from a script and log what they were asked, as "<caption>: <text>", and
// the title their window had then.
#pragma once
#include "platform/ui/Prompts.h"

#include <QWidget>

#include <string>
#include <vector>

namespace bn::test
{

class ScriptedMessages final : public bn::ui::MessageBoxes
{
  public:
    bn::ui::MessageAnswer show(QWidget* parent, const QString& text, const QString& caption, bn::ui::MessageIcon,
                               bn::ui::MessageButtons) override
    {
        shown.push_back((caption + ": " + text).toStdString());
        over.push_back(parent ? parent->window()->windowTitle().toStdString() : std::string());
        return answer;
    }
    std::vector<std::string> shown;
    std::vector<std::string> over;
    bn::ui::MessageAnswer answer = bn::ui::MessageAnswer::Ok;
};

} // namespace bn::test
