// A Windows colour value as the contract stores it: 0x00BBGGRR.
#pragma once
#include "platform/com/Types.h"

using COLORREF = DWORD;
