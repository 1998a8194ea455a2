// The Brennic program: the desktop application and the automation local server of BNApplication.
#include "Brennic/app/CBrennic_CApp.h"

CBrennic_CApp theApp;

int main(int argc, char** argv)
{
    return theApp.Run(argc, argv);
}
