// The command "ShowBNCommand" ("Brennic Pro"): starts the main program as an automation server and
// connects it to the running editor to keep the open maps in step, then keeps it and only brings it
// forward on later clicks. SendTo, the click of "Send to BN Pro", starts a main program of its own
// for every click that imports the topics selected in the active map once and keeps none; with no
// topic selected it says so and starts nothing.
#pragma once
#include "Addins/mmaddin/CMmCommand.h"
#include "typelib/Brennic.h"

class CShowCommand final : public CMmCommand
{
  public:
    explicit CShowCommand(CMmAddIn& owner);
    // Disconnects a kept main program, which then quits.
    ~CShowCommand() override;

    void OnClick() override;
    // Enabled while the editor has an open map.
    void OnUpdate() override;
    void SendTo();

    // The kept main program; null when none is kept.
    IBNApplication* KeptProgram() const { return m_program; }

  private:
    // Whether the kept main program still answers; drops it when it does not.
    bool IsApplicationAlive();
    // Starts a main program; on failure tells the user why and answers null.
    bn::com::CComPtr<IBNApplication> StartProgram();
    // The topics selected in the editor's active map; 0 without an active map.
    LONG SelectedTopicCount() const;
    // Connects `program` to the editor (hostWindow 0: keep in step; else import once).
    HRESULT ConnectProgram(IBNApplication* program, LONG hostWindow);

    bn::com::CComPtr<IBNApplication> m_program;
    bool m_starting = false;
};
