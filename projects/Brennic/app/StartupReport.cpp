#include "Brennic/app/StartupReport.h"

#include "Brennic/core/StartupTrace.h"
#include "platform/win/ProcessFigures.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace
{

// Paints while the start runs (a progress window opening a large map lets the window paint) come
// before the map is shown, and an exit asked for then would be lost, as no event loop runs yet.
bool g_armed = false;

const char* ReportFile()
{
    const char* file = std::getenv("BN_REPORT_FIRST_PAINT");
    return file && *file ? file : nullptr;
}

} // namespace

void ArmFirstPaintReport(QWidget* view)
{
    if (g_armed || !ReportFile()) return;
    g_armed = true;
    // What opening the map repaints anyway; a window not painted yet paints whole.
    if (view) view->update();
}

void ReportFirstPaint()
{
    static bool reported = false;
    const char* file = ReportFile();
    if (reported || !g_armed || !file) return;
    reported = true;
    // Queued behind the paint: the report comes once the whole window is painted and on screen.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [file] {
            const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            TraceStart("first paint done");
            std::ofstream(file) << now << ' ' << bn::win::peakMemoryKb() << ' ' << bn::win::processorMicroseconds()
                                << '\n';
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}
