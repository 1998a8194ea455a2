#include "Brennic/app/CBrennic_CApp.h"

#include "Brennic/app/CommandLine.h"
#include "Brennic/app/ServerRegistration.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/IFileCommands.h"
#include "Brennic/core/IMainFrame.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/notes/CDrawDoc.h"
#include "platform/com/Activation.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/rpc/LocalServer.h"
#include "platform/com/rpc/qt/QtEventLoop.h"
#include "platform/registry/Registrar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>
#include <cstdio>
#include <cstdlib>

namespace
{

// Messages of a start that cannot go on. There is no translator yet, or no window to show them in.
void Report(const char* text, HRESULT hr = S_OK)
{
    if (hr == S_OK)
        std::fprintf(stderr, "Brennic: %s\n", text);
    else
        std::fprintf(stderr, "Brennic: %s (0x%08X)\n", text, static_cast<unsigned>(hr));
}

bool HasDisplay()
{
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

std::u16string Translate(std::u16string_view key)
{
    return g_pTranslator ? g_pTranslator->TranslateString(key) : std::u16string(key);
}

} // namespace

CBrennic_CApp::CBrennic_CApp()
{
    g_pTranslator = nullptr;
}

CBrennic_CApp::~CBrennic_CApp()
{
    if (m_hostInstalled) ModelHook<IApplicationHost>::Install(m_previousHost);
}

int CBrennic_CApp::Run(int argc, char** argv)
{
    int status = 0;
    if (!InitInstance(argc, argv, status)) return ExitInstance(status);
    return ExitInstance(QCoreApplication::exec());
}

bool CBrennic_CApp::InitInstance(int& argc, char** argv, int& status)
{
    status = 1;
    const HRESULT init = CoInitialize(nullptr);
    if (FAILED(init)) {
        Report("COM cannot be initialised", init);
        return false;
    }
    m_comInitialised = true;

    const CommandLine commandLine = CommandLine::Parse(argc, argv);
    if (commandLine.unregisterServer || commandLine.registerServer) {
        const std::u16string module = bn::reg::Registrar::modulePath(reinterpret_cast<const void*>(&Report));
        std::string error;
        const HRESULT hr =
            commandLine.unregisterServer ? UnregisterServer(module, &error) : RegisterServer(module, &error);
        if (FAILED(hr)) {
            std::string text = commandLine.unregisterServer
                                   ? "the registration cannot be removed from the registry (the rest of it was removed)"
                                   : "the registration cannot be written to the registry";
            if (!error.empty()) text += ": " + error;
            Report(text.c_str(), hr);
            return false;
        }
        status = 0;
        return false;
    }

    m_bAutomation = commandLine.automation;
    if (!m_bAutomation && !HasDisplay()) {
        // Qt would abort inside QApplication; say what is missing instead.
        Report("there is no display to show the main window on (DISPLAY or WAYLAND_DISPLAY is not set)");
        return false;
    }
    if (!m_bAutomation || HasDisplay())
        m_qtApp = std::make_unique<QApplication>(argc, argv);
    else
        m_qtApp = std::make_unique<QCoreApplication>(argc, argv);
    // Before any class object is registered or any local server created: channels need the loop.
    m_eventLoop = std::make_unique<bn::com::rpc::QtEventLoop>();

    g_pParams = new CParams();
    g_pParams->Load();
    auto* translator = new LanguageTranslator(); // becomes g_pTranslator
    translator->LoadLanguage(g_pParams->Language);
    g_pParams->LoadLevelNames(*translator);

    m_strModeText = Translate(u"sStandAlone");
    HostConnectionMode = HostStandAlone;
    m_previousHost = ModelHook<IApplicationHost>::Install(this);
    m_hostInstalled = true;
    InstallDrawDocFactory();  // notes hold real drawings from here on

    if (m_bAutomation) {
        // Single use: every client that creates the object gets a process of its own. The process
        // ends when its client has let go and no window is open (QtEventLoop).
        bn::com::CComPtr<IClassFactory> factory;
        HRESULT hr = bn::com::getClassObject<CApplication>(IID_IClassFactory, reinterpret_cast<void**>(&factory.p));
        if (SUCCEEDED(hr))
            hr = CoRegisterClassObject(CLSID_BNApplication, factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE,
                                       &m_classCookie);
        if (FAILED(hr)) {
            Report("started for automation without a client", hr);
            return false;
        }
        status = 0;
        return true;
    }

    const HRESULT hr =
        bn::com::getClassObject<CApplication>(IID_IClassFactory, reinterpret_cast<void**>(&m_pClassObject.p));
    if (FAILED(hr)) {
        Report("the automation object cannot be created", hr);
        return false;
    }
    if (FAILED(CreateMainWindow(nullptr, false))) return false;
    status = 0;
    return true;
}

int CBrennic_CApp::ExitInstance(int status)
{
    if (m_classCookie) {
        CoRevokeClassObject(m_classCookie);
        m_classCookie = 0;
    }
    m_pClassObject = nullptr;
    // Normally the exit command has deleted them; an automation start without a window ends here.
    delete g_pParams;
    g_pParams = nullptr;
    delete g_pTranslator;
    if (m_hostInstalled) {
        ModelHook<IApplicationHost>::Install(m_previousHost);
        m_hostInstalled = false;
    }
    m_eventLoop.reset();
    m_qtApp.reset();
    if (m_comInitialised) CoUninitialize();
    m_comInitialised = false;
    return status;
}

HRESULT CBrennic_CApp::CreateMainWindow(CApplication*, bool forAutomation)
{
    Report(forAutomation ? "no main window can be opened for an automation client: the main window is not built yet"
                         : "the main window is not built yet");
    return E_FAIL;
}

void CBrennic_CApp::PostQuitMessage(int exitCode)
{
    if (!QCoreApplication::instance()) return;
    // Queued, so that the call being served (Quit) answers its client first.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

void CBrennic_CApp::OnAppExit()
{
    CApplication* app = m_pApplication;
    IMainFrame* frame = app ? app->GetMainWnd() : nullptr;
    IFileCommands* files = frame ? frame->GetFileCommands() : nullptr;
    if (app && HostConnectionMode == HostSynchronised) {
        // The map belongs to the host: close it there instead of asking to save it here.
        if (bn::com::CComPtr<IBNAdapter> adapter = app->GetConnectedAdapter()) adapter->FileClose();
        app->DeleteContents();
        app->SetConnectedAdapter(nullptr);
        app->SetDocName(u"Default");
    } else if (files && !files->PromptSaveChanges()) {
        return;
    }
    if (g_pParams) g_pParams->Save();
    if (frame) frame->SaveLayout();
    if (m_pOwnApplication) {
        m_pOwnApplication->UnloadAll();
        m_pOwnApplication = nullptr;
    }
    delete g_pParams;
    g_pParams = nullptr;
    delete g_pTranslator;
    PostQuitMessage(0);
}
