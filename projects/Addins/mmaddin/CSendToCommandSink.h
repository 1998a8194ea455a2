// The sink of "Send to BN Pro": a click has the show command send the map to a new main program;
// the command is always enabled.
#pragma once
#include "Addins/mmaddin/CommandEventSink.h"
#include "platform/com/Object.h"

class CShowCommand;

class CSendToCommandSink final : public bn::com::ObjectRoot<CSendToCommandSink>, public CommandEventSink
{
    BN_INTERFACE_MAP(CSendToCommandSink, DMmCommandEvents)

  public:
    void SetApplication(IMmApplication* application) { m_application = application; }
    // The command that starts the programs; null once the add-in let it go.
    void SetShowCommand(CShowCommand* command) { m_showCommand = command; }

  private:
    ~CSendToCommandSink() = default;
    void OnClick() override;
    void OnUpdate(VARIANT_BOOL& enabled, VARIANT_BOOL& checked) override;

    VARIANT_BOOL m_enabled = VARIANT_TRUE; // nothing changes it
    bn::com::CComPtr<IMmApplication> m_application;
    CShowCommand* m_showCommand = nullptr; // not owned: the add-in owns it
};
