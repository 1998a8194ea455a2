#include "Brennic/app/CBrennic_CView.h"

#include "Brennic/app/CommandIds.h"
#include "Brennic/app/IViewTreeControl.h"
#include "Brennic/app/StartupReport.h"
#include "Brennic/app/TopicEditTargets.h"
#include "Brennic/app/TopicPropertyDialogs.h"
#include "Brennic/app/ViewTreeHost.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/ITreeControl.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/panes/CSyncDialog.h"
#include "Brennic/treeview/BuiltInTreeColumns.h"
#include "Brennic/treeview/CTopicCommands.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/CaptionWrap.h"
#include "common/ShownText.h"
#include "platform/com/ComBstr.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>

#include <array>

namespace
{

// The strip's background, top to bottom.
const QColor kStripTop(84, 120, 186);
const QColor kStripBottom(36, 66, 128);
const QColor kFocusedText(255, 255, 255);
const QColor kUnfocusedText(0xB4, 0xB4, 0xB4);

bool IsWithin(const QWidget* widget, const QWidget* container)
{
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

// Whether `pane` can be seen. A pane behind another tab of its group is "visible" to the toolkit,
// but its bar is moved out of the window; a pane not laid out yet counts as the toolkit says.
bool OnScreen(const QWidget* pane)
{
    if (!pane || !pane->isVisible()) return false;
    const QWidget* window = pane->window();
    const QRect place(pane->mapTo(window, QPoint()), pane->size());
    return place.isEmpty() || place.intersects(window->rect());
}

// Where the keyboard goes in `pane`: the first control in the window's Tab order that lies in the
// pane, can be seen and is reached by Tab (tool bars are not, nor the scroll area around a pane,
// which shows no focus), so that it shows that it has the focus; the pane itself only when it has
// no such control.
QWidget* TabStop(QWidget* pane)
{
    const auto takes = [](const QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
               !qobject_cast<const QScrollArea*>(w);
    };
    for (QWidget* w = pane->nextInFocusChain(); w && w != pane; w = w->nextInFocusChain())
        if (pane->isAncestorOf(w) && takes(w)) return w;
    return takes(pane) ? pane : nullptr;
}

} // namespace

CBrennic_CView::CBrennic_CView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("view"));
    setAttribute(Qt::WA_OpaquePaintEvent); // the strip and the tree area cover everything
    setFocusPolicy(Qt::StrongFocus);
    // The topics stay usable however small the window gets: the docked panes give way first.
    setMinimumSize(MinimumWidth, MinimumHeight);
    m_emptyArea = new QWidget(this);
    m_emptyArea->setObjectName(QStringLiteral("treeArea"));
    m_emptyArea->setAutoFillBackground(true);
    QPalette white = m_emptyArea->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_emptyArea->setPalette(white);
    m_emptyArea->setFocusPolicy(Qt::StrongFocus);
    m_treeArea = m_emptyArea;
    // The strip's text colour follows the focus.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this] { update(0, 0, width(), TitleHeight); });
}

CBrennic_CView::~CBrennic_CView()
{
    disconnect(m_focusWatch);
    AttachEventSink(false);
}

void CBrennic_CView::SetTreeControl(QWidget* widget, ITreeControl* control, bn::ui::CommandTarget* commands,
                                    IViewTreeControl* window)
{
    AttachEventSink(false);
    m_treeCtrl = control;
    m_treeCommands = commands;
    m_treeWindow = window;
    if (m_treeArea && m_treeArea != widget) m_treeArea->hide(); // the control taken out, or the empty area
    if (widget) {
        widget->setParent(this);
        widget->setObjectName(QStringLiteral("BrennicTree"));
        m_treeArea = widget;
        m_emptyArea->hide();
        widget->show();
    } else {
        m_treeArea = m_emptyArea;
        m_emptyArea->show();
    }
    LayoutTreeArea();
    if (!control) return;
    for (const BuiltInTreeColumn& column : BuiltInTreeColumns()) {
        const std::u16string caption =
            g_pTranslator ? g_pTranslator->TranslateString(column.key) : std::u16string(column.key);
        control->AddTreeColumn(caption, BuiltInColumnWidth(column, caption), column.isTree, column.colour, nullptr, nullptr);
    }
    if (m_treeWindow && g_pParams) m_treeWindow->ShowNumbering(g_pParams->EnumTasks != 0);
    AttachEventSink(true);
    control->RefreshTree();
}

void CBrennic_CView::AttachEventSink(bool attach)
{
    m_events.SetTreeCtrl(attach ? m_treeCtrl : nullptr);
    CTaskTree* tree = m_treeCtrl ? m_treeCtrl->GetTaskTree() : nullptr;
    if (!tree) return;
    if (attach)
        tree->SetEventSink(&m_events);
    else if (tree->GetEventSink() == &m_events)
        tree->SetEventSink(nullptr);
}

void CBrennic_CView::SetCommandObjects(const ViewCommandObjects& objects)
{
    m_objects = objects;
    if (!m_objects.topicCommands) m_objects.topicCommands = m_topicCommands.get();
    if (!m_objects.fonts) m_objects.fonts = m_topicCommands.get();
}

void CBrennic_CView::SetApplication(CApplication* app)
{
    m_pApplication = app;
    m_events.SetApplication(app);
    // The own control's topic commands report to the automation object, so they come and go with it.
    if (m_objects.topicCommands == m_topicCommands.get()) m_objects.topicCommands = nullptr;
    if (m_objects.fonts == m_topicCommands.get()) m_objects.fonts = nullptr;
    m_topicCommands.reset();
    if (m_ownTree && app && g_pParams) {
        m_topicCommands = std::make_unique<CTopicCommands>(*m_ownTree, app, *g_pParams);
        m_topicCommands->SetSyncSourceChooser([this]() -> std::optional<SyncSource> {
            bool towardsHost = true;
            if (!RunSyncDialog(window(), towardsHost)) return std::nullopt;
            return towardsHost ? SyncSource::HostApplication : SyncSource::ThisProgram;
        });
        if (!m_objects.topicCommands) m_objects.topicCommands = m_topicCommands.get();
        // Property dialogs, the edit boxes and the formatting bar's font
        WireTopicCommands();
    }
    update();
}

void CBrennic_CView::SetPanes(QWidget* properties, QWidget* notes)
{
    m_propertiesPane = properties;
    m_notesPane = notes;
}

QString CBrennic_CView::TitleText() const
{
    if (!m_pApplication) return {};
    // The strip shows one line of the name: a long one is cut as a row cuts a caption.
    const std::u16string start = m_pApplication->GetDocProperties().NameStart(kMaxShownText + 1);
    std::u16string text(ShownCaption(start).view());
    if (text.empty()) text = m_pApplication->GetDocTitle();
    for (char16_t& c : text)
        if (c == u'\n' || c == u'\r') c = u' ';
    return QString::fromStdU16String(text);
}

void CBrennic_CView::PaintTitleStrip(QPainter& painter, int width, const QString& text, bool focused)
{
    QLinearGradient background(0, 0, 0, TitleHeight);
    background.setColorAt(0, kStripTop);
    background.setColorAt(1, kStripBottom);
    painter.fillRect(QRect(0, 0, width, TitleHeight), background);
    if (text.isEmpty()) return;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(20); // a 24-pixel cell
    font.setStyleStrategy(QFont::PreferAntialias);
    painter.setFont(font);
    painter.setPen(focused ? kFocusedText : kUnfocusedText);
    painter.drawText(QRect(10, 0, width - 10, TitleHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text);
}

bool CBrennic_CView::HasViewFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus) return false;
    return focus == this || IsWithin(focus, m_treeArea) || focus == parentWidget() || focus == window();
}

void CBrennic_CView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintTitleStrip(painter, width(), TitleText(), HasViewFocus());
    ReportFirstPaint();
}

void CBrennic_CView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutTreeArea();
}

void CBrennic_CView::LayoutTreeArea()
{
    if (m_treeArea) m_treeArea->setGeometry(0, TitleHeight, width(), std::max(0, height() - TitleHeight));
}

void CBrennic_CView::OnNextPane(bool forward)
{
    const QWidget* focus = QApplication::focusWidget();
    // The round: tree, properties, notes (backwards the other way), each visible pane taking its turn.
    const std::array<QWidget*, 3> round{m_treeArea.data(), m_propertiesPane.data(), m_notesPane.data()};
    size_t at = 0;
    if (IsWithin(focus, m_propertiesPane))
        at = 1;
    else if (IsWithin(focus, m_notesPane))
        at = 2;
    else if (!HasViewFocus())
        return;
    for (size_t step = 1; step < round.size(); ++step) {
        const size_t next = forward ? (at + step) % round.size() : (at + round.size() - step) % round.size();
        QWidget* pane = round[next];
        if (!OnScreen(pane)) continue;
        if (next == 0) {
            pane->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
        if (QWidget* stop = TabStop(pane)) {
            pane->activateWindow();
            stop->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
    }
    update();
}

void CBrennic_CView::OnNumbering()
{
    if (!g_pParams) return;
    g_pParams->EnumTasks = g_pParams->EnumTasks ? 0 : 1;
    if (m_treeWindow) m_treeWindow->ShowNumbering(g_pParams->EnumTasks != 0);
    if (m_treeCtrl) m_treeCtrl->RefreshTree();
}

bool CBrennic_CView::onCommand(unsigned id)
{
    // What the panes hold for the shown topic goes into it before any command acts on the map (a
    // tool button or a key takes no focus from the pane that was edited).
    if (m_treeWindow) m_treeWindow->SaveCurrentTask();
    // The tree control first.
    if (m_treeCommands && m_treeCommands->onCommand(id)) return true;
    switch (id) {
    case cmd::Numbering:
        OnNumbering();
        return true;
    case cmd::NextPane:
        OnNextPane();
        return true;
    case cmd::PreviousPane:
        OnNextPane(false);
        return true;
    case cmd::PrintPreview:
        if (!CanPrint()) break;
        OnPrintPreview();
        return true;
    case cmd::PrintPreviewSelected:
        if (!CanPrint()) break;
        OnPrintPreviewSelected();
        return true;
    case cmd::PrintNoteDrawing:
        if (!CanPrint()) break;
        OnPrintNoteDrawing();
        return true;
    default:
        break;
    }
    for (bn::ui::CommandTarget* objects : {m_objects.topicCommands, m_objects.fileCommands, m_objects.columnCommands})
        if (objects && objects->onCommand(id)) return true;
    return false;
}

bool CBrennic_CView::onUpdate(unsigned id, bn::ui::CommandState& state)
{
    if (m_treeCommands && m_treeCommands->onUpdate(id, state)) return true;
    switch (id) {
    case cmd::Numbering:
        if (g_pParams) {
            // Hiding the numbering column from the header menu switches numbering off too.
            if (m_treeWindow) {
                const bool shown = m_treeWindow->IsColumnVisible(2);
                if (shown != (g_pParams->EnumTasks != 0)) {
                    g_pParams->EnumTasks = shown ? 1 : 0;
                    m_treeWindow->ShowNumbering(shown);
                }
            }
            state.checked = g_pParams->EnumTasks != 0;
        }
        state.enabled = g_pParams != nullptr;
        return true;
    case cmd::NextPane:
    case cmd::PreviousPane:
        state.enabled = true;
        return true;
    case cmd::PrintPreview:
    case cmd::PrintPreviewSelected:
    case cmd::PrintNoteDrawing:
        state.enabled = CanPrint();
        return true;
    default:
        break;
    }
    for (bn::ui::CommandTarget* objects : {m_objects.topicCommands, m_objects.fileCommands, m_objects.columnCommands})
        if (objects && objects->onUpdate(id, state)) return true;
    return false;
}

CTask* CBrennic_CView::GetCurrentTask()
{
    return m_treeCtrl ? m_treeCtrl->GetCurrentTask() : nullptr;
}

std::vector<CTask*> CBrennic_CView::GetSelectedTasks()
{
    if (m_treeWindow) return m_treeWindow->GetSelectedTasks();
    if (CTask* current = GetCurrentTask()) return {current};
    return {};
}

void CBrennic_CView::RefreshTree()
{
    if (m_treeCtrl) m_treeCtrl->RefreshTree();
}

void CBrennic_CView::InvalidateTree()
{
    if (m_treeCtrl) m_treeCtrl->Invalidate();
}

void CBrennic_CView::NotifyTaskUpdated()
{
    if (m_objects.fonts) {
        m_objects.fonts->NotifyTaskUpdated();
        return;
    }
    // Until the topic commands are part of the view: the current topic's change goes out directly.
    if (CTask* current = GetCurrentTask(); current && m_pApplication)
        m_pApplication->FireTaskUpdate(current->InternalGetID());
}

void CBrennic_CView::ApplyToolbarFont(std::u16string_view face, LONG size)
{
    if (m_objects.fonts) m_objects.fonts->ApplyToolbarFont(face, size);
}
