// What TextToULong and TextToDouble share: the white space they skip and how they judge the text
// around a number. Private to this folder.
#pragma once
#include "platform/com/Types.h"

namespace bn::common {

inline bool isBlank(OLECHAR c) { return c == u' ' || c == u'\t'; }
// The C library's white space, which its number conversions skip in front of a number.
inline bool isCSpace(OLECHAR c) { return isBlank(c) || (c >= u'\n' && c <= u'\r'); }

inline const OLECHAR* skipBlanks(const OLECHAR* p)
{
    while (isBlank(*p))
        ++p;
    return p;
}

inline const OLECHAR* skipCSpace(const OLECHAR* p)
{
    while (isCSpace(*p))
        ++p;
    return p;
}

// The verdict on a converted text: `start` is the text after its leading blanks and tabs, `end` the
// first character after the number. A zero counts only when the text begins with "0" (otherwise no
// number was found); then only blanks and tabs may follow the number.
inline bool wholeTextWasNumber(const OLECHAR* start, const OLECHAR* end, bool isZero)
{
    if (isZero && *start != u'0')
        return false;
    return *skipBlanks(end) == u'\0';
}

inline bool isDigit(OLECHAR c) { return c >= u'0' && c <= u'9'; }

} // namespace bn::common
