// What the add-in's three command sinks share: the face of the version's command-event interface,
// whose Invoke hands the three events to the sink, and the connection to one command's events.
//
//   DISPID 1  the command was clicked
//   DISPID 2  the editor asks for its state: VARIANT_BOOL* enabled, VARIANT_BOOL* checked (by reference)
//   DISPID 3  accepted and ignored by every sink but the show command's
// Any other DISPID is answered with S_OK and nothing done.
#pragma once
#include "Addins/mmaddin/MmAddInBuild.h"
#include "platform/com/ComPtr.h"

class CommandEventSink : public DMmCommandEvents
{
  public:
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr) override;

    // Listens to `command`'s events (keeping one reference to it) until Disconnect.
    HRESULT Connect(IMmCommand* command);
    void Disconnect();
    IMmCommand* Command() const { return m_command; }

  protected:
    CommandEventSink() = default;
    ~CommandEventSink() = default;

    virtual void OnClick() = 0;
    // Writes the command's state into what the editor passed; a sink leaves alone what it does not set.
    virtual void OnUpdate(VARIANT_BOOL& enabled, VARIANT_BOOL& checked) = 0;
    virtual void OnThirdEvent() {}

  private:
    DWORD m_cookie = 0;
    bn::com::CComPtr<IMmCommand> m_command;
};
