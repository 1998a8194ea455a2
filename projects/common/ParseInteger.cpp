#include "common/ParseInteger.h"

#include "common/TextToULong.h"

// The same reading as TextToULong: skip blanks, read a signed decimal number, allow only blanks
// after it, and a zero counts only when the text starts with "0".
bool ParseInteger(const OLECHAR* text, LONG& value)
{
    return TextToULong(text, &value);
}
