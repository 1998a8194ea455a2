/*
 * Prepares the display platform and runs the notifier: one instance held by a named lock, the
 * socket server whose signals reach the main window, and the Qt loop that the automation calls
 * share.
 */
#include "Addins/Alarm/notify/NotifierStart.h"

#include "Addins/Alarm/common/NotifierLink.h"
#include "Addins/Alarm/notify/CNotifyFrame.h"
#include "Addins/Alarm/notify/NotifierServer.h"
#include "Addins/Alarm/notify/NotifyTexts.h"
#include "platform/com/rpc/LocalServer.h"
#include "platform/com/rpc/qt/QtEventLoop.h"
#include "platform/ui/Prompts.h"
#include "platform/win/NamedMutex.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace NotifierStart
{

bool PrepareDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An explicit QT_QPA_PLATFORM wins. A set DISPLAY picks xcb even when WAYLAND_DISPLAY is set
    // too, and Wayland alone keeps Qt's default.
    if (platform && *platform) return true;
    if (display && *display) {
        // Under Wayland a program cannot place its own windows; through X it can.
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    }
    if (wayland && *wayland) return true;
    std::fprintf(stderr, "BNNotify: there is no display to show the notifier on (DISPLAY or WAYLAND_DISPLAY is not set)\n");
    return false;
}

int Run(MainProgramStarter startMainProgram)
{
    // The lock is held until Run returns, after the loop ends, so a second start meets it for the
    // whole session.
    bn::win::NamedMutex instance(NotifierLink::InstanceLockName);
    if (!instance.tryLock()) {
        bn::ui::messageBoxes().show(nullptr, QStringLiteral("Application is already started"), NotifyTexts::Caption(),
                                    bn::ui::MessageIcon::Information, bn::ui::MessageButtons::Ok);
        return 0;
    }
    // The notifier has no window that must stay open, so closing its last pop-up or dialog must
    // not end the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    // Before any automation call: the calls' channels need the loop.
    bn::com::rpc::QtEventLoop loop;
    bn::com::rpc::setUserControl(true);

    NotifierServer server;
    // A failed listen is only reported; the notifier still runs, just without messages from the
    // add-in.
    if (!server.Listen())
        std::fprintf(stderr, "BNNotify: the add-in cannot reach the notifier: %s\n", qPrintable(server.Error()));
    CNotifyFrame frame(std::move(startMainProgram));
    QObject::connect(&server, &NotifierServer::reload, &frame, &CNotifyFrame::OnReload);
    QObject::connect(&server, &NotifierServer::replay, &frame, &CNotifyFrame::OnReplay);
    return QApplication::exec();
}

} // namespace NotifierStart
