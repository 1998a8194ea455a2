/*
 * Keeps both flags as atomics, read and set with plain loads and stores; each starts on.
 */
#include "Addapters/mmcommon/MmModuleFlags.h"

#include <atomic>

namespace {

std::atomic<VARIANT_BOOL> g_syncTabletTopicNotes{VARIANT_TRUE};
std::atomic<bool> g_inkAvailable{true};

} // namespace

VARIANT_BOOL SyncTabletTopicNotes()
{
    return g_syncTabletTopicNotes;
}

void SetSyncTabletTopicNotes(VARIANT_BOOL on)
{
    g_syncTabletTopicNotes = on;
}

bool IsInkAvailable()
{
    return g_inkAvailable;
}

void SetInkAvailable(bool available)
{
    g_inkAvailable = available;
}
