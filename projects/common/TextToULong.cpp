#include "common/TextToULong.h"
#include "common/NumberText.h"

#include <cstdint>

using namespace bn::common;

namespace {

template <class Char> bool toLong(const Char* text, LONG* value)
{
    if (!text || !value)
        return false;
    const Char* start = skipBlanks(text);
    const Char* p = skipCSpace(start);
    const bool negative = *p == Char('-');
    if (*p == Char('-') || *p == Char('+'))
        ++p;
    const Char* digits = p;
    // Accumulated as a magnitude that stops growing one past the 32-bit limit, so any number of
    // digits is safe.
    constexpr int64_t limit = int64_t(INT32_MAX) + 1;
    int64_t magnitude = 0;
    while (isDigit(*p)) {
        magnitude = magnitude * 10 + (*p - Char('0'));
        if (magnitude > limit)
            magnitude = limit + 1;
        ++p;
    }
    if (p == digits) {
        *value = 0;  // no number at all
        return false;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    const bool overflow = signedValue > INT32_MAX || signedValue < INT32_MIN;
    *value = overflow ? (negative ? INT32_MIN : INT32_MAX) : static_cast<LONG>(signedValue);
    if (overflow)
        return false;
    return wholeTextWasNumber(start, p, *value == 0);
}

} // namespace

bool TextToULong(const OLECHAR* text, LONG* value)
{
    return toLong(text, value);
}

bool TextToULong(const char* text, LONG* value)
{
    return toLong(text, value);
}
