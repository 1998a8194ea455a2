// BNNotify: the tray notifier that pops up reminders of the topics marked for alarms. No argument
// is read.
#include "Addins/Alarm/notify/NotifierStart.h"
#include "platform/com/Activation.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (!NotifierStart::PrepareDisplay()) return 1;
    CoInitialize(nullptr);
    QApplication app(argc, argv);
    const int status = NotifierStart::Run();
    CoUninitialize();
    return status;
}
