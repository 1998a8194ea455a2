#pragma once
#include "platform/com/Types.h"

// Boolean text: exactly "1" or "true" is true, exactly "0" or "false" is false, case-sensitive and
// as the whole text. Anything else, and a null text, gives false and leaves *value untouched.
//
// The main program's form: stores 1 or 0.
bool TextToBool(const OLECHAR* text, int32_t* value);
// The document adapters' form: stores VARIANT_TRUE (-1) or VARIANT_FALSE (0).
bool TextToBool(const OLECHAR* text, VARIANT_BOOL* value);
// The same straight from UTF-8 text.
bool TextToBool(const char* text, VARIANT_BOOL* value);
