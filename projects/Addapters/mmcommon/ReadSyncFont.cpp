/*
 * Reads the SyncFont switch; while a SyncFontHeld lives on this thread, the value the outermost
 * one read is reused.
 */
#include "Addapters/mmcommon/ReadSyncFont.h"

#include "common/RegistrySwitch.h"

namespace
{

thread_local int t_holders = 0;
thread_local bool t_held = true;

bool readNow()
{
    const auto text = ReadRegistrySwitch(kBrennicKey, u"SyncFont");
    return !text || *text == u"TRUE";
}

} // namespace

bool ReadSyncFont()
{
    return t_holders > 0 ? t_held : readNow();
}

SyncFontHeld::SyncFontHeld()
{
    // Nested holders reuse the first read.
    if (t_holders == 0) t_held = readNow();
    ++t_holders;
}

SyncFontHeld::~SyncFontHeld()
{
    --t_holders;
}
