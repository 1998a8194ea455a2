#include "Addins/mmaddin/MmAddInStrings.h"

#include "Addins/mmaddin/MmAddInBuild.h"
#include "platform/win/ModuleHandle.h"

std::u16string LoadAddInString(UINT id)
{
    switch (id) {
    case IDS_PROJNAME:
        return kAddInBuild.moduleName;
    case IDS_ERROR_CAPTION:
        return u"Error";
    case IDS_BRENNIC_PRO:
        return u"Brennic Pro";
    default:
        return {};
    }
}

std::filesystem::path AddInFolder()
{
    // An address inside this module names the module, wherever it was loaded from.
    return bn::win::modulePath(bn::win::moduleHandleOf(reinterpret_cast<const void*>(&AddInFolder))).parent_path();
}

std::filesystem::path AddInResourceFolder()
{
    return AddInFolder() / (std::u16string(kAddInBuild.moduleName) + u".res");
}
