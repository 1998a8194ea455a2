// Attribute texts of native documents for numbers and booleans. Nothing goes through the locale.
#pragma once
#include "platform/com/Types.h"

#include <string>

// Decimal, with a minus sign for negatives.
std::u16string IntToText(LONG value);
// The "%0.15g" form with a full stop as decimal separator.
std::u16string DoubleToText(double value);
// "1" for VARIANT_TRUE, "0" for everything else.
std::u16string BoolToText(VARIANT_BOOL value);
