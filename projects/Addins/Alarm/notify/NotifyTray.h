// The notifier's icon in the tray, with its menu. A tray that appears later (a panel started after
// the notifier, or restarted) gets the icon again; when the tray goes away, the notifier is told,
// as its hidden window could no longer be reached.
#pragma once
#include <QObject>
#include <QTimer>

#include <functional>

class QMenu;
class QSystemTrayIcon;

class NotifyTray : public QObject
{
  public:
    struct Commands {
        std::function<void()> replay, add, showWindow, exit, trayGone;
    };
    NotifyTray(Commands commands, QObject* parent);
    ~NotifyTray() override;

    // Whether a tray is there to hold the icon now.
    static bool Available();
    bool IsShown() const;
    void Remove();
    QMenu* Menu() const { return m_menu; }

  private:
    void Watch();

    Commands m_commands;
    QSystemTrayIcon* m_icon;
    QMenu* m_menu;
    QTimer m_watch;
    bool m_wasAvailable = false;
    bool m_removed = false;
};
