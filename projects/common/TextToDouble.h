#pragma once
#include "platform/com/Types.h"

// Text to a double, read like TextToULong: null text gives false and leaves *value untouched;
// otherwise leading blanks and tabs (then any C white space) are skipped and the longest leading
// decimal number ([sign] digits [. digits] [e [sign] digits], a full stop whatever the locale) is
// stored, 0 when there is none. True only when blanks and tabs alone follow it, and a zero only when
// the text begins with "0". Hexadecimal, infinity and NaN texts are no numbers. A number too large
// for a double is stored as the largest finite double of its sign and gives false; one too small
// becomes 0.
bool TextToDouble(const OLECHAR* text, double* value);
// The same straight from UTF-8 text, with the same result as for the text converted to UTF-16.
bool TextToDouble(const char* text, double* value);
