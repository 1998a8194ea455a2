// The event sink of one CMmCommand: clicks go to its OnClick, state requests to its OnUpdate and
// back as its two flags, the third event to its OnThirdEvent.
#pragma once
#include "Addins/mmaddin/CommandEventSink.h"
#include "platform/com/Object.h"

class CMmCommand;

class CMmCommandSink final : public bn::com::ObjectRoot<CMmCommandSink>, public CommandEventSink
{
    BN_INTERFACE_MAP(CMmCommandSink, DMmCommandEvents)

  public:
    // The command it reports to; null once the command has gone.
    void SetCommand(CMmCommand* command) { m_target = command; }

  private:
    ~CMmCommandSink() = default;
    void OnClick() override;
    void OnUpdate(VARIANT_BOOL& enabled, VARIANT_BOOL& checked) override;
    void OnThirdEvent() override;

    CMmCommand* m_target = nullptr; // not owned: the command owns this sink
};
