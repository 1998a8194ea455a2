#include "Brennic/app/StartupReport.h"

#include <QCoreApplication>
#include <QMetaObject>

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

} // namespace

void ReportFirstPaint()
{
    static bool reported = false;
    const char* file = std::getenv("BN_REPORT_FIRST_PAINT");
    if (reported || !file || !*file) return;
    reported = true;
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::ofstream(file) << now << ' ' << PeakMemoryKb() << '\n';
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}
