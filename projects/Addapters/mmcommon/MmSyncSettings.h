// The synchronisation switches the program's topic commands write under HKLM and the MindManager
// adapters only read. Each switch has its own rule for a value that is missing or not "TRUE"/"FALSE".
#pragma once
#include "platform/com/Types.h"

struct MmSyncSettings {
    VARIANT_BOOL syncAllEvents = VARIANT_TRUE;
    VARIANT_BOOL syncTabletTopicNotes = VARIANT_TRUE;
    VARIANT_BOOL syncOnlyOneMap = VARIANT_FALSE;
};

// The switches as a new adapter takes them: "SyncAllEvents" and "SyncTabletTopicNotes" are on unless
// they read "FALSE", "SyncOnlyOneMap" is on only for "TRUE". A missing key or value reads as empty.
MmSyncSettings ReadMmSyncSettings();

// "SyncOnlyOneMap" as a refresh takes it: on unless it reads "FALSE", so a missing value counts as on.
VARIANT_BOOL ReadRefreshSyncOnlyOneMap();
