// The MindManager 5 adapter's own texts by their string ids. They are used as they stand: the main
// program's translator never sees them.
#pragma once
#include "Addapters/mmcommon/MmAdapterStringId.h"

#include <string_view>

// The text of a string id; empty for an id the adapter does not have.
std::u16string_view MM5AdapterString(UINT id);
