#include "Brennic/app/CBrennic_CApp.h"

#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CMainFrame.h"
#include "Brennic/app/CaptionInkHost.h"
#include "Brennic/app/CommandIcons.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/CommandTables.h"
#include "Brennic/app/CommandLine.h"
#include "Brennic/app/ServerRegistration.h"
#include "Brennic/app/StartupReport.h"
#include "Brennic/app/WindowDialogs.h"
#include "Brennic/app/files/AdapterSearch.h"
#include "Brennic/app/files/CViewCommands.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/ITreeControl.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/IFileCommands.h"
#include "Brennic/core/IMainFrame.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/core/PluginLoader.h"
#include "Brennic/core/ProgramGlobals.h"
#include "Brennic/core/StartupTrace.h"
#include "Brennic/notes/CDrawDoc.h"
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/rpc/LocalServer.h"
#include "platform/com/rpc/qt/QtEventLoop.h"
#include "platform/registry/Registrar.h"
#include "platform/registry/Key.h"
#include "platform/spell/SpellEngine.h"
#include "platform/richtext/EditorIcons.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FontConfigWarmup.h"
#include "platform/ui/IconWarmup.h"
#include "platform/ui/LazyIcon.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QMetaObject>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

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

// A further map of the command line: this program started again with that map alone. One map per
// window, and every window is a program of its own.
void StartProgramFor(const std::u16string& path)
{
    const QString self = QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string());
    const QString map = QString::fromStdU16String(path);
    if (!QProcess::startDetached(self, {map}))
        std::fprintf(stderr, "Brennic: cannot start a program for %s\n", qPrintable(map));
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

void CBrennic_CApp::EndModalDialogs()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // Innermost first; a widget that will not go is not asked again.
    for (int guard = 0; guard < 32; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal) return;
    }
}

CBrennic_CApp::~CBrennic_CApp()
{
    if (m_hostInstalled) ModelHook<IApplicationHost>::Install(m_previousHost);
}

int CBrennic_CApp::Run(int argc, char** argv)
{
    int status = 0;
    if (!InitInstance(argc, argv, status)) return ExitInstance(status);
    ArmFirstPaintReport(m_pMainFrame ? m_pMainFrame->GetView() : nullptr);
    TraceStart("event loop");
    return ExitInstance(QCoreApplication::exec());
}

bool CBrennic_CApp::InitInstance(int& argc, char** argv, int& status)
{
    status = 1;
    // The settings, the plug-ins and the recent files all read the registry: its files are parsed
    // while Qt starts. The store's lock makes whoever comes first wait for the parse.
    m_registryPreload = std::thread([] {
        // Opening a key reads the files of its hives, whether or not the key is there.
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            bn::reg::Key key;
            key.open(root, u"Software", KEY_READ);
        }
    });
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
    std::optional<bn::ui::FontConfigWarmup> fontConfig;
    if (!m_bAutomation) fontConfig.emplace();
    // The settings, the language and the recent files need no display, so they are read on a
    // thread while Qt connects to it and starts (a display server whose last client has just left
    // resets first, for tens of milliseconds); nothing uses them before that is done.
    m_sharedMutex = std::make_unique<SharedMutexHolder>();
    std::thread settings([this] {
        g_pParams = new CParams();
        g_pParams->Load();
        auto* translator = new LanguageTranslator(); // becomes g_pTranslator
        translator->LoadLanguage(g_pParams->Language);
        g_pParams->LoadLevelNames(*translator);
        m_recentFiles.Load();
    });
    if (!m_bAutomation || HasDisplay())
        m_qtApp = std::make_unique<QApplication>(argc, argv);
    else
        m_qtApp = std::make_unique<QCoreApplication>(argc, argv);
    TraceStart("Qt application");
    settings.join();
    TraceStart("settings, language, recent files");
    // An automation client's object shows its progress and asks for the document mode before the
    // main window exists.
    if (qobject_cast<QApplication*>(m_qtApp.get())) InstallWindowDialogs();
    if (!m_bAutomation) {
        // The accessibility bridge connects to the session bus when it is first asked whether
        // anybody listens, and waits for that. The splash's show would ask, after the warm-up
        // threads below have started; asked before them, the connection (which starts a helper
        // process when there is no session bus) costs the start less.
        QAccessible::isActive();
        fontConfig->wait();
        // What the window's first paint needs of the icon theme and of the tool bars' pictures is
        // made on other threads while the splash shows and the frame is built.
        m_iconWarmup = std::make_unique<bn::ui::IconWarmup>();
        // The tool bars' buttons (128: the main bar of a stand-alone window), in the order the
        // window shows them; the menus draw theirs when they open.
        std::vector<unsigned> shown;
        for (unsigned bar : {128u, unsigned(cmd::TreeToolBar), unsigned(cmd::FormattingBar), unsigned(cmd::LayoutBar),
                             unsigned(cmd::ExportBar)})
            shown.insert(shown.end(), ToolBarResource(bar).begin(), ToolBarResource(bar).end());
        auto pictures = CommandPicturesToPredraw(shown);
        for (auto& picture : bn::richtext::editorPicturesToPredraw())
            pictures.push_back(std::move(picture));
        bn::ui::predrawIcons(std::move(pictures));
        m_pluginPreload = std::thread(&PreloadPlugins);
    }
    // Before any class object is registered or any local server created: channels need the loop.
    m_eventLoop = std::make_unique<bn::com::rpc::QtEventLoop>();

    // The dictionary is read once the window has painted: a read running meanwhile slowed the start,
    // whose first paint came before the read's end all the same. The spelling marks follow the read.
    if (!m_bAutomation && g_pParams->EnableSpellChecking)
        bn::spell::SpellEngine::instance().openInBackground(QString::fromStdU16String(g_pParams->Dictionary), true);
    TraceStart("dictionary named");

    m_strModeText = Translate(u"sStandAlone");
    HostConnectionMode = HostStandAlone;
    m_previousHost = ModelHook<IApplicationHost>::Install(this);
    m_hostInstalled = true;
    InstallDrawDocFactory();  // notes hold real drawings from here on
    m_rawCommandLine = commandLine.raw;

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
        // A client that dies while a dialog shown for its call waits (the start screen, the document
        // mode) takes the dialog with it: the call then returns and the server runs down.
        bn::com::rpc::setClientGoneHandler(&EndModalDialogs);
        status = 0;
        return true;
    }

    const HRESULT hr =
        bn::com::getClassObject<CApplication>(IID_IClassFactory, reinterpret_cast<void**>(&m_pClassObject.p));
    if (FAILED(hr)) {
        Report("the automation object cannot be created", hr);
        return false;
    }
    if (FAILED(CreateMainWindow(nullptr, false))) {
        Report("the main window cannot be created");
        return false;
    }
    OpenCommandLineDocument(commandLine);
    TraceStart("command line document");
    if (m_pMainFrame) m_pMainFrame->ActivateFrame();
    status = 0;
    return true;
}

void CBrennic_CApp::OpenCommandLineDocument(const CommandLine& commandLine)
{
    if (commandLine.raw.empty() || commandLine.automation) return;
    if (commandLine.IsQuickStart()) {
        OnQuickStart();
        return;
    }
    // Known by its full path from the start, as a map chosen in the Open dialog is: the title, the
    // recent files, automation and the add-ins (the alarm list) all name it so.
    const std::u16string path = FullPath(commandLine.DocumentPath());
    if (path.empty()) return;
    if (IFileCommands* files = FileCommands())
        files->OpenDocument(path);
    else
        Report(("cannot open " + bn::com::utf16ToUtf8(path) + ": there is no main window to show it in").c_str());
    // Once this window's map is open, so that the next program reads a recent-file list that has it.
    for (const std::u16string& further : commandLine.FurtherDocuments())
        StartProgramFor(FullPath(further));
}

int CBrennic_CApp::ExitInstance(int status)
{
    // A window still open here (the loop ended some other way) goes before what it uses.
    DestroyMainWindow();
    if (m_classCookie) {
        CoRevokeClassObject(m_classCookie);
        m_classCookie = 0;
    }
    m_pClassObject = nullptr;
    // Normally the exit command has deleted them; an automation start without a window ends here.
    m_pOwnApplication = nullptr;
    m_pApplication = nullptr;
    bn::ui::Dialog::setTranslation({});
    delete g_pParams;
    g_pParams = nullptr;
    delete g_pTranslator;
    if (m_hostInstalled) {
        ModelHook<IApplicationHost>::Install(m_previousHost);
        m_hostInstalled = false;
    }
    m_sharedMutex.reset();
    m_eventLoop.reset();
    m_iconWarmup.reset();
    if (m_pluginPreload.joinable()) m_pluginPreload.join();
    if (m_registryPreload.joinable()) m_registryPreload.join();
    bn::ui::stopPredrawingIcons();
    m_qtApp.reset();
    if (m_comInitialised) CoUninitialize();
    m_comInitialised = false;
    return status;
}

void CBrennic_CApp::PostQuitMessage(int exitCode)
{
    if (!QCoreApplication::instance()) return;
    // Queued, so that the call being served (Quit) answers its client first.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

IFileCommands* CBrennic_CApp::FileCommands() const
{
    IMainFrame* frame = m_pApplication ? m_pApplication->GetMainWnd() : nullptr;
    if (!frame && m_pMainFrame) frame = m_pMainFrame;
    return frame ? frame->GetFileCommands() : nullptr;
}

void CBrennic_CApp::OnAppExit()
{
    if (m_bClosePending) return; // decided already
    CApplication* app = m_pApplication;
    IMainFrame* frame = app ? app->GetMainWnd() : m_pMainFrame;
    IFileCommands* files = frame ? frame->GetFileCommands() : nullptr;
    if (app && HostConnectionMode == HostSynchronised) {
        // The map belongs to the host: close it there instead of asking to save it here, once a
        // caption still being typed has reached it.
        if (ITreeControl* tree = app->GetTreeCtrl()) tree->CommitEdits();
        if (bn::com::CComPtr<IBNAdapter> adapter = app->GetConnectedAdapter()) {
            // The adapter says what it could keep only while the program ran (a map closed here
            // with changes in no file, saved where the user finds it).
            SetErrorInfo(0, nullptr);
            if (adapter->FileClose() == S_FALSE) ShowAdapterMessage();
        }
        app->DeleteContents();
        app->SetConnectedAdapter(nullptr);
        app->SetDocName(u"Default");
    } else if (files && !files->PromptSaveChanges()) {
        return;
    }
    // Inside a dialog's loop (a client's Quit or Disconnect while a message box is open) the window
    // cannot go at once: it would take the dialog along, under the dialog's own call, and the
    // client would get no answer. The dialogs close, and the program once their loops have returned.
    const int level = QThread::currentThread()->loopLevel();
    if (level > 1 && qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::activeModalWidget()) {
        m_bClosePending = true;
        EndModalDialogs();
        CloseProgramBelowLoop(level);
        return;
    }
    CloseProgram();
}

void CBrennic_CApp::CloseProgramBelowLoop(int level)
{
    QTimer::singleShot(10, QCoreApplication::instance(), [this, level] {
        if (QThread::currentThread()->loopLevel() >= level) {
            CloseProgramBelowLoop(level);
            return;
        }
        m_bClosePending = false;
        CloseProgram();
    });
}

void CBrennic_CApp::CloseProgram()
{
    CApplication* app = m_pApplication;
    IMainFrame* frame = app ? app->GetMainWnd() : m_pMainFrame;
    // The automation object stays alive to the end of this command, whoever else lets go of it.
    bn::com::CComPtr<IDocumentData> keep(app);
    if (g_pParams) g_pParams->Save();
    if (frame) frame->SaveLayout();
    m_recentFiles.Save();
    // Adapters and add-ins get their disconnect whether the window is the desktop's or a client's.
    if (app) app->UnloadAll();
    DestroyMainWindow();
    m_pOwnApplication = nullptr;
    m_pApplication = nullptr;
    keep = nullptr;
    bn::ui::Dialog::setTranslation({});
    delete g_pParams;
    g_pParams = nullptr;
    delete g_pTranslator;
    PostQuitMessage(0);
}
