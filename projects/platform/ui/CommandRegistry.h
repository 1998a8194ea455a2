// Every command of a window registered once: its id, the keys of its menu text, status-bar text
// and tool tip, its picture and its shortcut, and the one QAction that menus and tool bars show
// for it. Triggering the action sends the id along the command route once the event that
// triggered it is handled (as a window system posts a menu's command), so that a command may close
// the window that holds the menu or button; update handlers set the action's enabled and checked
// state and, when they say so, its text.
//
// Texts are kept as keys: an action shows its keys until translate() replaces them through the
// translation function (a key that is no key stays as it is, so translating twice is harmless).
#pragma once
#include "platform/ui/CommandRouter.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

class QAction;
class QMenu;

namespace bn::ui {

struct CommandInfo {
    unsigned id = 0;
    QString menuKey = {};   // the menu text (and the button text)
    QString statusKey = {}; // the status-bar text
    QString tipKey = {};    // the tool tip
    QString shortcut = {};  // portable text ("Ctrl+C", "F6", "Ctrl+C; Ctrl+Ins": the first shows in menus)
    bool translated = true; // false: the texts are shown as they stand (add-in commands)
};

class CommandRegistry : public QObject
{
    Q_OBJECT

  public:
    using Translate = std::function<QString(const QString& key)>;

    // Actions run their commands through `router`, which must outlive the registry's actions.
    explicit CommandRegistry(const CommandRouter& router, QObject* parent = nullptr);

    // Registers the command (again: replaces its texts) and answers its one action.
    QAction* add(const CommandInfo& info);
    // The action of `id`, or null when it is not registered.
    QAction* action(unsigned id) const;
    const CommandInfo* info(unsigned id) const;
    bool contains(unsigned id) const { return m_commands.count(id) != 0; }
    void setIcon(unsigned id, const QIcon& icon);
    // The texts of the commands for which `which` answers true, through `translate`; commands
    // registered with translated = false keep their texts.
    void translate(const Translate& translate, const std::function<bool(unsigned id)>& which = {});

    // Runs the update handlers of these actions (actions of other registries and separators are
    // left alone).
    void update(const QList<QAction*>& actions) const;
    void updateAll() const;
    // Runs the menu's update handlers each time before it shows (also of its later submenus).
    void updateBeforeShowing(QMenu* menu) const;
    // Makes the keys of the commands work anywhere in `window`, also for commands that no menu or
    // tool bar shows. A key finds its command as the update handlers set it at that moment.
    void bindKeys(QWidget* window);

    // The command id an action stands for, 0 for none.
    static unsigned idOf(const QAction* action);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Command {
        CommandInfo info;
        QAction* action = nullptr;
    };
    void applyTexts(Command& command, const Translate& translate) const;

    const CommandRouter& m_router;
    std::map<unsigned, Command> m_commands;
    QPointer<QWidget> m_keyWindow;
    QList<QAction*> m_keyActions;
};

} // namespace bn::ui
