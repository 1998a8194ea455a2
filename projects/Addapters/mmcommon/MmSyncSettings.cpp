/*
 * Reads the sync switches from the settings key: two are on unless set to "FALSE".
 * "SyncOnlyOneMap" is read two ways, off unless "TRUE" for a new adapter and on unless "FALSE" for
 * a refresh.
 */
#include "Addapters/mmcommon/MmSyncSettings.h"

#include "common/RegistrySwitch.h"

namespace {

VARIANT_BOOL onUnlessFalse(const char16_t* name)
{
    const auto text = ReadRegistrySwitch(kBrennicSettingsKey, name);
    // Only a value that equals "FALSE" turns the switch off, so a missing key or any other text
    // leaves it on.
    return text && *text == u"FALSE" ? VARIANT_FALSE : VARIANT_TRUE;
}

} // namespace

MmSyncSettings ReadMmSyncSettings()
{
    MmSyncSettings settings;
    settings.syncAllEvents = onUnlessFalse(u"SyncAllEvents");
    settings.syncTabletTopicNotes = onUnlessFalse(u"SyncTabletTopicNotes");
    settings.syncOnlyOneMap =
        IsRegistrySwitchTrue(ReadRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap")) ? VARIANT_TRUE : VARIANT_FALSE;
    return settings;
}

VARIANT_BOOL ReadRefreshSyncOnlyOneMap()
{
    return onUnlessFalse(u"SyncOnlyOneMap");
}
