// The notifier's hot key: Ctrl+Shift and a letter, taken for the whole desktop on X11 (grabbed
// on the root window, also with Caps Lock and Num Lock on), running a command when pressed. Other
// desktops offer no such grab to a program.
#pragma once
#include "platform/com/Types.h"

#include <QAbstractNativeEventFilter>

#include <functional>

class HotKey : public QAbstractNativeEventFilter
{
  public:
    explicit HotKey(std::function<void()> pressed);
    ~HotKey() override;
    HotKey(const HotKey&) = delete;
    HotKey& operator=(const HotKey&) = delete;

    // Whether this desktop lets the notifier take a hot key.
    static bool Available();
    // Takes Ctrl+Shift with letter `index` (1 = A ... 26 = Z) in place of the one held; 0 (or
    // anything above 26) holds none. False when another program holds that combination.
    bool Set(DWORD index);
    DWORD Held() const { return m_index; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    void Release();

    std::function<void()> m_pressed;
    DWORD m_index = 0;
    unsigned m_keycode = 0;
};
