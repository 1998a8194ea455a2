#include "Addins/mmaddin/CSendToCommandSink.h"

#include "Addins/mmaddin/CShowCommand.h"

void CSendToCommandSink::OnClick()
{
    // Goes through Call, so unloading mid-click only postpones the show command's deletion; with
    // no show command the click does nothing.
    if (CShowCommand* command = m_showCommand) command->Call([command] { command->SendTo(); });
}

void CSendToCommandSink::OnUpdate(VARIANT_BOOL& enabled, VARIANT_BOOL&)
{
    enabled = m_enabled;
}
