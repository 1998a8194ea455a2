// What TextToULong and TextToDouble share: the white space they skip and how they judge the text
// around a number. Written for UTF-16 and UTF-8 text alike: only ASCII characters take part in a
// number, so a UTF-8 text gives the verdict its UTF-16 form gives. Private to this folder.
#pragma once
#include "platform/com/Types.h"

namespace bn::common {

template <class Char> bool isBlank(Char c) { return c == Char(' ') || c == Char('\t'); }
// The C library's white space, which its number conversions skip in front of a number.
template <class Char> bool isCSpace(Char c) { return isBlank(c) || (c >= Char('\n') && c <= Char('\r')); }

template <class Char> const Char* skipBlanks(const Char* p)
{
    while (isBlank(*p))
        ++p;
    return p;
}

template <class Char> const Char* skipCSpace(const Char* p)
{
    while (isCSpace(*p))
        ++p;
    return p;
}

// The verdict on a converted text: `start` is the text after its leading blanks and tabs, `end` the
// first character after the number. A zero counts only when the text begins with "0" (otherwise no
// number was found); then only blanks and tabs may follow the number.
template <class Char> bool wholeTextWasNumber(const Char* start, const Char* end, bool isZero)
{
    if (isZero && *start != Char('0'))
        return false;
    return *skipBlanks(end) == Char('\0');
}

template <class Char> bool isDigit(Char c) { return c >= Char('0') && c <= Char('9'); }

} // namespace bn::common
