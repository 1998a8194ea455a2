// When the keyboard's lock keys are worth reading again: each read asks the X server and waits for
// its answer. Nothing is read before `Start` (the main window's first paint). After it, a read is
// due once a key went down or up in the program, the active window changed, or a second passed
// since the last read, so another program's change still shows.
#pragma once
#include "Brennic/app/KeyboardLocks.h"

#include <QElapsedTimer>
#include <QObject>

#include <optional>

class KeyboardLockWatch final : public QObject
{
  public:
    using Reader = std::optional<KeyboardLocks> (*)();
    // Watches the application's events; `reader` asks the windowing system.
    explicit KeyboardLockWatch(QObject* parent, Reader reader = &ReadKeyboardLocks);
    ~KeyboardLockWatch() override;

    void Start() { m_started = true; }
    bool Started() const { return m_started; }
    // The state when a read was due, and read; nullopt when none was due (the state shown stands).
    // A read that failed gives no lock on.
    std::optional<KeyboardLocks> Poll();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Reader m_reader;
    bool m_started = false;
    bool m_due = true;
    QElapsedTimer m_sinceRead;
};
