#include "Brennic/app/DisplayFlush.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

void FlushDisplayRequests()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Qt's requests share the connection of this display, so its flush sends them too.
    if (Display* display = x11 ? x11->display() : nullptr) XFlush(display);
}
