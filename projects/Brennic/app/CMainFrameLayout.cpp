// The main frame's layout: the default places of the bars, the layout kept in the registry, the
// layout while a host application is synchronised, the autosave timer and the status panes.
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CMainFrame.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/CommandTables.h"
#include "Brennic/app/KeyboardLockWatch.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "platform/registry/Key.h"
#include "platform/ui/AutoHide.h"
#include "platform/ui/DockBar.h"
#include "platform/ui/MenuTable.h"

#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <cstdint>

namespace
{

// Bumped when the bars change so that an older layout is not forced onto them.
constexpr int kLayoutVersion = 1;
constexpr char16_t kProduct[] = u"Brennic_C";

std::u16string LayoutKey(const std::u16string& name)
{
    return u"Software\\Brennic Applications\\" + (name.empty() ? std::u16string(kProduct) : name) + u"\\ProfUIS233";
}

std::vector<BYTE> Bytes(const QByteArray& data)
{
    return std::vector<BYTE>(data.begin(), data.end());
}

QByteArray Data(const std::vector<BYTE>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace

void CMainFrame::DockNotesPanes(int mode)
{
    // Tool bars: the main and tree bars on the first row, then formatting, layout, export and
    // add-ins on the next.
    QToolBar* rows[] = {ToolBar(cmd::MainToolBar),   ToolBar(cmd::TreeToolBar), nullptr,
                        ToolBar(cmd::FormattingBar), ToolBar(cmd::LayoutBar),   ToolBar(cmd::ExportBar),
                        ToolBar(cmd::AddInsBar)};
    for (QToolBar* bar : rows)
        if (bar) removeToolBar(bar);
    removeToolBarBreak(ToolBar(cmd::FormattingBar));
    for (QToolBar* bar : rows) {
        if (!bar) {
            addToolBarBreak(Qt::TopToolBarArea);
            continue;
        }
        addToolBar(Qt::TopToolBarArea, bar);
        bar->setVisible(bar != ToolBar(cmd::AddInsBar) || !bar->actions().isEmpty());
    }
    menuBar()->show();

    bn::ui::DockBar* taskInfo = Bar(cmd::TaskInfoBar);
    bn::ui::DockBar* picture = Bar(cmd::PictureBar);
    bn::ui::DockBar* templates = Bar(cmd::TemplateBar);
    bn::ui::DockBar* notes = Bar(cmd::NotesBar);
    for (bn::ui::DockBar* bar : {taskInfo, picture, templates, notes})
        if (m_autoHide->isAutoHidden(bar)) m_autoHide->setAutoHide(bar, false);

    // The tabbed group at the right: templates, topic properties, pictures.
    for (bn::ui::DockBar* bar : {templates, taskInfo, picture, notes}) {
        bar->setFloating(false);
        removeDockWidget(bar);
    }
    addDockWidget(Qt::RightDockWidgetArea, templates);
    tabifyDockWidget(templates, taskInfo);
    tabifyDockWidget(taskInfo, picture);
    for (bn::ui::DockBar* bar : {templates, taskInfo, picture})
        bar->show();
    taskInfo->raise();

    switch (mode) {
    case NotesAtRight:
        addDockWidget(Qt::RightDockWidgetArea, notes);
        splitDockWidget(taskInfo, notes, Qt::Vertical);
        break;
    case NotesAtBottom:
        // Along the whole bottom edge, under the group at the right.
        setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
        addDockWidget(Qt::BottomDockWidgetArea, notes);
        break;
    default:
        // Along the bottom of the view only: the group at the right runs down to the status bar.
        setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
        addDockWidget(Qt::BottomDockWidgetArea, notes);
        break;
    }
    if (mode == NotesAtRight) setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    notes->show();
    // Wide enough for the three tab titles to show whole.
    resizeDocks({taskInfo}, {std::max(taskInfo->desiredSize(Qt::RightDockWidgetArea).width(), 300)}, Qt::Horizontal);
    if (mode == NotesAtRight)
        resizeDocks({notes}, {notes->desiredSize(Qt::BottomDockWidgetArea).height()}, Qt::Vertical);
    else
        resizeDocks({notes}, {notes->desiredSize(Qt::BottomDockWidgetArea).height() / 2}, Qt::Vertical);
}

bool CMainFrame::SaveBarState(const std::u16string& name)
{
    bn::reg::Key key;
    if (key.create(HKEY_CURRENT_USER, LayoutKey(name)) != ERROR_SUCCESS) return false;
    std::u16string autoHidden;
    for (unsigned id : m_autoHide->autoHiddenIds())
        autoHidden += (autoHidden.empty() ? u"" : u",") + QString::number(id).toStdU16String();
    return key.setBinary(u"BarState", Bytes(saveState(kLayoutVersion))) == ERROR_SUCCESS &&
           key.setBinary(u"Placement", Bytes(saveGeometry())) == ERROR_SUCCESS &&
           key.setDword(u"ShowCmd", isMaximized() ? ShowMaximised : ShowNormal) == ERROR_SUCCESS &&
           key.setString(u"AutoHide", autoHidden) == ERROR_SUCCESS;
}

bool CMainFrame::LoadBarState(const std::u16string& name)
{
    bn::reg::Key key;
    if (key.open(HKEY_CURRENT_USER, LayoutKey(name), KEY_READ) != ERROR_SUCCESS) return false;
    std::vector<BYTE> state, placement;
    DWORD showCmd = 0;
    if (key.queryBinary(u"BarState", state) != ERROR_SUCCESS ||
        key.queryBinary(u"Placement", placement) != ERROR_SUCCESS ||
        key.queryDword(u"ShowCmd", showCmd) != ERROR_SUCCESS)
        return false;
    if (!restoreState(Data(state), kLayoutVersion)) return false;
    m_savedGeometry = Data(placement);
    m_savedShowCmd = showCmd == ShowMaximised ? ShowMaximised : ShowNormal;
    std::u16string autoHidden;
    key.queryString(u"AutoHide", autoHidden);
    for (const QString& id : QString::fromStdU16String(autoHidden).split(u',', Qt::SkipEmptyParts))
        if (bn::ui::DockBar* bar = Bar(id.toUInt())) m_autoHide->setAutoHide(bar, true);
    return true;
}

void CMainFrame::SaveLayout()
{
    if (m_layoutSaved) return;
    SaveBarState(u"");
    m_layoutSaved = true;
}

void CMainFrame::SetStandAloneLayout(bool standAlone)
{
    m_standAlone = standAlone;
    if (g_pParams) g_pParams->StandAloneLayout = standAlone ? 1 : 0;
    LoadMainToolBar(standAlone ? 128 : 228);
    QToolBar* exportBar = ToolBar(cmd::ExportBar);
    exportBar->clear();
    bn::ui::appendButtons(exportBar, ToolBarResource(cmd::ExportBar), *m_commands);
    if (!standAlone)
        if (QAction* mindManager = bn::ui::findButton(exportBar, cmd::ExportToMindManager))
            exportBar->removeAction(mindManager);
    LoadMenu(standAlone ? 128 : 210);
    UpdateAutosaveTimer();
    UpdateOnIdle();
    if (m_titleSource) setWindowTitle(m_titleSource());
    if (m_view) m_view->update(); // the header names the document too
}

void CMainFrame::UpdateAutosaveTimer()
{
    if (!g_pParams || !g_pParams->EnableAutosave || !m_standAlone) {
        m_autosaveTimer.stop();
        return;
    }
    // The setting is bounded (at most a day), and the product is taken in 64 bits.
    const int64_t interval = int64_t(CParams::ClampAutosaveMinutes(g_pParams->AutosaveMinutes)) * 60000;
    m_autosaveTimer.start(static_cast<int>(std::min<int64_t>(interval, INT32_MAX)));
}

void CMainFrame::OnDisplayChange(const QRect& desktop)
{
    if (isMaximized()) {
        showMaximized();
        return;
    }
    if (isMinimized()) return;
    QRect frame = geometry();
    frame.setRight(std::min(frame.right(), desktop.right()));
    frame.setBottom(std::min(frame.bottom(), desktop.bottom()));
    setGeometry(frame);
}

void CMainFrame::UpdateLockPanes()
{
    // Read only when the state may have changed, and not before the first paint.
    const std::optional<KeyboardLocks> locks = m_lockWatch->Poll();
    if (!locks) return;
    m_lockPanes[0]->setText(locks->caps ? QStringLiteral("CAP") : QString());
    m_lockPanes[1]->setText(locks->num ? QStringLiteral("NUM") : QString());
    m_lockPanes[2]->setText(locks->scroll ? QStringLiteral("SCRL") : QString());
}

void CMainFrame::UpdateStatusPanes()
{
    // "Modified" shows while the document has changes.
    VARIANT_BOOL modified = VARIANT_FALSE;
    const bool showModified =
        m_pApplication && SUCCEEDED(m_pApplication->IsModified(&modified)) && modified == VARIANT_TRUE;
    m_modifiedPane->setText(showModified ? Tr(u"Modified") : QString());
    UpdateLockPanes();
    if (m_pApplication)
        for (const AddInStatusPane& pane : m_pApplication->GetStatusPanes()) {
            bn::ui::CommandState state;
            RouteAddIn(pane.id, &state);
            if (QLabel* label = StatusPane(pane.id)) label->setEnabled(state.enabled);
        }
}
