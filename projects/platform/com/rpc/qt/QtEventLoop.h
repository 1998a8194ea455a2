// The Qt adapter of the channel hook: a socket notifier per open channel, serviceChannel when it
// fires, and the end of the local server's event loop once it has nothing left to serve.
//
//   QApplication app(argc, argv);
//   bn::com::rpc::QtEventLoop loop;          // before CoRegisterClassObject or CoCreateInstance
//
// Header-only, so the module lock count it reads is the program's own (Module.h).
#pragma once
#include "platform/com/Module.h"
#include "platform/com/rpc/EventLoop.h"
#include "platform/com/rpc/LocalServer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <functional>
#include <map>
#include <memory>

namespace bn::com::rpc {

class QtEventLoop final : public EventLoop {
public:
    QtEventLoop() { setEventLoop(this); }
    // A program with a rule of its own for when it is done: `mayExit` runs from the loop in place of
    // the check below, each time a client released something or went away.
    explicit QtEventLoop(std::function<void()> mayExit) : mayExit_(std::move(mayExit)) { setEventLoop(this); }
    ~QtEventLoop()
    {
        setEventLoop(nullptr);
        for (auto& [fd, notifier] : notifiers_) delete notifier;
    }
    QtEventLoop(const QtEventLoop&) = delete;
    QtEventLoop& operator=(const QtEventLoop&) = delete;

    void watchChannel(int fd) override
    {
        unwatchChannel(fd);
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, [fd] { serviceChannel(fd); });
        notifiers_[fd] = notifier;
    }

    void unwatchChannel(int fd) override
    {
        auto it = notifiers_.find(fd);
        if (it == notifiers_.end()) return;
        // Called from the notifier's own signal when a channel closes: delete it later.
        it->second->setEnabled(false);
        it->second->deleteLater();
        notifiers_.erase(it);
    }

    bool serviceSoon(int fd) override
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (app) QMetaObject::invokeMethod(app, [fd] { serviceChannel(fd); }, Qt::QueuedConnection);
        return app != nullptr;
    }

    void serverMayExit() override
    {
        // Checked again from the loop: the release that got here may be followed at once by
        // new references (a window opening, an object handed out). One check waits at a time: a
        // client letting go of thousands of objects in a row asks once.
        if (*exitCheckQueued_) return;
        if (QCoreApplication* app = QCoreApplication::instance()) {
            *exitCheckQueued_ = true;
            QMetaObject::invokeMethod(
                app, [queued = exitCheckQueued_, rule = mayExit_] {
                    *queued = false;
                    if (rule)
                        rule();
                    else if (!userControl() && Module::lockCount() == 0)
                        QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
    }

private:
    std::map<int, QSocketNotifier*> notifiers_;
    std::function<void()> mayExit_;
    // Shared with the check in the queue, which may run after this loop is gone.
    std::shared_ptr<bool> exitCheckQueued_ = std::make_shared<bool>(false);
};

} // namespace bn::com::rpc
