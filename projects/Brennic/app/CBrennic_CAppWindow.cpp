// The window half of the application object: the main window, its title, the start screen and the
// application's own commands.
#include "Brennic/app/CBrennic_CApp.h"
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CFramePanes.h"
#include "Brennic/app/CMainFrame.h"
#include "Brennic/app/CMainFrameLibrary.h"
#include "Brennic/app/CStartupDialog.h"
#include "Brennic/app/CUrlTable.h"
#include "Brennic/app/CaptionInkHost.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/FrameCascade.h"
#include "Brennic/app/WindowDialogs.h"
#include "Brennic/app/files/CViewCommands.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/IFileCommands.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/core/StartupTrace.h"
#include "common/RegistrySwitch.h"
#include "Brennic/notes/CCaptionInkEditor.h"
#include "Brennic/panes/CAboutDialog.h"
#include "common/OpenRefusal.h"
#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"
#include "platform/com/Object.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/IconWarmup.h"
#include "platform/win/Folders.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <filesystem>

namespace
{

QString Tr(std::u16string_view key)
{
    return QString::fromStdU16String(g_pTranslator ? g_pTranslator->TranslateString(key) : std::u16string(key));
}

// The splash picture shown while the window is built.
class Splash : public QWidget
{
  public:
    explicit Splash(bool forAutomation)
        : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), m_forAutomation(forAutomation)
    {
        setObjectName(forAutomation ? QStringLiteral("splash332") : QStringLiteral("splash136"));
        setFixedSize(360, 160);
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }

    // Whether it has painted since it was shown: showing it may paint it already, when the window
    // system's events are handled on the way.
    bool Painted() const { return m_painted; }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        m_painted = true;
        QPainter p(this);
        QLinearGradient band(0, 0, 0, height());
        band.setColorAt(0, QColor(58, 123, 213));
        band.setColorAt(1, QColor(30, 70, 140));
        p.fillRect(rect(), band);
        QFont title(QStringLiteral("Arial"));
        title.setPixelSize(32);
        title.setBold(true);
        p.setFont(title);
        p.setPen(Qt::white);
        p.drawText(rect().adjusted(24, 0, -24, -30), Qt::AlignLeft | Qt::AlignVCenter, Tr(u"sBrennicPro"));
        QFont line(QStringLiteral("Tahoma"));
        line.setPixelSize(13);
        p.setFont(line);
        p.setPen(QColor(220, 232, 250));
        p.drawText(rect().adjusted(24, 60, -24, -10), Qt::AlignLeft | Qt::AlignVCenter,
                   Tr(m_forAutomation ? u"sSyncWithMM" : u"sPreparing"));
    }

  private:
    bool m_forAutomation;
    bool m_painted = false;
};

} // namespace

HRESULT CBrennic_CApp::CreateMainWindow(CApplication* app, bool forAutomation)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return E_FAIL; // no display to show it on
    if (m_pMainFrame) {
        // One main window per process; a second Open only shows it.
        m_pMainFrame->BringToFront();
        return app == m_pApplication || !app ? S_OK : E_FAIL;
    }
    // The exit command ends the program, not the last window that closes (the splash, a dialog).
    QApplication::setQuitOnLastWindowClosed(false);
    // 1. The splash picture.
    auto splash = std::make_unique<Splash>(forAutomation);
    splash->show();
    TraceStart("  splash shown");
    // Painted at once: a second paint would first wait for the server to take the first one.
    if (!splash->Painted()) splash->repaint();
    TraceStart("  splash painted");
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    TraceStart("splash");

    // 2.-5. The frame, placed after an earlier program's frame.
    m_pApplication = app;
    m_windowForAutomation = forAutomation;
    InstallWindowDialogs();
    if (m_iconWarmup) m_iconWarmup->wait(); // the frame's bars and panes ask the icon theme
    const std::optional<QRect> earlier = FrameCascade::EarlierFrame();
    TraceStart("  earlier frame");
    m_pMainFrame = new CMainFrame();
    TraceStart("  frame object");
    m_pMainFrame->SetApplicationTarget(this);
    m_pMainFrame->SetRecentFiles(&m_recentFiles);
    // The tree control makes its ink pad with its window: the pads' maker must be in place first.
    m_captionInkHost = std::make_unique<CaptionInkHost>(*m_pMainFrame);
    InstallCaptionInkEditors(m_captionInkHost.get());
    if (!m_pMainFrame->OnCreate(true)) {
        DestroyMainWindow();
        return E_FAIL;
    }
    TraceStart("frame");
    new FrameCascade(m_pMainFrame);
    if (earlier)
        if (const std::optional<QRect> placed = FrameCascade::Cascade(*earlier)) m_pMainFrame->PlaceFrame(*placed);
    ModelHook<IMainWindowRepaint>::Install(m_pMainFrame);

    // 6. A desktop start makes its own automation object.
    if (!m_pApplication) {
        if (FAILED(bn::com::createObject(&m_pOwnApplication.p))) {
            DestroyMainWindow();
            return E_OUTOFMEMORY;
        }
        m_pApplication = m_pOwnApplication;
    }
    // 7. Wiring: adapters connect before any add-in.
    CBrennic_CView* view = m_pMainFrame->GetView();
    m_viewCommands = std::make_unique<CViewCommands>(*this, *m_pMainFrame, *m_pApplication);
    m_pApplication->SetDocument(view->GetTreeCtrl());
    m_pApplication->SetMainWnd(m_pMainFrame);
    m_pMainFrame->SetApplication(m_pApplication);
    m_pMainFrame->SetTitleSource([this] { return MainTitle(); });
    view->SetApplication(m_pApplication);
    auto* panes = new CFramePanes(*m_pMainFrame, m_pApplication); // a child of the frame
    // The template bar and the picture library; a template goes in through the view's file commands.
    new CMainFrameLibrary(*m_pMainFrame, *panes, [this](const QString& path) {
        if (m_viewCommands) m_viewCommands->Files().InsertDocument(path.toStdU16String());
    });
    TraceStart("automation object, panes");
    m_pApplication->RegisterTaskClipboardFormat();
    if (m_pluginPreload.joinable()) m_pluginPreload.join(); // done by now: the frame took longer
    m_pApplication->LoadAdapters();
    TraceStart("adapters");
    m_pApplication->LoadAddIns();
    TraceStart("add-ins");
    // 8.-9.
    UpdateMainTitle();
    m_pMainFrame->ActivateFrame();
    TraceStart("frame shown");
    splash.reset();
    // 10.
    ShowStartScreen(forAutomation, m_rawCommandLine == u"QStart");
    TraceStart("start screen");
    if (m_pMainFrame) m_pMainFrame->FocusTree(); // whatever the start screen's dialogs did with it
    return S_OK;
}

void CBrennic_CApp::DestroyMainWindow()
{
    if (!m_pMainFrame) return;
    CMainFrame* frame = m_pMainFrame;
    m_pMainFrame = nullptr;
    ModelHook<IMainWindowRepaint>::Install(nullptr);
    if (m_pApplication && m_pApplication->GetMainWnd() == frame) {
        if (m_windowForAutomation)
            m_pApplication->OnMainWindowDestroyed();
        else {
            m_pApplication->SetMainWnd(nullptr);
            m_pApplication->SetDocument(nullptr);
        }
    }
    m_viewCommands.reset();
    delete frame;
    InstallCaptionInkEditors(nullptr);
    m_captionInkHost.reset();
    ModelHook<IApplicationDialogs>::Install(nullptr);
}

QString CBrennic_CApp::MainTitle() const
{
    QString title =
        Tr(u"sBrennicPro") + QStringLiteral(" (") + QString::fromStdU16String(m_strModeText) + QStringLiteral(") ");
    if (m_pApplication && !m_pApplication->GetDocName().empty())
        title += QStringLiteral(" - ") + QString::fromStdU16String(m_pApplication->GetDocTitle());
    return title;
}

void CBrennic_CApp::UpdateMainTitle()
{
    if (m_pMainFrame) m_pMainFrame->setWindowTitle(MainTitle());
}

void CBrennic_CApp::ShowStartScreen(bool forAutomation, bool quickStart)
{
    // A window opened for an automation client answers the client's call at once: a modal screen
    // would hold the call until someone closes it, forever with nobody at the screen.
    if (forAutomation) return;
    // Read with a read-only open: a user who may not write the machine's settings still sees the
    // administrator's choice.
    const std::optional<std::u16string> value = ReadRegistrySwitch(kBrennicSettingsKey, u"DontShowStartScreen");
    if (IsRegistrySwitchTrue(value) || quickStart) return;
    CStartupDialog screen(m_pMainFrame);
    if (screen.exec() != QDialog::Accepted) return;
    switch (screen.m_nChoice) {
    case 1:
        OnQuickStart();
        break;
    case 2:
        OnHelpManual();
        break;
    default:
        break;
    }
    if (screen.m_bDontShowAgain &&
        WriteRegistrySwitch(kBrennicSettingsKey, u"DontShowStartScreen", true) != ERROR_SUCCESS)
        ShowMessage(u"sStartScreenNotStored", bn::ui::MessageIcon::Warning);
}

void CBrennic_CApp::OnHelpManual()
{
    CUrlTable urls;
    urls.Load(u"Urls.xml");
    OpenUrl(urls.Lookup(u"BNHelpOnline"));
}

void CBrennic_CApp::OnHelpOnline()
{
    CUrlTable urls;
    urls.Load(u"Urls.xml");
    OpenUrl(urls.Lookup(u"BNOnline"));
}

void CBrennic_CApp::OnWebSite()
{
    CUrlTable urls;
    urls.Load(u"Urls.xml");
    OpenUrl(urls.Lookup(u"BNWebSite"));
}

void CBrennic_CApp::OnQuickStart()
{
    if (IFileCommands* files = FileCommands())
        files->OpenDocument((bn::win::programFolder() / "BNP QuickStart.bnp").u16string());
}

void CBrennic_CApp::OpenRecentFile(size_t index)
{
    if (index >= m_recentFiles.Files().size()) return;
    const std::u16string path = m_recentFiles.Files()[index]; // a copy: opening changes the list
    if (const std::u16string problem = FileAccessProblem(path); !problem.empty()) {
        ShowMessageText(OpenRefusalMessage(path, problem), bn::ui::MessageIcon::Warning);
        // An entry whose file is gone leaves the list; one the user may not read yet stays.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec)) m_recentFiles.Remove(index);
        return;
    }
    if (IFileCommands* files = FileCommands()) files->OpenDocument(path);
}

bool CBrennic_CApp::onCommand(unsigned id)
{
    if (id >= cmd::FirstRecentFile && id <= cmd::LastRecentFile) {
        OpenRecentFile(id - cmd::FirstRecentFile);
        return true;
    }
    switch (id) {
    case cmd::Exit:
        OnAppExit();
        return true;
    case cmd::Manual:
        OnHelpManual();
        return true;
    case cmd::OnlineHelp:
        OnHelpOnline();
        return true;
    case cmd::WebSite:
        OnWebSite();
        return true;
    case cmd::About:
        RunAboutDialog(m_pMainFrame);
        return true;
    case cmd::QuickStart:
        if (!FileCommands()) return false;
        OnQuickStart();
        return true;
    default:
        return false;
    }
}

bool CBrennic_CApp::onUpdate(unsigned id, bn::ui::CommandState& state)
{
    switch (id) {
    case cmd::Exit:
    case cmd::Manual:
    case cmd::OnlineHelp:
    case cmd::WebSite:
    case cmd::About:
        state.enabled = true;
        return true;
    case cmd::QuickStart:
        state.enabled = FileCommands() != nullptr;
        return true;
    default:
        return false;
    }
}
