// The window side of LanguageTranslator: menus and the texts of windows and their controls.
#include "Brennic/core/LanguageTranslator.h"

#include "platform/win/Handles.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {

QString translated(const LanguageTranslator& translator, const QString& text)
{
    return QString::fromStdU16String(translator.TranslateString(text.toStdU16String()));
}

void translateActions(const LanguageTranslator& translator, const QList<QAction*>& actions)
{
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        if (const QString text = action->text(); !text.isEmpty()) {
            // Only the text changes: the action (its command id) and its submenu stay.
            if (const QString translation = translated(translator, text); !translation.isEmpty())
                action->setText(translation);
        }
        if (QMenu* submenu = action->menu())
            translateActions(translator, submenu->actions());
    }
}

// What the original platform calls a window's text: a control's caption, a window's title.
// Editable fields are left out: their text is the user's data, not a caption.
QString windowText(const QWidget* window)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(window))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(window))
        return label->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(window))
        return group->title();
    return window->windowTitle();
}

void setWindowText(QWidget* window, const QString& text)
{
    if (auto* button = qobject_cast<QAbstractButton*>(window))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(window))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(window))
        group->setTitle(text);
    else
        window->setWindowTitle(text);
}

// The controls that belong to the window itself: its direct child widgets, except windows of their
// own (owned dialogs, pop-up menus). A group box counts as a frame drawn among the window's
// controls, as the original platform has it, so the controls inside it are the window's too.
void collectControls(QWidget* window, QList<QWidget*>& controls)
{
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        controls.append(child);
        if (qobject_cast<QGroupBox*>(child))
            collectControls(child, controls);
    }
}

} // namespace

void LanguageTranslator::TranslateMenu(QMenu* menu) const
{
    if (menu)
        translateActions(*this, menu->actions());
}

void LanguageTranslator::TranslateMenu(QMenuBar* menuBar) const
{
    if (menuBar)
        translateActions(*this, menuBar->actions());
}

BOOL LanguageTranslator::TranslateWindow(QWidget* window) const
{
    if (!window)
        return FALSE;
    const QString translation = translated(*this, windowText(window));
    if (translation.isEmpty())
        return FALSE;
    setWindowText(window, translation);
    return TRUE;
}

BOOL LanguageTranslator::TranslateChildControls(QWidget* window) const
{
    if (!window)
        return TRUE;
    TranslateWindow(window);
    QList<QWidget*> controls;
    collectControls(window, controls);
    for (QWidget* control : controls)
        TranslateWindow(control);
    return TRUE;
}

BOOL LanguageTranslator::TranslateChildControls(LONG hWnd) const
{
    // A handle is looked up in the window table, never taken for a pointer.
    return TranslateChildControls(bn::win::windowHandles().get<QWidget>(static_cast<uint32_t>(hWnd)));
}
