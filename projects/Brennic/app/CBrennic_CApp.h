// The program's application object: start-up as a desktop program or as the automation local
// server, registration of the server, the program-wide connection mode, and the exit sequence.
//
// Start-up in brief: COM, the command line, registration (then the end), Qt, the settings and the
// translator, then either the automation class object (-Embedding/-Automation: no window until a
// client calls Open or Connect) or the main window. The main window is not part of this build yet:
// a desktop start says so and ends, and a client's Open or Connect fails cleanly (E_FAIL).
//
// Qt: windows need QApplication, which cannot replace a QCoreApplication later. A desktop start
// makes QApplication; an automation start makes it too when there is a display to show a window on
// (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM set), otherwise a QCoreApplication, with which a
// client's Open or Connect fails.
#pragma once
#include "Brennic/core/IApplicationHost.h"
#include "platform/com/ComPtr.h"

#include <memory>
#include <string>

class CApplication;
class QCoreApplication;
namespace bn::com::rpc
{
class QtEventLoop;
}

class CBrennic_CApp final : public IApplicationHost
{
  public:
    CBrennic_CApp();
    ~CBrennic_CApp();
    CBrennic_CApp(const CBrennic_CApp&) = delete;
    CBrennic_CApp& operator=(const CBrennic_CApp&) = delete;

    // The whole life of the process: InitInstance, the message loop, ExitInstance. The exit status.
    int Run(int argc, char** argv);

    // The exit command: save or close the document, keep the settings and the layout, unload what
    // this object loaded, delete the settings and the translator, end the loop. Cancelling the save
    // prompt stops it with nothing saved or unloaded.
    void OnAppExit();

    // IApplicationHost
    HRESULT CreateMainWindow(CApplication* app, bool forAutomation) override;
    LONG GetHostConnectionMode() override { return HostConnectionMode; }
    void SetHostConnectionMode(LONG mode) override { HostConnectionMode = mode; }
    void SetModeText(const std::u16string& text) override { m_strModeText = text; }
    void PostQuitMessage(int exitCode) override;

    bool m_bAutomation = false;                     // started with -Embedding or -Automation
    bn::com::CComPtr<IClassFactory> m_pClassObject; // desktop start: BNApplication's class object
    LONG HostConnectionMode = HostStandAlone;
    std::u16string m_strModeText;                     // the connection mode in the title
    CApplication* m_pApplication = nullptr;           // the object the window works with; no reference
    bn::com::CComPtr<CApplication> m_pOwnApplication; // the object a desktop start made itself

  private:
    // False ends the process with `status`.
    bool InitInstance(int& argc, char** argv, int& status);
    int ExitInstance(int status);

    DWORD m_classCookie = 0; // of the registered class object
    bool m_comInitialised = false;
    std::unique_ptr<QCoreApplication> m_qtApp;
    std::unique_ptr<bn::com::rpc::QtEventLoop> m_eventLoop;
    IApplicationHost* m_previousHost = nullptr;
    bool m_hostInstalled = false;
};
