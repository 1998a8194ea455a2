#pragma once
#include "platform/com/ComBstr.h"

// The decimal text of `value` ("-42") as a new string in `holder`. When the string cannot be
// allocated, `holder` keeps what it held and the result is E_OUTOFMEMORY.
HRESULT IntToBstr(bn::com::CComBSTR& holder, LONG value);
