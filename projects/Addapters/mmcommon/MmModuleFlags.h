// The two flags an adapter deliverable keeps for all its objects. Each adapter links its own copy
// of this library, so the MindManager 5 and 6 adapters never share them.
#pragma once
#include "platform/com/Types.h"

// Whether the ink of a topic's note also travels as MindManager's ink sketch. A new adapter object
// sets it from the registry; IBNAdapter::SyncTabletTopicNotes sets it afterwards.
VARIANT_BOOL SyncTabletTopicNotes();
void SetSyncTabletTopicNotes(VARIANT_BOOL on);

// Whether caption ink is read from and written to topics. Our ink layer is part of every build, so
// it is on; tests switch it off to see the adapters without ink.
bool IsInkAvailable();
void SetInkAvailable(bool available);
