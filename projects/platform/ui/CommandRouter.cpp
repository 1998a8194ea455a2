#include "platform/ui/CommandRouter.h"

namespace bn::ui {

void CommandRouter::setLink(size_t link, CommandTarget* target)
{
    if (link >= m_route.size()) m_route.resize(link + 1, nullptr);
    m_route[link] = target;
}

bool CommandRouter::execute(unsigned id) const
{
    // A copy: the route may be gone by the time the target returns.
    const std::vector<CommandTarget*> route = m_route;
    for (CommandTarget* target : route)
        if (target && target->onCommand(id)) return true;
    return false;
}

CommandState CommandRouter::update(unsigned id) const
{
    for (CommandTarget* target : m_route) {
        CommandState state;
        if (target && target->onUpdate(id, state)) return state;
    }
    CommandState none;
    none.enabled = false;
    return none;
}

} // namespace bn::ui
