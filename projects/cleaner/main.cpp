// BNCleaner: deletes the main program's per-user settings file, so that the program starts with its
// built-in defaults. It reads no arguments and no input and writes its messages to standard output:
// status 0 when it ran to the end, whether or not there was a file to delete; 1 when there is no
// application-data folder to look in. Nothing else is removed.
#include "common/ParamsFile.h"
#include "platform/win/Folders.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

int main()
{
    std::fputs("Clean Brennic Pro registry and parameter's files\n", stdout);

    // The application-data folder is made when it is missing, as the desktop does for a new user;
    // one that cannot be made (a file in its place, no permission) is a fatal failure.
    const fs::path appData = bn::win::appDataFolder();
    if (!bn::win::makeUserFolder(appData)) {
        std::fputs("Can not get application folder\n", stdout);
        return 1;
    }

    // The folder of the settings is made too; an existing one is no error, and one that cannot be
    // made shows as the file not being deleted.
    bn::win::makeUserFolder(ParamsFolder(appData));
    // unlink, not remove: a folder in the file's place is not deleted either.
    if (::unlink(ParamsFilePath(appData).c_str()) != 0) std::fputs("Didn't delete the parameters file\n", stdout);
    return 0;
}
