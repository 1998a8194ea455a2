// The adapter's own texts by their string ids. They are used as they stand: the main program's
// translator never sees them.
#pragma once
#include "platform/com/Types.h"

#include <string_view>

enum XmlAdapterStringId : UINT {
    IDS_PROJNAME = 100,    // GetName
    IDS_DESCRIPTION = 101, // GetDescription
    IDS_XML_DOCTYPE = 102,
    IDS_XML_FILTER = 103,
    IDS_XML_EXTENSION = 104,
    IDS_SAVE_FAILED = 106,        // writing a document failed
    IDS_OPEN_TARGET_FAILED = 107, // the target file cannot be created
    IDS_DEFAULT_NAME = 108,       // the file name FileNew sets
    IDS_BN_DOCTYPE = 201,
    IDS_BN_FILTER = 202,
    IDS_BN_EXTENSION = 203,
    IDS_BNP_DOCTYPE = 204,
    IDS_BNP_FILTER = 205,
    IDS_BNP_EXTENSION = 206,
};

// The text of a string id; empty for an id the adapter does not have.
std::u16string_view XmlAdapterString(UINT id);
