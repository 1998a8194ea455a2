// The main frame's command routing: the ranges of ids that exist only at run time (add-in commands
// and status panes, spelling suggestions, recent files, languages), the bars and layout commands,
// the menus built at run time and the translation of command texts.
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CFormattingBar.h"
#include "Brennic/app/CMainFrame.h"
#include "Brennic/app/CRecentFileList.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/CommandTables.h"
#include "Brennic/app/IViewTreeControl.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"
#include "platform/com/ComBstr.h"
#include "platform/ui/AutoHide.h"
#include "platform/ui/DockBar.h"
#include "platform/ui/MenuMnemonics.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/ModuleBitmaps.h"
#include "platform/ui/Prompts.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace
{

bool InRange(unsigned id, unsigned first, unsigned last)
{
    return id >= first && id <= last;
}

// Where an add-in's menu item goes: the popup's position in the menu bar, and which separator flag
// it uses (-1: none, inserted at a fixed position instead).
struct AddInPlace {
    int popup;
    int separatorFlag;
};

AddInPlace PlaceOf(GUIPlace place)
{
    switch (place) {
    case gpActionMenu:
        return {3, 0};
    case gpTopicMenu:
        return {2, 1};
    case gpHelpMenu:
        return {5, 2};
    case gpFileMenu:
        return {0, -1};
    default:
        return {-1, -1};
    }
}

} // namespace

// Menus -------------------------------------------------------------------------------------------

void CMainFrame::LoadMenu(unsigned resource)
{
    QMenuBar* bar = menuBar();
    for (QAction* action : bar->actions())
        if (QMenu* popup = action->menu()) popup->deleteLater();
    bar->clear();
    bn::ui::appendEntries(bar, MenuResource(resource), *m_commands);
    if (QMenu* file = bn::ui::popupAt(bar->actions(), bn::ui::findItemByText(bar->actions(), "miFile"))) {
        if (QMenu* recent = bn::ui::popupAt(file->actions(), bn::ui::findItemByText(file->actions(), "miRecent"))) {
            recent->setObjectName(QStringLiteral("recentFiles"));
            FillRecentFilesMenu(recent);
            connect(recent, &QMenu::aboutToShow, this, [this, recent] { FillRecentFilesMenu(recent); });
        }
    }
    BuildLanguageMenu();
    InsertColumnsMenu();
    if (m_translator) m_translator->TranslateMenu(bar);
    bn::ui::assignMnemonics(bar);
}

void CMainFrame::LoadMainToolBar(unsigned resource)
{
    QToolBar* bar = ToolBar(cmd::MainToolBar);
    if (!bar) bar = CreateToolBar(cmd::MainToolBar, u"sMainToolbar", false);
    bar->clear();
    bn::ui::appendButtons(bar, ToolBarResource(resource), *m_commands);
}

void CMainFrame::FillRecentFilesMenu(QMenu* menu)
{
    menu->clear();
    const std::vector<std::u16string> none;
    const std::vector<std::u16string>& files = m_recentFiles ? m_recentFiles->Files() : none;
    if (files.empty()) {
        menu->addAction(Tr(u"sNone"))->setEnabled(false);
        return;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        const unsigned id = cmd::FirstRecentFile + static_cast<unsigned>(i);
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdU16String(files[i])));
        item->setProperty("bnCommandId", id);
        connect(item, &QAction::triggered, this, [this, id] { m_router.execute(id); });
    }
    UpdateDynamicItems(menu);
}

void CMainFrame::UpdateDynamicItems(QMenu* menu)
{
    for (QAction* item : menu->actions()) {
        const unsigned id = item->property("bnCommandId").toUInt();
        if (id == 0) continue;
        const bn::ui::CommandState state = m_router.update(id);
        item->setEnabled(state.enabled);
        item->setCheckable(state.checked || item->isCheckable());
        item->setChecked(state.checked);
    }
}

void CMainFrame::BuildLanguageMenu()
{
    delete m_languageMenu;
    m_languageMenu = new QMenu(QStringLiteral("sLanguage"), this);
    m_languageMenu->setObjectName(QStringLiteral("languages"));
    for (size_t i = 0; i < m_languages.size(); ++i) {
        const unsigned id = cmd::FirstLanguage + static_cast<unsigned>(i);
        QAction* item = m_languageMenu->addAction(QString::fromStdU16String(m_languages[i]));
        item->setProperty("bnCommandId", id);
        connect(item, &QAction::triggered, this, [this, id] { m_router.execute(id); });
    }
    QMenu* languages = m_languageMenu;
    connect(languages, &QMenu::aboutToShow, this, [this, languages] { UpdateDynamicItems(languages); });
    const QList<QAction*> items = menuBar()->actions();
    if (QMenu* view = bn::ui::popupAt(items, bn::ui::findItemByText(items, "miView"))) view->addMenu(m_languageMenu);
}

void CMainFrame::InsertColumnsMenu()
{
    IViewTreeControl* tree = m_view ? m_view->GetTreeWindow() : nullptr;
    if (!tree) return; // the column menu is the tree control's
    const QList<QAction*> items = menuBar()->actions();
    QMenu* view = bn::ui::popupAt(items, bn::ui::findItemByText(items, "miView"));
    if (!view) return;
    const int bars = bn::ui::findItemByText(view->actions(), "miBars");
    if (bars < 0) return;
    auto* columns = new QMenu(QStringLiteral("miTopics"), view);
    columns->setObjectName(QStringLiteral("columns"));
    tree->BuildColumnsMenu(columns);
    bn::ui::insertAt(view, bars + 1, columns->menuAction());
}

void CMainFrame::TranslateCommandTexts()
{
    if (!m_translator) return;
    m_commands->translate(
        [this](const QString& key) {
            return QString::fromStdU16String(m_translator->TranslateString(key.toStdU16String()));
        },
        [](unsigned id) { return id < 2000 || InRange(id, 32770, 33499) || InRange(id, 57600, 58999); });
}

void CMainFrame::OnLanguage(size_t index)
{
    if (!g_pParams || index >= m_languages.size()) return;
    // Kept in Params.xml at exit; the new language takes effect at the next start.
    g_pParams->Language = m_languages[index];
    bn::ui::messageBoxes().show(this, Tr(u"sExitLanguage"), Tr(u"sBrennicPro"), bn::ui::MessageIcon::Warning,
                                bn::ui::MessageButtons::Ok);
}

// Add-ins -----------------------------------------------------------------------------------------

void CMainFrame::EnsureAddInCommand(const AddInCommand& command)
{
    if (m_commands->contains(command.id)) return;
    const QString name = QString::fromStdU16String(std::u16string(command.name.view()));
    const QString tip = QString::fromStdU16String(std::u16string(command.tooltip.view()));
    m_commands->add({command.id, name, tip, tip, {}, false});
}

void CMainFrame::AddCommandImage(const AddInCommand& command)
{
    EnsureAddInCommand(command);
    const QImage image = bn::ui::loadModuleBitmap(command.hInstance, command.bitmapID, 0 /* black */);
    if (!image.isNull()) m_commands->setIcon(command.id, QIcon(QPixmap::fromImage(image)));
}

void CMainFrame::AddCommandMenuItem(const AddInCommand& command)
{
    const AddInPlace place = PlaceOf(command.place);
    if (place.popup < 0) return;
    EnsureAddInCommand(command);
    QMenu* menu = bn::ui::popupAt(menuBar()->actions(), place.popup);
    if (!menu) return;
    QAction* item = m_commands->action(command.id);
    if (place.separatorFlag < 0) {
        bn::ui::insertAt(menu, 8, item);
        return;
    }
    if (m_separatorDue[place.separatorFlag]) {
        m_separatorDue[place.separatorFlag] = false;
        menu->addSeparator();
    }
    menu->addAction(item);
}

void CMainFrame::AddCommandButton(const AddInCommand& command)
{
    EnsureAddInCommand(command);
    QToolBar* bar = ToolBar(cmd::AddInsBar);
    bar->addAction(m_commands->action(command.id));
    bar->show();
}

void CMainFrame::AddStatusPane(const AddInStatusPane& pane)
{
    auto* label = new QLabel(statusBar());
    label->setObjectName(QStringLiteral("pane%1").arg(pane.id));
    label->setAlignment(Qt::AlignCenter);
    statusBar()->addPermanentWidget(label);
    m_addInPanes[pane.id] = label;
}

QLabel* CMainFrame::StatusPane(unsigned id) const
{
    if (id == cmd::ModifiedIndicator) return m_modifiedPane;
    if (InRange(id, cmd::CapsIndicator, cmd::ScrollIndicator)) return m_lockPanes[id - cmd::CapsIndicator];
    auto it = m_addInPanes.find(id);
    return it == m_addInPanes.end() ? nullptr : it->second;
}

int CMainFrame::StatusPaneWidth(int textWidth)
{
    return textWidth / 20 * 20 + 20;
}

bool CMainFrame::RouteAddIn(unsigned id, bn::ui::CommandState* state)
{
    if (!m_pApplication) return false;
    for (const AddInStatusPane& pane : m_pApplication->GetStatusPanes()) {
        if (pane.id != id) continue;
        if (!state) return true; // a pane does nothing as a command
        bn::com::CComBSTR caption;
        VARIANT_BOOL enabled = VARIANT_TRUE;
        if (pane.status) pane.status->OnUpdateCommand(&caption, &enabled);
        if (QLabel* label = StatusPane(id)) {
            const QString text = QString::fromStdU16String(std::u16string(caption.view()));
            label->setText(text);
            label->setFixedWidth(StatusPaneWidth(label->fontMetrics().horizontalAdvance(text)));
        }
        state->enabled = enabled != 0;
        return true;
    }
    for (const AddInCommand& command : m_pApplication->GetCommands()) {
        if (command.id != id) continue;
        if (!command.command) return true;
        if (!state) {
            // The add-in may unload itself meanwhile: keep it alive for the call.
            bn::com::CComPtr<IBNCommand> keep = command.command;
            keep->OnCommand();
            return true;
        }
        VARIANT_BOOL enabled = VARIANT_FALSE, checked = VARIANT_FALSE;
        command.command->OnUpdateCommand(&enabled, &checked);
        state->enabled = enabled != 0;
        state->checked = checked == VARIANT_TRUE;
        return true;
    }
    return false;
}

// Routing -----------------------------------------------------------------------------------------

bool CMainFrame::RouteBars(unsigned id, bn::ui::CommandState* state)
{
    QWidget* bar = nullptr;
    if (id == cmd::MenuBar)
        bar = menuBar();
    else if (QToolBar* tools = ToolBar(id))
        bar = tools;
    else if (id == cmd::NotesBar || id == cmd::TaskInfoBar || id == cmd::PictureBar || id == cmd::TemplateBar)
        bar = Bar(id);
    if (!bar) return false;
    auto* dock = qobject_cast<bn::ui::DockBar*>(bar);
    const bool hidden = dock && m_autoHide->isAutoHidden(dock);
    if (state) {
        state->enabled = true;
        state->checked = bar->isVisibleTo(this) || hidden;
        return true;
    }
    if (hidden) {
        m_autoHide->setAutoHide(dock, false);
        dock->hide();
    } else {
        bar->setVisible(!bar->isVisibleTo(this));
    }
    return true;
}

bool CMainFrame::onCommand(unsigned id)
{
    if (InRange(id, cmd::FirstAddIn, cmd::LastAddIn)) {
        if (RouteAddIn(id, nullptr)) return true;
    } else if (InRange(id, cmd::FirstReplaceAll, cmd::LastReplaceAll) ||
               InRange(id, cmd::FirstSuggestion, cmd::LastSuggestion)) {
        // The spelling popup's entries belong to the tree control.
        return m_view && m_view->onCommand(id);
    } else if (InRange(id, cmd::FirstRecentFile, cmd::LastRecentFile)) {
        bn::ui::CommandTarget* app = m_router.link(ApplicationLink);
        return app && app->onCommand(id);
    } else if (InRange(id, cmd::FirstLanguage, cmd::LastLanguage) && id - cmd::FirstLanguage < m_languages.size()) {
        OnLanguage(id - cmd::FirstLanguage);
        return true;
    }
    if (RouteBars(id, nullptr)) return true;
    switch (id) {
    case cmd::BottomNotes:
        DockNotesPanes(NotesAtBottom);
        return true;
    case cmd::RightNotes:
        DockNotesPanes(NotesAtRight);
        return true;
    case cmd::RestoreDefaults:
        DockNotesPanes(DefaultLayout);
        return true;
    default:
        break;
    }
    return m_formatting && m_formatting->onCommand(id);
}

bool CMainFrame::onUpdate(unsigned id, bn::ui::CommandState& state)
{
    if (InRange(id, cmd::FirstAddIn, cmd::LastAddIn)) {
        if (RouteAddIn(id, &state)) return true;
    } else if (InRange(id, cmd::FirstReplaceAll, cmd::LastReplaceAll) ||
               InRange(id, cmd::FirstSuggestion, cmd::LastSuggestion) ||
               InRange(id, cmd::FirstRecentFile, cmd::LastRecentFile)) {
        state.enabled = true;
        state.checked = false;
        return true;
    } else if (InRange(id, cmd::FirstLanguage, cmd::LastLanguage) && id - cmd::FirstLanguage < m_languages.size()) {
        state.enabled = true;
        // The mark follows the setting, not the language running now.
        state.checked = g_pParams && m_languages[id - cmd::FirstLanguage] == g_pParams->Language;
        return true;
    }
    if (RouteBars(id, &state)) return true;
    switch (id) {
    case cmd::BottomNotes:
    case cmd::RightNotes:
    case cmd::RestoreDefaults:
        state.enabled = true;
        return true;
    default:
        break;
    }
    return m_formatting && m_formatting->onUpdate(id, state);
}

void CMainFrame::UpdateOnIdle()
{
    for (const auto& [id, bar] : m_toolBars)
        if (bar->isVisibleTo(this)) m_commands->update(bar->actions());
    if (m_formatting) m_formatting->UpdateControls();
    UpdateStatusPanes();
}
