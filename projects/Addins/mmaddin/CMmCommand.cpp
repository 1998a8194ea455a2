/*
 * Creates the editor command and a sink pointing back to this object, and on teardown stops the
 * events before anything is freed. Deletion goes through Destroy. It deletes at once when no Call
 * is running; otherwise it only disconnects and marks the command, and Call deletes it when the
 * last nested call returns.
 */
#include "Addins/mmaddin/CMmCommand.h"

#include "Addins/mmaddin/CMmAddIn.h"
#include "Addins/mmaddin/CMmCommandSink.h"
#include "Addins/mmaddin/MmAddInStrings.h"
#include "platform/com/ComBstr.h"

CMmCommand::CMmCommand(CMmAddIn& owner, const char16_t* name, const char16_t* imagePath) : m_owner(owner)
{
    bn::com::CComPtr<IMmCommands> commands;
    if (FAILED(owner.GetCommands(&commands)) || !commands) return;
    if (FAILED(commands->Add(bn::com::CComBSTR(kAddInBuild.commandProgId), bn::com::CComBSTR(name), &m_command)) ||
        !m_command) {
        m_command = nullptr;
        return;
    }
    // The caption and place of the one command built on this class, the show command.
    m_command->put_Caption(bn::com::CComBSTR(LoadAddInString(IDS_BRENNIC_PRO)));
    m_command->SetPlacement(13, -1);
    if (imagePath && *imagePath)
        m_command->put_ImageFile(bn::com::CComBSTR((AddInFolder() / std::u16string(imagePath)).u16string()));
    if (FAILED(bn::com::createObject(&m_sink))) return;
    m_sink->SetCommand(this);
    // On a failed Connect the sink's back pointer is cleared before the sink is dropped, so it can
    // never reach this command.
    if (FAILED(m_sink->Connect(m_command))) {
        m_sink->SetCommand(nullptr);
        m_sink = nullptr;
    }
}

CMmCommand::~CMmCommand()
{
    DisconnectSink();
    m_command = nullptr;
}

void CMmCommand::DisconnectSink()
{
    if (!m_sink) return;
    // The back pointer is cleared before Disconnect, so an event that arrives during teardown
    // finds no target.
    m_sink->SetCommand(nullptr);
    m_sink->Disconnect();
    m_sink = nullptr;
}

void CMmCommand::Destroy(CMmCommand* command)
{
    if (!command) return;
    // For example, Destroy during a click sees m_calls at 1 and only disconnects; Call's decrement
    // to 0 then deletes the command.
    if (command->m_calls == 0) {
        delete command;
        return;
    }
    command->DisconnectSink();
    command->m_destroyed = true;
}
