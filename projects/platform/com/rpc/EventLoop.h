// The hook through which a program's event loop serves channels. libbncom has no event loop of its
// own: the program installs one (platform/com/rpc/qt/QtEventLoop.h for Qt programs), which watches
// every open channel and calls serviceChannel when one is readable.
#pragma once
#include "platform/com/Types.h"

namespace bn::com::rpc {

class EventLoop {
public:
    virtual void watchChannel(int fd) = 0;
    virtual void unwatchChannel(int fd) = 0;
    // Frames arrived with a reply the program waited for and were read with it (the socket will
    // not signal them again), or frames wait to be sent: the loop calls serviceChannel(fd) once it
    // runs. False when it cannot (it has no loop to run it yet).
    virtual bool serviceSoon(int fd) = 0;
    // A local server may be done: its client released something or went away. The loop ends
    // when the program holds no object (its own module lock count) and userControl() is off.
    virtual void serverMayExit() = 0;

protected:
    ~EventLoop() = default;
};

// Installs the hook (nullptr removes it); channels already open are handed to it.
BN_COM_API void setEventLoop(EventLoop* loop);
// Handles what arrived on the channel `fd` without blocking; an fd that is no channel is ignored.
BN_COM_API void serviceChannel(int fd);

} // namespace bn::com::rpc
