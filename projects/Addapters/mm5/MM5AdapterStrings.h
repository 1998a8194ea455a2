// The MindManager 5 adapter's own texts by their string ids. They are used as they stand: the main
// program's translator never sees them.
#pragma once
#include "platform/com/Types.h"

#include <string_view>

enum MM5AdapterStringId : UINT {
    IDS_PROJNAME = 100,    // GetName, and the source of the error information
    IDS_DESCRIPTION = 101, // GetDescription
    IDS_MMAP_DOCTYPE = 102,
    IDS_MMAP_FILTER = 103,
    IDS_MMAP_EXTENSION = 104,
    IDS_LAUNCH_FAILED = 105,   // the error information when MindManager cannot be started
    IDS_ATTRIBUTE_GROUP = 106, // the custom-attribute group of the topics
    // Why an import was refused or fell short.
    IDS_IMPORT_TOO_LARGE = 201,
    IDS_ADD_TASK_FAILED = 202,
    IDS_MM_GONE = 204,
};

// The text of a string id; empty for an id the adapter does not have.
std::u16string_view MM5AdapterString(UINT id);
