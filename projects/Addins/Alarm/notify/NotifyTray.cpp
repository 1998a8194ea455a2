/*
 * Puts the notifier's icon and menu in the tray, then polls once a second for a tray coming or
 * going. Menu entries and icon clicks only call the Commands given at construction. Watch compares
 * each poll with the last one, kept in m_wasAvailable. Remove ends the polling and hides the icon
 * for good.
 */
#include "Addins/Alarm/notify/NotifyTray.h"

#include "Addins/Alarm/notify/NotifyPictures.h"
#include "Addins/Alarm/notify/NotifyTexts.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace
{
// How often the notifier looks whether a tray came or went.
constexpr int kWatchMs = 1000;
} // namespace

NotifyTray::NotifyTray(Commands commands, QObject* parent)
    : QObject(parent), m_commands(std::move(commands)), m_icon(new QSystemTrayIcon(this)), m_menu(new QMenu)
{
    m_menu->addAction(QStringLiteral("Replay"), [this] { m_commands.replay(); });
    m_menu->addAction(QStringLiteral("Add file..."), [this] { m_commands.add(); });
    m_menu->addAction(QStringLiteral("Show window"), [this] { m_commands.showWindow(); });
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Exit"), [this] { m_commands.exit(); });
    m_icon->setIcon(NotifyPictures::ProgramIcon());
    m_icon->setToolTip(NotifyTexts::Caption());
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trays that speak StatusNotifier send a single click where the others send a double one.
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) m_commands.showWindow();
    });
    // Taken before the first poll, so a tray present at start is not treated as new on the first
    // tick.
    m_wasAvailable = Available();
    m_icon->show();
    connect(&m_watch, &QTimer::timeout, this, &NotifyTray::Watch);
    m_watch.start(kWatchMs);
}

NotifyTray::~NotifyTray()
{
    // The menu was made without a parent, because this object is not a widget, so it is deleted
    // here; the icon is a child of this object and goes with it.
    delete m_menu;
}

bool NotifyTray::Available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool NotifyTray::IsShown() const
{
    return m_icon->isVisible();
}

void NotifyTray::Remove()
{
    m_removed = true;
    m_watch.stop();
    m_icon->hide();
}

void NotifyTray::Watch()
{
    const bool available = Available();
    if (available && !m_wasAvailable && !m_removed) {
        // A new tray: dock the icon there.
        m_icon->hide();
        m_icon->show();
    }
    // True only on the poll where availability drops from true to false, so trayGone fires once
    // per loss, and never after Remove; a missing trayGone is skipped.
    const bool gone = !available && m_wasAvailable && !m_removed;
    m_wasAvailable = available;
    if (gone && m_commands.trayGone) m_commands.trayGone();
}
