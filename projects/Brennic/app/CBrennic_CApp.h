// The program's application object: start-up as a desktop program or as the automation local
// server, registration of the server, the main window, the program-wide connection mode and the
// window title, the application's own commands, and the exit sequence.
//
// Start-up in brief: COM, the command line, registration (then the end), Qt, the settings and the
// translator, then either the automation class object (-Embedding/-Automation: no window until a
// client calls Open or Connect) or the main window with the start screen and the document of the
// command line.
//
// Qt: windows need QApplication, which cannot replace a QCoreApplication later. A desktop start
// makes QApplication; an automation start makes it too when there is a display to show a window on
// (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM set), otherwise a QCoreApplication, with which a
// client's Open or Connect fails.
//
// Exit order: the exit command saves the settings and the layout, unloads the adapters and add-ins
// of the automation object the window works with, destroys the main window (with every widget that
// holds the automation object, the settings or the translator), releases the automation object it
// made, and only then deletes the settings and the translator.
#pragma once
#include "Brennic/app/CRecentFileList.h"
#include "Brennic/core/IApplicationHost.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/CommandTarget.h"

#include <memory>
#include <string>
#include <thread>

class CApplication;
class CMainFrame;
class CaptionInkHost;
class CommandLine;
class CViewCommands;
class FrameCascade;
class IFileCommands;
class QCoreApplication;
class QWidget;
class SharedMutexHolder;
namespace bn::com::rpc
{
class QtEventLoop;
}
namespace bn::ui
{
class IconWarmup;
}

class CBrennic_CApp final : public IApplicationHost, public bn::ui::CommandTarget
{
  public:
    CBrennic_CApp();
    ~CBrennic_CApp();
    CBrennic_CApp(const CBrennic_CApp&) = delete;
    CBrennic_CApp& operator=(const CBrennic_CApp&) = delete;

    // The whole life of the process: InitInstance, the message loop, ExitInstance. The exit status.
    int Run(int argc, char** argv);

    // The exit command: save or close the document, keep the settings and the layout, unload the
    // plug-ins, destroy the window, delete the settings and the translator, end the loop.
    // Cancelling the save prompt stops it with nothing saved or unloaded.
    void OnAppExit();
    // The window title: "<program> (<mode>) " and " - <document>" when the document has a name.
    void UpdateMainTitle();
    QString MainTitle() const;
    void OnHelpManual();
    void OnHelpOnline();
    void OnWebSite();
    void OnQuickStart();
    void OpenRecentFile(size_t index);
    // The command line's document or the quick start, once the window is up; each further map
    // opens in a program of its own, as if it alone were on the command line.
    void OpenCommandLineDocument(const CommandLine& commandLine);
    // Shows the start screen unless it was switched off, the command line is "QStart" or the window
    // was opened for an automation client.
    void ShowStartScreen(bool forAutomation, bool quickStart);

    CMainFrame* GetMainFrame() const { return m_pMainFrame; }
    CRecentFileList& RecentFiles() { return m_recentFiles; }

    // IApplicationHost
    HRESULT CreateMainWindow(CApplication* app, bool forAutomation) override;
    LONG GetHostConnectionMode() override { return HostConnectionMode; }
    void SetHostConnectionMode(LONG mode) override { HostConnectionMode = mode; }
    void SetModeText(const std::u16string& text) override
    {
        m_strModeText = text;
        UpdateMainTitle();
    }
    void PostQuitMessage(int exitCode) override;

    // CommandTarget: exit, about, help links, quick start, recent files.
    bool onCommand(unsigned id) override;
    bool onUpdate(unsigned id, bn::ui::CommandState& state) override;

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
    IFileCommands* FileCommands() const;
    // Unhooks and destroys the main window, leaving the automation object without it.
    void DestroyMainWindow();
    // Rejects the modal dialogs that are open, innermost first: their client went away, or the
    // program closes under them.
    static void EndModalDialogs();
    // The exit command's end, once the document is saved or closed: the settings, the layout, the
    // plug-ins, the window, the loop.
    void CloseProgram();
    // CloseProgram, once the event loops nested at `level` and deeper (dialogs') have returned.
    void CloseProgramBelowLoop(int level);

    DWORD m_classCookie = 0; // of the registered class object
    bool m_bClosePending = false; // the exit waits for dialogs' loops to return (CloseProgramBelowLoop)
    bool m_comInitialised = false;
    std::unique_ptr<QCoreApplication> m_qtApp;
    std::unique_ptr<bn::com::rpc::QtEventLoop> m_eventLoop;
    std::unique_ptr<bn::ui::IconWarmup> m_iconWarmup; // until the main window is made
    std::thread m_pluginPreload;                       // until the plug-ins are loaded
    std::thread m_registryPreload;                     // reads the registry's files meanwhile
    IApplicationHost* m_previousHost = nullptr;
    bool m_hostInstalled = false;
    CMainFrame* m_pMainFrame = nullptr;
    bool m_windowForAutomation = false;
    CRecentFileList m_recentFiles;
    std::unique_ptr<CaptionInkHost> m_captionInkHost; // what the tree's ink pads ask of the window
    std::unique_ptr<CViewCommands> m_viewCommands; // the view's tree control and command objects
    std::u16string m_rawCommandLine;
    std::unique_ptr<SharedMutexHolder> m_sharedMutex; // held while the program runs
};
