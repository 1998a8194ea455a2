// The Brennic program: the desktop application and the automation local server of BNApplication.
#include "Brennic/app/CBrennic_CApp.h"
#include "Brennic/core/StartupTrace.h"

CBrennic_CApp theApp;

int main(int argc, char** argv)
{
    TraceStart("main");
    return theApp.Run(argc, argv);
}
