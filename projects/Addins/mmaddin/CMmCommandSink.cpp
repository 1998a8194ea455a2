/*
 * Forwards the editor's events to the target command, each wrapped in Call so the command cannot
 * be deleted mid-handler; without a target, events are ignored and OnUpdate leaves both flags
 * untouched.
 */
#include "Addins/mmaddin/CMmCommandSink.h"

#include "Addins/mmaddin/CMmCommand.h"

void CMmCommandSink::OnClick()
{
    if (CMmCommand* command = m_target) command->Call([command] { command->OnClick(); });
}

void CMmCommandSink::OnUpdate(VARIANT_BOOL& enabled, VARIANT_BOOL& checked)
{
    CMmCommand* command = m_target;
    if (!command) return;
    command->Call([command, &enabled, &checked] {
        command->OnUpdate();
        enabled = command->Enabled() ? VARIANT_TRUE : VARIANT_FALSE;
        checked = command->Checked() ? VARIANT_TRUE : VARIANT_FALSE;
    });
}

void CMmCommandSink::OnThirdEvent()
{
    if (CMmCommand* command = m_target) command->Call([command] { command->OnThirdEvent(); });
}
