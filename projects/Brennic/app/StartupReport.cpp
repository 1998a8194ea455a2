#include "Brennic/app/StartupReport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{

long PeakMemoryKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Paints while the start runs (a progress window opening a large map lets the window paint) come
// before the map is shown, and an exit asked for then would be lost, as no event loop runs yet.
bool g_armed = false;

const char* ReportFile()
{
    const char* file = std::getenv("BN_REPORT_FIRST_PAINT");
    return file && *file ? file : nullptr;
}

} // namespace

void ArmFirstPaintReport()
{
    if (g_armed || !ReportFile()) return;
    g_armed = true;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) window->update();
}

void ReportFirstPaint()
{
    static bool reported = false;
    const char* file = ReportFile();
    if (reported || !g_armed || !file) return;
    reported = true;
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::ofstream(file) << now << ' ' << PeakMemoryKb() << '\n';
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}
