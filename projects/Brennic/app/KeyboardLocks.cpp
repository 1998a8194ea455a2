#include "Brennic/app/KeyboardLocks.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

std::optional<KeyboardLocks> ReadKeyboardLocks()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return std::nullopt;
    unsigned state = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success) return std::nullopt;
    return KeyboardLocks{(state & 1u) != 0, (state & 2u) != 0, (state & 4u) != 0};
}
