// The QDX adapter's own texts by their string ids. They are used as they stand: the main program's
// translator never sees them.
#pragma once
#include "platform/com/Types.h"

#include <string_view>

enum QDXAdapterStringId : UINT {
    IDS_PROJNAME = 100,    // GetName
    IDS_DESCRIPTION = 101, // GetDescription
    IDS_QDX_DOCTYPE = 102,
    IDS_QDX_FILTER = 103,
    IDS_QDX_EXTENSION = 104,
    IDS_DEFAULT_NAME = 108, // the file name FileNew sets
    // Why a save or an open failed, as the error information of the call.
    IDS_IMPORT_ONLY = 201,
    IDS_UNREADABLE = 202,
    IDS_TOO_LARGE = 203,
    IDS_NOT_XML = 204,
    IDS_TOO_DEEP = 205,
    IDS_TOO_MANY_TOPICS = 206,
    IDS_BAD_ENCODING = 207,
};

// The text of a string id; empty for an id the adapter does not have.
std::u16string_view QDXAdapterString(UINT id);
