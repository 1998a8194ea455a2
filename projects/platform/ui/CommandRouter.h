// The command route of a window: an ordered list of command targets (the topic tree control, the
// view, the frame, the application) that a command id travels until one of them takes it. A link
// may be empty (a control not created yet) and is then skipped.
#pragma once
#include "platform/ui/CommandTarget.h"

#include <vector>

namespace bn::ui {

class CommandRouter
{
  public:
    explicit CommandRouter(size_t links = 0) : m_route(links, nullptr) {}

    // Puts `target` (not owned; null empties the link) at position `link`, growing the route.
    void setLink(size_t link, CommandTarget* target);
    CommandTarget* link(size_t link) const { return link < m_route.size() ? m_route[link] : nullptr; }

    // Offers the command to each target in turn; false when none took it. A target may destroy the
    // router while it runs the command (the exit command ends the window): nothing of the router
    // is touched after the target that took it returns.
    bool execute(unsigned id) const;
    // Runs the command only while its update handler enables it, as its menu item or button would.
    bool executeIfEnabled(unsigned id) const { return update(id).enabled && execute(id); }
    // The state of the command as the first target that knows it sets it. A command that no target
    // knows is disabled: there is nothing that would run it.
    CommandState update(unsigned id) const;

  private:
    std::vector<CommandTarget*> m_route;
};

} // namespace bn::ui
