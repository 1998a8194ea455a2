// The main frame: construction, its bars and panes, closing, and what the automation object asks
// of it.
#include "Brennic/app/CMainFrame.h"

#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CFormattingBar.h"
#include "Brennic/app/CFramePanes.h"
#include "Brennic/app/CommandIcons.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/CommandTables.h"
#include "Brennic/app/DisplayFlush.h"
#include "Brennic/app/KeyboardLockWatch.h"
#include "Brennic/app/ProgramIcon.h"
#include "Brennic/app/StartupReport.h"
#include "Brennic/app/ViewTreeHost.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageFiles.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/core/StartupTrace.h"
#include "platform/spell/SpellEngine.h"
#include "platform/ui/AutoHide.h"
#include "platform/ui/DockBar.h"
#include "platform/ui/MenuTable.h"
#include "platform/win/Handles.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>

namespace
{

// The window's own icon, at the sizes title bars and task bars ask for.
QIcon FrameIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
    return icon;
}

} // namespace

CMainFrame::CMainFrame() : m_translator(g_pTranslator), m_router(3)
{
    setObjectName(QStringLiteral("Brennic Pro"));
    setWindowIcon(FrameIcon());
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
    // The window fills its own background when it paints (see event()), after sending the display
    // the requests made so far.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_router.setLink(FrameLink, this);
    m_commands = new bn::ui::CommandRegistry(m_router, this);
    RegisterMainCommands(*m_commands);
    m_commands->bindKeys(this);
    for (unsigned id : CommandIconIds())
        m_commands->setIcon(id, CommandIcon(id));
    // Every language beside the program, up to the 51 that have command ids.
    m_languages = EnumLanguages(LanguagesFolder());
    if (m_languages.size() > cmd::LastLanguage - cmd::FirstLanguage + 1)
        m_languages.resize(cmd::LastLanguage - cmd::FirstLanguage + 1);
    m_autosaveTimer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_autosaveTimer, &QTimer::timeout, this, [this] {
        if (auto* autosave = m_view ? m_view->CommandObjects().autosave : nullptr) autosave->OnAutosaveTimer();
    });
    connect(&m_idleTimer, &QTimer::timeout, this, [this] { UpdateOnIdle(); });
    m_lockWatch = new KeyboardLockWatch(this);
}

CMainFrame::~CMainFrame()
{
    m_idleTimer.stop();
    m_autosaveTimer.stop();
    for (auto& [id, bar] : m_bars) {
        bn::win::windowHandles().removeObject(bar);
        bar->setPaneFactory(nullptr); // the makers' owners go with the frame's other children
    }
    // The panes' glue unhooks itself from the router as it goes: it goes while the router is
    // still here, not with the other children once the frame is half gone.
    std::vector<CFramePanes*> panes;
    for (QObject* child : children())
        if (auto* p = dynamic_cast<CFramePanes*>(child)) panes.push_back(p);
    for (CFramePanes* p : panes)
        delete p;
}

QString CMainFrame::Tr(const char16_t* key) const
{
    return QString::fromStdU16String(m_translator ? m_translator->TranslateString(key) : std::u16string(key));
}

QToolBar* CMainFrame::CreateToolBar(unsigned id, const char16_t* titleKey, bool loadButtons)
{
    auto* bar = new QToolBar(Tr(titleKey), this);
    bar->setObjectName(QStringLiteral("bar%1").arg(id));
    bar->setIconSize(QSize(16, 16));
    bar->toggleViewAction()->setVisible(false); // the View menu has its own entries
    if (loadButtons) bn::ui::appendButtons(bar, ToolBarResource(id), *m_commands);
    addToolBar(Qt::TopToolBarArea, bar);
    m_toolBars[id] = bar;
    return bar;
}

bn::ui::DockBar* CMainFrame::CreateDockBar(unsigned id, const char16_t* titleKey, QSize atSide, QSize atTopOrBottom)
{
    auto* bar = new bn::ui::DockBar(id, Tr(titleKey), this);
    bar->setDesiredSizes(atSide, atTopOrBottom);
    bar->toggleViewAction()->setVisible(false);
    addDockWidget(Qt::RightDockWidgetArea, bar);
    m_bars[id] = bar;
    return bar;
}

bool CMainFrame::OnCreate(bool withTreeControl)
{
    m_view = new CBrennic_CView(this);
    setCentralWidget(m_view);
    m_view->installEventFilter(this); // its first paint makes the panes not shown
    m_router.setLink(ViewLink, m_view);
    // Before the menus: the View menu takes the control's column menu.
    if (withTreeControl) m_view->CreateTreeControl(std::make_unique<ViewTreeHost>(*this));

    TraceStart("  view and tree control");
    menuBar()->setObjectName(QStringLiteral("bar128"));
    LoadMenu(cmd::MenuBar);

    TraceStart("  menus");
    LoadMainToolBar(128);
    CreateToolBar(cmd::AddInsBar, u"sAddinsBar", false);
    CreateToolBar(cmd::TreeToolBar, u"sTreeToolbar", true);
    addToolBarBreak(Qt::TopToolBarArea);
    QToolBar* formatting = CreateToolBar(cmd::FormattingBar, u"sFormattingBar", false);
    m_formatting = new CFormattingBar(formatting, *m_commands, *m_view);
    m_formatting->Create();
    CreateToolBar(cmd::LayoutBar, u"sLayoutBar", true);
    CreateToolBar(cmd::ExportBar, u"sExportBar", true);
    // The add-ins bar follows the export bar on the formatting row.
    addToolBar(Qt::TopToolBarArea, m_toolBars[cmd::AddInsBar]);

    TraceStart("  tool bars");
    CreateStatusBar();

    CreateDockBar(cmd::TemplateBar, u"sTemplateBar", {250, 600}, {600, 250});
    CreateDockBar(cmd::TaskInfoBar, u"sTaskInfo", {250, 600}, {600, 250});
    CreateDockBar(cmd::PictureBar, u"sNotesImage", {250, 600}, {600, 250});
    CreateDockBar(cmd::NotesBar, u"sTopicNotes", {350, 600}, {600, 350});
    m_view->SetPanes(m_bars[cmd::TaskInfoBar], m_bars[cmd::NotesBar]);
    m_autoHide = new bn::ui::AutoHide(this);

    TraceStart("  status bar, docking bars");
    if (!LoadBarState(u"")) {
        DockNotesPanes(DefaultLayout);
        m_savedGeometry.clear();
        m_savedShowCmd = ShowMaximised;
    }
    if (m_toolBars[cmd::AddInsBar]->actions().isEmpty()) m_toolBars[cmd::AddInsBar]->hide();

    // A changed screen (resolution, a monitor gone) keeps the frame on it.
    if (QScreen* screen = this->screen())
        connect(screen, &QScreen::availableGeometryChanged, this, &CMainFrame::OnDisplayChange);

    TraceStart("  bar layout");
    if (m_translator) m_translator->TranslateChildControls(this);
    TranslateCommandTexts();
    UpdateAutosaveTimer();
    UpdateOnIdle();
    m_idleTimer.start(250);
    TraceStart("  translation, command states");
    return true;
}

namespace
{

// Maximises the frame. Without a window manager (a bare X server) the maximised state is not
// applied by anyone, so the frame takes the screen's working area itself first.
void ShowFrameMaximised(QMainWindow* frame)
{
    if (QScreen* screen = frame->screen()) frame->setGeometry(screen->availableGeometry());
    frame->showMaximized();
}

} // namespace

void CMainFrame::ActivateFrame(bool maximised)
{
    if (m_savedShowCmd != 0) {
        if (!m_savedGeometry.isEmpty()) restoreGeometry(m_savedGeometry);
        if (m_savedShowCmd == ShowMaximised)
            ShowFrameMaximised(this);
        else
            showNormal();
        m_savedShowCmd = 0;
    } else if (maximised) {
        ShowFrameMaximised(this);
    } else {
        show();
    }
    raise();
    FocusTree();
}

void CMainFrame::PlaceFrame(const QRect& geometry)
{
    m_savedShowCmd = 0;
    m_savedGeometry.clear();
    setGeometry(geometry);
}

void CMainFrame::FocusTree()
{
    // The keyboard goes to the topics: without this it goes nowhere until the user clicks.
    activateWindow();
    if (QWidget* tree = m_view ? m_view->TreeArea() : nullptr) tree->setFocus(Qt::ActiveWindowFocusReason);
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("bar59393"));
    // The message pane: the idle prompt, replaced by a command's status text while the mouse is on it.
    auto* message = new QLabel(Tr(u"sReady"), status);
    message->setObjectName(QStringLiteral("pane0"));
    status->addWidget(message, 1);
    m_modifiedPane = new QLabel(status);
    m_modifiedPane->setObjectName(QStringLiteral("pane32906"));
    const char* lockTexts[] = {"CAP", "NUM", "SCRL"};
    const unsigned lockIds[] = {cmd::CapsIndicator, cmd::NumIndicator, cmd::ScrollIndicator};
    QFontMetrics metrics(status->font());
    m_modifiedPane->setMinimumWidth(metrics.horizontalAdvance(Tr(u"Modified")) + 12);
    m_modifiedPane->setAlignment(Qt::AlignCenter);
    status->addPermanentWidget(m_modifiedPane);
    for (int i = 0; i < 3; ++i) {
        m_lockPanes[i] = new QLabel(status);
        m_lockPanes[i]->setObjectName(QStringLiteral("pane%1").arg(lockIds[i]));
        m_lockPanes[i]->setMinimumWidth(metrics.horizontalAdvance(QLatin1String(lockTexts[i])) + 12);
        m_lockPanes[i]->setAlignment(Qt::AlignCenter);
        status->addPermanentWidget(m_lockPanes[i]);
    }
}

bn::ui::DockBar* CMainFrame::Bar(unsigned id) const
{
    auto it = m_bars.find(id);
    return it == m_bars.end() ? nullptr : it->second;
}

QToolBar* CMainFrame::ToolBar(unsigned id) const
{
    auto it = m_toolBars.find(id);
    return it == m_toolBars.end() ? nullptr : it->second;
}

void CMainFrame::SetPane(unsigned barId, QWidget* pane)
{
    if (bn::ui::DockBar* bar = Bar(barId)) bar->setPane(pane);
    if (barId == cmd::TaskInfoBar || barId == cmd::NotesBar) UpdateViewPanes();
}

void CMainFrame::SetPaneFactory(unsigned barId, std::function<QWidget*()> make)
{
    bn::ui::DockBar* bar = Bar(barId);
    if (!bar) return;
    if (barId == cmd::TaskInfoBar || barId == cmd::NotesBar)
        connect(bar, &bn::ui::DockBar::paneBuilt, this, &CMainFrame::UpdateViewPanes, Qt::UniqueConnection);
    bar->setPaneFactory(std::move(make));
}

void CMainFrame::BuildPanes()
{
    // A copy: a pane's maker may add bars.
    const std::map<unsigned, bn::ui::DockBar*> bars = m_bars;
    for (const auto& [id, bar] : bars)
        bar->buildPane();
}

void CMainFrame::BuildPane(unsigned barId) const
{
    if (bn::ui::DockBar* bar = Bar(barId)) bar->buildPane();
}

void CMainFrame::UpdateViewPanes()
{
    m_view->SetPanes(Bar(cmd::TaskInfoBar)->widget(), Bar(cmd::NotesBar)->widget());
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Paint) {
        // Paints while the start-up still works outside the event loop (a progress window lets the
        // window paint during an open) do not count: panes made then would delay the map, which is
        // half read. The loop paints the view once more, and that paint counts.
        if (QThread::currentThread()->loopLevel() > 0) {
            m_view->removeEventFilter(this);
            ReportFirstPaint(); // the window as it shows first, before the panes made after it
            m_lockWatch->Start();
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The dictionary read held back at the start runs meanwhile.
                    bn::spell::SpellEngine::instance().startRead();
                    UpdateLockPanes();
                    BuildPanes();
                    TraceStart("panes after the first paint");
                },
                Qt::QueuedConnection);
        } else if (!m_repaintInLoopDue) {
            m_repaintInLoopDue = true;
            RepaintInEventLoop();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::RepaintInEventLoop()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (QThread::currentThread()->loopLevel() == 0)
                RepaintInEventLoop();
            else
                m_view->update();
        },
        Qt::QueuedConnection);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Closing the window is the exit command; the application object destroys the window when the
    // user does not cancel. Queued: the window must not go while it handles its own close event.
    event->ignore();
    QMetaObject::invokeMethod(this, [this] { SendExitCommand(); }, Qt::QueuedConnection);
}

bool CMainFrame::event(QEvent* event)
{
    // The window paints itself before its bars and panes. Its first paint after a resize has just
    // made the window's image, whose server side (a window-sized pixmap the server clears) waits in
    // the connection's buffer: sent now, before the background's fill (whose first touch of the
    // image's pages is most of this paint), the server clears it meanwhile, instead of when a reply
    // is next awaited (a tree view asks for the pointer as it paints).
    if (event->type() == QEvent::Paint) {
        FlushDisplayRequests();
        // What Qt fills for a window of its own, the window colour copied in as it stands, before
        // the main window's own paint draws the docks' separators.
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const QBrush background = palette().brush(QPalette::Window);
        for (const QRect& area : static_cast<QPaintEvent*>(event)->region())
            painter.fillRect(area, background);
    }
    return QMainWindow::event(event);
}

void CMainFrame::SendExitCommand()
{
    m_router.execute(cmd::Exit);
}

void CMainFrame::BringToFront()
{
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

LONG CMainFrame::CreateBar(std::u16string_view caption, UINT id)
{
    if (Bar(id)) return 0;
    auto* bar = new bn::ui::DockBar(id, QString::fromStdU16String(std::u16string(caption)), this);
    addDockWidget(Qt::RightDockWidgetArea, bar);
    m_bars[id] = bar;
    bar->show();
    return static_cast<LONG>(bn::win::windowHandles().add(bar->widget()));
}

void CMainFrame::DestroyBar(UINT id)
{
    bn::ui::DockBar* bar = Bar(id);
    if (!bar || id == cmd::TemplateBar || id == cmd::TaskInfoBar || id == cmd::PictureBar || id == cmd::NotesBar)
        return;
    m_bars.erase(id);
    if (m_autoHide->isAutoHidden(bar)) m_autoHide->setAutoHide(bar, false);
    bn::win::windowHandles().removeObject(bar->widget());
    removeDockWidget(bar);
    delete bar;
}

IFileCommands* CMainFrame::GetFileCommands()
{
    return m_view ? m_view->CommandObjects().files : nullptr;
}

void CMainFrame::InvalidateMainWindow()
{
    update();
    if (m_view) m_view->update();
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && m_view) m_view->update();
}
