#include "platform/ui/CommandRegistry.h"

#include "platform/ui/MenuMnemonics.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

namespace bn::ui {

namespace {
constexpr const char* kIdProperty = "bnCommandId";
constexpr const char* kRegistryProperty = "bnCommandRegistry";
} // namespace

CommandRegistry::CommandRegistry(const CommandRouter& router, QObject* parent) : QObject(parent), m_router(router) {}

QAction* CommandRegistry::add(const CommandInfo& info)
{
    Command& command = m_commands[info.id];
    command.info = info;
    if (!command.action) {
        command.action = new QAction(this);
        command.action->setProperty(kIdProperty, info.id);
        command.action->setProperty(kRegistryProperty, QVariant::fromValue(static_cast<QObject*>(this)));
        command.action->setEnabled(false); // until its first update says otherwise
        const unsigned id = info.id;
        const CommandRouter* router = &m_router;
        connect(command.action, &QAction::triggered, this, [this, router, id] {
            // Queued: the menu or tool bar that sent it may not survive the command (the exit).
            QMetaObject::invokeMethod(this, [router, id] { router->execute(id); }, Qt::QueuedConnection);
        });
    }
    QList<QKeySequence> keys = QKeySequence::listFromString(info.shortcut);
    keys.removeAll(QKeySequence()); // "" gives one empty sequence
    command.action->setShortcuts(keys);
    applyTexts(command, [](const QString& key) { return key; });
    return command.action;
}

QAction* CommandRegistry::action(unsigned id) const
{
    auto it = m_commands.find(id);
    return it == m_commands.end() ? nullptr : it->second.action;
}

const CommandInfo* CommandRegistry::info(unsigned id) const
{
    auto it = m_commands.find(id);
    return it == m_commands.end() ? nullptr : &it->second.info;
}

void CommandRegistry::setIcon(unsigned id, const QIcon& icon)
{
    if (QAction* a = action(id)) a->setIcon(icon);
}

void CommandRegistry::applyTexts(Command& command, const Translate& translate) const
{
    const CommandInfo& info = command.info;
    const auto text = [&](const QString& key) { return key.isEmpty() ? QString() : translate(key); };
    QString menu = text(info.menuKey);
    QString tip = text(info.tipKey);
    // A tool tip shows what the user reads: a menu's text without its mnemonic marks.
    if (tip.isEmpty()) tip = withoutMnemonic(menu);
    command.action->setText(menu);
    // A tool button shows the icon text as it stands: an "&" in it would make the button's own
    // Alt+letter, which takes the key from the menu bar (Alt+V of "Print pre&view" from View).
    command.action->setIconText(QString(tip).replace(u'&', QStringLiteral("&&")));
    command.action->setToolTip(tip);
    command.action->setStatusTip(text(info.statusKey));
}

void CommandRegistry::translate(const Translate& translate, const std::function<bool(unsigned)>& which)
{
    for (auto& [id, command] : m_commands) {
        if (!command.info.translated || (which && !which(id))) continue;
        applyTexts(command, [&](const QString& key) {
            // Only a non-empty translation replaces a text.
            const QString translation = translate(key);
            return translation.isEmpty() ? key : translation;
        });
    }
}

unsigned CommandRegistry::idOf(const QAction* action)
{
    return action ? action->property(kIdProperty).toUInt() : 0;
}

void CommandRegistry::update(const QList<QAction*>& actions) const
{
    for (QAction* action : actions) {
        if (!action || action->isSeparator() || action->menu()) continue;
        if (action->property(kRegistryProperty).value<QObject*>() != this) continue;
        const CommandState state = m_router.update(idOf(action));
        action->setEnabled(state.enabled);
        // Only commands whose handler checks them show a check mark; clicking one must not toggle it
        // by itself, so the mark is set here each time.
        if (state.checked) action->setCheckable(true);
        if (action->isCheckable()) action->setChecked(state.checked);
        if (state.text) action->setText(*state.text);
        if (state.tip) {
            action->setToolTip(*state.tip);
            action->setStatusTip(*state.tip);
        }
    }
}

void CommandRegistry::updateAll() const
{
    QList<QAction*> actions;
    for (const auto& [id, command] : m_commands)
        actions.append(command.action);
    update(actions);
}

void CommandRegistry::bindKeys(QWidget* window)
{
    m_keyWindow = window;
    m_keyActions.clear();
    for (const auto& [id, command] : m_commands) {
        if (command.action->shortcuts().isEmpty()) continue;
        window->addAction(command.action);
        m_keyActions.append(command.action);
    }
    // A key is matched against the actions' enabled state only after the focus widget has been
    // asked whether it wants the key itself: that question brings the states up to date.
    QCoreApplication::instance()->installEventFilter(this);
}

bool CommandRegistry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || !m_keyWindow || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != m_keyWindow->window())
        return QObject::eventFilter(watched, event);
    // Only the commands on this key are brought up to date: some update handlers ask the clipboard,
    // which must not happen at every key typed into the notes.
    const int key = static_cast<QKeyEvent*>(event)->key();
    QList<QAction*> onKey;
    for (QAction* action : m_keyActions)
        for (const QKeySequence& sequence : action->shortcuts())
            if (!sequence.isEmpty() && sequence[0].key() == key) {
                onKey.append(action);
                break;
            }
    if (!onKey.isEmpty()) update(onKey);
    return QObject::eventFilter(watched, event);
}

void CommandRegistry::updateBeforeShowing(QMenu* menu) const
{
    if (!menu) return;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { update(menu->actions()); });
}

} // namespace bn::ui
