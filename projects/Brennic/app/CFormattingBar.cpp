/*
 * Builds the formatting bar's controls and keeps them in step with the current topic, which it
 * reads, like the selected topics it changes, through IFormattingTarget. Create puts the boxes and
 * colour buttons where their plain buttons were and wires them to OnFontChange and
 * OnColorChangedFinally. UpdateControls and onUpdate then set enabled and checked states from the
 * current topic, and m_shown remembers what the boxes last showed, so ShowFontOf only rewrites
 * them after a change. Create must run before the other members use the controls, which stay null
 * until then.
 */
#include "Brennic/app/CFormattingBar.h"

#include "Brennic/app/CommandIds.h"
#include "Brennic/app/CommandTables.h"
#include "Brennic/app/IFormattingTarget.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/IScreenInfo.h"
#include "Brennic/core/TaskLocks.h"
#include "platform/ui/ColorButton.h"
#include "platform/ui/CommandRegistry.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/ToolBarFocus.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>

namespace
{

// True only when the task exists, the query succeeds and it reports VARIANT_TRUE; a failed query
// counts as not ink.
bool IsInk(CTask* task)
{
    VARIANT_BOOL ink = VARIANT_FALSE;
    return task && SUCCEEDED(task->get_IsTabletTask(&ink)) && ink == VARIANT_TRUE;
}

// The control in a command's place shows the command's tool tip, also once it is translated.
void FollowToolTip(QWidget* control, QAction* command)
{
    // Set once now, since QAction::changed only fires on later changes.
    control->setToolTip(command->toolTip());
    QObject::connect(command, &QAction::changed, control,
                     [control, command] { control->setToolTip(command->toolTip()); });
}

} // namespace

CFormattingBar::CFormattingBar(QToolBar* bar, const bn::ui::CommandRegistry& commands, IFormattingTarget& target)
    : QObject(bar), m_bar(bar), m_commands(commands), m_target(target)
{
}

void CFormattingBar::Create()
{
    // The plain buttons come first, because the loops below look them up by id to put the controls
    // in their places.
    bn::ui::appendButtons(m_bar, ToolBarResource(cmd::FormattingBar), m_commands);

    // The boxes take the places of buttons 172 and 173.
    m_fontName = new QComboBox(m_bar);
    m_fontName->setObjectName(QStringLiteral("fontName"));
    m_fontName->setFixedWidth(200);
    m_fontName->setMaxVisibleItems(20);
    m_fontName->addItems(bn::ui::fontFaceNames());
    // findText gives -1 when the face is not installed, and index -1 leaves the box showing no
    // face.
    m_fontName->setCurrentIndex(m_fontName->findText(QStringLiteral("Arial"), Qt::MatchFixedString));
    m_fontSize = new QComboBox(m_bar);
    m_fontSize->setObjectName(QStringLiteral("fontSize"));
    m_fontSize->setFixedWidth(50);
    for (int size = 8; size <= 72; ++size)
        m_fontSize->addItem(QString::number(size));
    // Of the sizes 8 to 72, index 3 is 11 points.
    m_fontSize->setCurrentIndex(3);
    FollowToolTip(m_fontName, m_commands.action(cmd::FontName));
    FollowToolTip(m_fontSize, m_commands.action(cmd::FontSize));
    for (auto [id, box] : {std::pair{cmd::FontName, m_fontName}, std::pair{cmd::FontSize, m_fontSize}}) {
        QAction* button = bn::ui::findButton(m_bar, id);
        QAction* control = m_bar->insertWidget(button, box);
        control->setProperty("bnControlId", id);
        // The plain button is removed only after the box sits before it, so the box keeps the
        // button's position in the bar.
        m_bar->removeAction(button);
        // activated fires on a user's choice but not on setCurrentIndex, so ShowFontOf setting the
        // boxes never triggers OnFontChange.
        connect(box, &QComboBox::activated, this, [this] { OnFontChange(); });
    }

    // The colour buttons take the places of buttons 180 and 181.
    for (unsigned id : {cmd::FillColor, cmd::TextColor}) {
        auto* button = new bn::ui::ColorButton(m_bar);
        button->setObjectName(id == cmd::FillColor ? QStringLiteral("fillColor") : QStringLiteral("textColor"));
        button->setGlyph(id == cmd::FillColor ? bn::ui::ColorButton::Glyph::Fill : bn::ui::ColorButton::Glyph::Text);
        button->setDefaultColor(0);
        FollowToolTip(button, m_commands.action(id));
        QAction* plain = bn::ui::findButton(m_bar, id);
        m_bar->insertWidget(plain, button);
        m_bar->removeAction(plain);
        connect(button, &bn::ui::ColorButton::colorPicked, this,
                [this, id](bn::ui::Colorref colour) { OnColorChangedFinally(colour, id); });
        (id == cmd::FillColor ? m_fillColor : m_textColor) = button;
    }
    bn::ui::keepOutOfTabChain(m_bar);
    UpdateControls();
}

bool CFormattingBar::ToolsEnabled(CTask* current) const
{
    // Shared by UpdateControls and onUpdate for the boxes and colour buttons: no topic, an ink
    // caption or a locked topic disables them.
    return current && !IsInk(current) && !IsTaskLocked(current);
}

void CFormattingBar::UpdateControls()
{
    CTask* current = m_target.GetCurrentTask();
    const bool enabled = ToolsEnabled(current);
    for (QWidget* control : std::initializer_list<QWidget*>{m_fontName, m_fontSize, m_fillColor, m_textColor})
        if (control) control->setEnabled(enabled);
    ShowFontOf(current);
}

void CFormattingBar::ShowFontOf(CTask* current)
{
    const TaskFont* font = current ? current->InternalGetFont() : nullptr;
    if (!font || !m_fontName || !m_fontSize) return;
    // The stored height is turned into points with the screen's vertical resolution, so the size
    // box can be matched by its text.
    const LONG points = TaskFontPoints(font->height, ModelHook<IScreenInfo>::Get().LogPixelsY());
    ShownFont shown{current->InternalGetID(), font->faceName, points};
    // Only a change is shown, so that the boxes stay as they are while the user works in them.
    if (m_shown == shown) return;
    // A face or size that is not in its box gives -1 and leaves that box empty.
    m_fontName->setCurrentIndex(m_fontName->findText(QString::fromStdU16String(font->faceName), Qt::MatchFixedString));
    m_fontSize->setCurrentIndex(m_fontSize->findText(QString::number(points), Qt::MatchFixedString));
    // Remembered only once the boxes are set; a topic without a font leaves m_shown and the boxes
    // as they were.
    m_shown = std::move(shown);
}

bool CFormattingBar::onUpdate(unsigned id, bn::ui::CommandState& state)
{
    CTask* current = m_target.GetCurrentTask();
    switch (id) {
    case cmd::FontName:
    case cmd::FontSize:
    case cmd::FillColor:
    case cmd::TextColor:
        state.enabled = ToolsEnabled(current);
        return true;
    case cmd::FontBold:
    case cmd::FontItalic:
    case cmd::FontUnderline: {
        // Ink captions and topics without a font disable the three style buttons. A locked topic
        // still shows its style as checked, but disabled.
        const TaskFont* font = current && !IsInk(current) ? current->InternalGetFont() : nullptr;
        if (!font) {
            state.enabled = false;
            return true;
        }
        state.checked = id == cmd::FontBold     ? font->weight == TaskFont::Bold
                        : id == cmd::FontItalic ? font->italic != 0
                                                : font->underline != 0;
        state.enabled = !IsTaskLocked(current);
        return true;
    }
    default:
        // Any other id is left to the next target on the command route.
        return false;
    }
}

bool CFormattingBar::onCommand(unsigned id)
{
    switch (id) {
    case cmd::FontBold:
        OnFontBold();
        return true;
    case cmd::FontItalic:
        OnFontItalic();
        return true;
    case cmd::FontUnderline:
        OnFontUnderline();
        return true;
    default:
        return false;
    }
}

void CFormattingBar::OnFontBold()
{
    ToggleFont(Toggle::Bold);
}

void CFormattingBar::OnFontItalic()
{
    ToggleFont(Toggle::Italic);
}

void CFormattingBar::OnFontUnderline()
{
    ToggleFont(Toggle::Underline);
}

void CFormattingBar::ToggleFont(Toggle what)
{
    CTask* current = m_target.GetCurrentTask();
    const TaskFont* currentFont = current ? current->InternalGetFont() : nullptr;
    if (!currentFont) return;
    // Every selected topic gets the current topic's whole font with the one attribute toggled.
    TaskFont font = *currentFont;
    switch (what) {
    case Toggle::Bold:
        // Any weight other than Bold becomes Bold; only Bold goes back to Normal.
        font.weight = font.weight == TaskFont::Bold ? TaskFont::Normal : TaskFont::Bold;
        break;
    case Toggle::Italic:
        font.italic = font.italic == 0 ? 1 : 0;
        break;
    case Toggle::Underline:
        font.underline = font.underline == 0 ? 1 : 0;
        break;
    }
    for (CTask* task : m_target.GetSelectedTasks()) {
        if (!task || IsTaskLocked(task) || IsInk(task)) continue;
        // The whole new font is compared, so a selected topic whose face or size differs still
        // takes the current topic's face and size.
        if (const TaskFont* own = task->InternalGetFont(); own && *own == font) continue;
        // The undo step is recorded before the font is set, so it holds the old font.
        task->SaveChanges(ChangeTopic);
        task->InternalSetFont(font);
    }
    m_target.RefreshTree();
    m_target.NotifyTaskUpdated();
}

void CFormattingBar::OnFontChange()
{
    const QString face = m_fontName->currentText();
    const QString sizeText = m_fontSize->currentText();
    // Worked cases: "12" gives 12, "12pt" stops at the letter and gives 12, an empty text gives 8,
    // and a text that starts with a letter gives 0.
    LONG size = 8;
    if (!sizeText.isEmpty()) {
        size = 0;
        for (QChar c : sizeText) {
            // Digits stop being read once the value passes 100000, which keeps the LONG far from
            // overflowing (at most 1000009).
            if (!c.isDigit() || size > 100000) break;
            size = size * 10 + c.digitValue();
        }
    }
    m_target.ApplyToolbarFont(face.toStdU16String(), size);
    m_target.NotifyTaskUpdated();
    // The boxes show the current topic's font again, also when the topics kept theirs.
    m_shown.reset();
}

void CFormattingBar::OnColorChangedFinally(COLORREF colour, unsigned id)
{
    if (id == cmd::FillColor || id == cmd::TextColor) {
        const bool fill = id == cmd::FillColor;
        // The pen colour of new ink captions follows the text colour, whatever the topics do.
        if (!fill && g_pParams) g_pParams->CaptionInkColor = colour;
        for (CTask* task : m_target.GetSelectedTasks()) {
            if (!task || IsTaskLocked(task)) continue;
            const COLORREF own = fill ? task->InternalGetBackColor() : task->InternalGetForeColor();
            // A topic already in that colour records no undo step.
            if (own == colour) continue;
            task->SaveChanges(ChangeTopic);
            fill ? task->InternalSetBackColor(colour) : task->InternalSetForeColor(colour);
            m_target.NotifyTaskUpdated();
        }
        m_target.InvalidateTree();
        UpdateColorButtons();
    }
    m_target.NotifyTaskUpdated();
}

void CFormattingBar::UpdateColorButtons()
{
    CTask* current = m_target.GetCurrentTask();
    // Without a current topic the buttons keep their last colours.
    if (!current || !m_fillColor) return;
    m_fillColor->setColor(current->InternalGetBackColor());
    m_textColor->setColor(current->InternalGetForeColor());
}
