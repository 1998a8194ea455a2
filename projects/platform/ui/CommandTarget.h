// One link of the command route. A command id travels the route (tree control, view, frame,
// application) until a target answers true; update handlers travel it the same way before a menu
// shows and on idle, so the first target that knows an id decides its state.
#pragma once
#include <QString>

#include <optional>

namespace bn::ui {

// What an update handler may set for one command.
struct CommandState {
    bool enabled = true;
    bool checked = false;
    std::optional<QString> text; // replaces the menu text when set
    std::optional<QString> tip;  // replaces the tooltip and the status-bar text when set
};

class CommandTarget
{
  public:
    // Carries the command out and answers true, or answers false to pass it along the route.
    virtual bool onCommand(unsigned id) = 0;
    // Sets the command's state and answers true when this target handles `id`.
    virtual bool onUpdate(unsigned id, CommandState& state) = 0;

  protected:
    ~CommandTarget() = default;
};

} // namespace bn::ui
