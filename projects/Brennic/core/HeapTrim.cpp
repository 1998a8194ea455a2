#include "Brennic/core/HeapTrim.h"

#include <QCoreApplication>
#include <QTimer>

#include <malloc.h>

namespace
{

constexpr int kDelayMs = 500;

} // namespace

void TrimHeapSoon()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        malloc_trim(0);
        return;
    }
    // One timer for all requests: each new one moves it on.
    static QTimer* timer = nullptr;
    if (!timer) {
        timer = new QTimer(app); // goes with the application
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [] { malloc_trim(0); });
        QObject::connect(timer, &QObject::destroyed, [] { timer = nullptr; });
    }
    timer->start(kDelayMs);
}
