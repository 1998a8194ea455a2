// bnword: the word-processor stand-in, a local automation server of the class Word.Application.
#include "platform/com/ClassFactory.h"
#include "standins/common/LocalServerMain.h"
#include "standins/word/CWordApplication.h"
#include "standins/word/WordRegistration.h"

int main(int argc, char** argv)
{
    const bn::standins::LocalServerInfo info{
        "bnword",
        &CLSID_WordApplication,
        [](void** factory) { return bn::com::getClassObject<CWordApplication>(IID_IClassFactory, factory); },
        {g_szWordApplicationScript, bn::typelib::Word::registrationScript()},
        true,
    };
    return bn::standins::runLocalServer(argc, argv, info);
}
