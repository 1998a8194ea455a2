#pragma once
#include "platform/com/Types.h"

// Text to a signed 32-bit number in base 10. Null text: false, *value untouched. Otherwise leading
// blanks and tabs (and then any C white space) are skipped, an optional sign and the decimal digits
// that follow give the number, which is stored in every case (0 when there are no digits) so readers
// can take the leading number of a text like "7x". True only when the whole text, apart from blanks
// and tabs around it, was that number. A number beyond the 32-bit range is stored clamped to
// INT32_MIN/INT32_MAX and gives false, as the stored value is not what the text says.
bool TextToULong(const OLECHAR* text, LONG* value);
// The same straight from UTF-8 text, with the same result as for the text converted to UTF-16.
bool TextToULong(const char* text, LONG* value);
