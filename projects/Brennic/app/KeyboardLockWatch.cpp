#include "Brennic/app/KeyboardLockWatch.h"

#include <QCoreApplication>
#include <QEvent>

namespace
{

// How long a state read stands when nothing in the program hinted at a change.
constexpr qint64 kRereadMs = 1000;

} // namespace

KeyboardLockWatch::KeyboardLockWatch(QObject* parent, Reader reader) : QObject(parent), m_reader(reader)
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

KeyboardLockWatch::~KeyboardLockWatch()
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

std::optional<KeyboardLocks> KeyboardLockWatch::Poll()
{
    if (!m_started || !(m_due || !m_sinceRead.isValid() || m_sinceRead.elapsed() >= kRereadMs)) return std::nullopt;
    m_due = false;
    m_sinceRead.start();
    return m_reader().value_or(KeyboardLocks{});
}

bool KeyboardLockWatch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ApplicationStateChange:
    case QEvent::WindowActivate:
        m_due = true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
