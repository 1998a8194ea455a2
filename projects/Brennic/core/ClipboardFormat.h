// Ids of registered clipboard formats. The same name (compared without regard to case) always gets
// the same id for the life of the process; ids start at 0xC000, above the predefined formats.
#pragma once
#include "platform/com/Types.h"

#include <string_view>

// 0 for an empty name, or when every id is taken.
UINT RegisterClipboardFormat(std::u16string_view name);
