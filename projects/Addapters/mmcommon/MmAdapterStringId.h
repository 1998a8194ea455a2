// The ids of the MindManager adapters' own texts. Both adapters have the same ids; each has its own
// texts for them (MM5AdapterString, MM6AdapterString).
#pragma once
#include "platform/com/Types.h"

enum MmAdapterStringId : UINT {
    IDS_PROJNAME = 100,    // GetName
    IDS_DESCRIPTION = 101, // GetDescription
    IDS_MMAP_DOCTYPE = 102,
    IDS_MMAP_FILTER = 103,
    IDS_MMAP_EXTENSION = 104,
    IDS_LAUNCH_FAILED = 105,   // the error information when MindManager cannot be started
    IDS_ATTRIBUTE_GROUP = 106, // the custom-attribute group of the topics
    // Why an import, an export or an attachment transfer was refused or fell short.
    IDS_IMPORT_TOO_LARGE = 201,
    IDS_ADD_TASK_FAILED = 202,
    IDS_ATTACHMENTS_LEFT_OUT = 203,
    IDS_MM_GONE = 204,
    IDS_IMPORT_BROKEN = 205,
    IDS_ADD_TOPIC_FAILED = 206,
    // What a map saved from the program's tree, where the map it was could not be kept, lost.
    IDS_MAP_NOT_COPIED = 207,
    IDS_MAP_NOT_SAVED = 208,
    IDS_MAPS_NOT_KEPT = 209,
    // A map closed with its root topic's task, holding changes in no file, that Undo can no longer
    // bring back: where it was saved (%1 its name, %2 the file), or that it could not be.
    IDS_KEPT_MAP_SAVED = 210,
    IDS_KEPT_MAP_LOST = 211,
    // The pictures in notes an import found missing from the map.
    IDS_NOTE_PICTURES_MISSING = 212,
};
