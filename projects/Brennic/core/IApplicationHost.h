// What the automation object needs of the application object: the main window it builds for an
// automation client, the program-wide connection mode and its title text, and the end of the message
// loop. The program installs its application object with ModelHook<IApplicationHost>; until then
// (and in a program without windows) a default answers that opens no window.
#pragma once
#include "Brennic/core/ModelHook.h"
#include "platform/com/Types.h"

#include <string>

class CApplication;

// HostConnectionMode values.
enum HostConnection : LONG {
    HostStandAlone = 0,
    HostSynchronised = 1,
    HostSentTo = 2,
};

class IApplicationHost
{
  public:
    // Builds and shows the main window and wires it to `app` (SetDocument, SetMainWnd, adapters,
    // add-ins). A failure (E_FAIL) leaves no window behind.
    virtual HRESULT CreateMainWindow(CApplication* app, bool forAutomation) = 0;
    virtual LONG GetHostConnectionMode() = 0;
    virtual void SetHostConnectionMode(LONG mode) = 0;
    // The translated connection mode shown in the title.
    virtual void SetModeText(const std::u16string& text) = 0;
    // Ends the message loop with `exitCode` once the current call has returned.
    virtual void PostQuitMessage(int exitCode) = 0;

  protected:
    ~IApplicationHost() = default;
};

template <> IApplicationHost& ModelHook<IApplicationHost>::Default();
