// bnexcel: the spreadsheet stand-in, a local automation server of the class Excel.Application.
#include "platform/com/ClassFactory.h"
#include "standins/common/LocalServerMain.h"
#include "standins/excel/CExcelApplication.h"
#include "standins/excel/ExcelRegistration.h"

int main(int argc, char** argv)
{
    const bn::standins::LocalServerInfo info{
        "bnexcel",
        &CLSID_ExcelApplication,
        [](void** factory) { return bn::com::getClassObject<CExcelApplication>(IID_IClassFactory, factory); },
        {g_szExcelApplicationScript, bn::typelib::Excel::registrationScript()},
        false,
    };
    return bn::standins::runLocalServer(argc, argv, info);
}
