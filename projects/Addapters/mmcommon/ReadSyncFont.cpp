#include "Addapters/mmcommon/ReadSyncFont.h"

#include "common/RegistrySwitch.h"

bool ReadSyncFont()
{
    const auto text = ReadRegistrySwitch(kBrennicKey, u"SyncFont");
    return !text || *text == u"TRUE";
}
