#pragma once
#include "platform/com/Types.h"

// Text to a decimal integer with blanks and tabs around it, as the settings pages read their
// fields: false for no text, for text that is no number ("12a", "", "-0") and for a number beyond
// the 32-bit range; `value` then holds what TextToULong stored.
bool ParseInteger(const OLECHAR* text, LONG& value);
