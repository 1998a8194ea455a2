/*
 * Grabs Ctrl+Shift and one letter on the X11 root window through the application's xcb connection,
 * and calls the given command when that key is pressed. Set grabs the letter's keycode under every
 * Caps Lock and Num Lock combination and records it. Release ungrabs those four and clears the
 * record. The native event filter, installed only when X11 is available, matches key presses
 * against the recorded keycode.
 */
#include "Addins/Alarm/notify/HotKey.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace
{

// Caps Lock and Num Lock must not keep the key from working.
constexpr uint16_t kLocks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr uint16_t kModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;

QNativeInterface::QX11Application* X11()
{
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

xcb_window_t RootOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

} // namespace

HotKey::HotKey(std::function<void()> pressed) : m_pressed(std::move(pressed))
{
    if (Available()) QCoreApplication::instance()->installNativeEventFilter(this);
}

HotKey::~HotKey()
{
    Release();
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool HotKey::Available()
{
    QNativeInterface::QX11Application* x11 = X11();
    return x11 && x11->connection() && x11->display();
}

void HotKey::Release()
{
    QNativeInterface::QX11Application* x11 = X11();
    if (!m_keycode || !x11) return;
    xcb_connection_t* connection = x11->connection();
    for (uint16_t locks : kLocks)
        xcb_ungrab_key(connection, xcb_keycode_t(m_keycode), RootOf(connection), kModifiers | locks);
    xcb_flush(connection);
    m_keycode = 0;
    m_index = 0;
}

bool HotKey::Set(DWORD index)
{
    // Values above 26 mean none. Asking for the key already held grabs nothing again and succeeds.
    if (index > 26) index = 0;
    if (index == m_index) return true;
    // The old key is released before the new one is tried, so a failure below leaves no key held
    // and Held() at 0.
    Release();
    QNativeInterface::QX11Application* x11 = X11();
    if (index == 0 || !x11) return index == 0;
    xcb_connection_t* connection = x11->connection();
    // Letters are consecutive keysyms, so index 1 gives XK_a and 26 gives XK_z. A layout with no
    // key for the letter gives keycode 0.
    const unsigned keycode = XKeysymToKeycode(x11->display(), KeySym(XK_a + (index - 1)));
    if (!keycode) return false;
    const xcb_window_t root = RootOf(connection);
    int grabbed = 0;
    for (uint16_t locks : kLocks) {
        // Each grab is checked on its own, waiting for the server's reply, so a refusal is seen at
        // once.
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_grab_key_checked(connection, 1, root, kModifiers | locks, xcb_keycode_t(keycode),
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        if (error) {
            std::free(error);
            // Another program holds it: let go of the part already taken.
            for (int i = 0; i < grabbed; ++i)
                xcb_ungrab_key(connection, xcb_keycode_t(keycode), root, kModifiers | kLocks[i]);
            xcb_flush(connection);
            return false;
        }
        ++grabbed;
    }
    m_keycode = keycode;
    m_index = index;
    return true;
}

bool HotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_keycode || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit of response_type marks an event sent by another client; it is masked off so
    // that such presses count too.
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // Ctrl and Shift must both be down; other modifier bits, such as the locks, are not compared.
    if (press->detail != m_keycode || (press->state & kModifiers) != kModifiers) return false;
    if (m_pressed) m_pressed();
    return true;
}
