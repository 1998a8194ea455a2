// The sink of "About Brennic Pro": a click shows the About box on the editor's main window; the
// command is always enabled.
#pragma once
#include "Addins/mmaddin/CommandEventSink.h"
#include "platform/com/Object.h"

class CAboutCommandSink final : public bn::com::ObjectRoot<CAboutCommandSink>, public CommandEventSink
{
    BN_INTERFACE_MAP(CAboutCommandSink, DMmCommandEvents)

  public:
    void SetApplication(IMmApplication* application) { m_application = application; }

  private:
    ~CAboutCommandSink() = default;
    void OnClick() override;
    void OnUpdate(VARIANT_BOOL& enabled, VARIANT_BOOL& checked) override;

    VARIANT_BOOL m_enabled = VARIANT_TRUE; // nothing changes it
    bn::com::CComPtr<IMmApplication> m_application;
};
