#include "common/TextToDouble.h"
#include "common/NumberText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

using namespace bn::common;

namespace {

// The end of the decimal number at `p`, or `p` itself when there is none.
template <class Char> const Char* scanNumber(const Char* p)
{
    const Char* q = p;
    if (*q == Char('+') || *q == Char('-'))
        ++q;
    const Char* mantissa = q;
    while (isDigit(*q))
        ++q;
    size_t digits = q - mantissa;
    if (*q == Char('.')) {
        const Char* frac = ++q;
        while (isDigit(*q))
            ++q;
        digits += q - frac;
    }
    if (digits == 0)
        return p;
    if (*q == Char('e') || *q == Char('E')) {
        // An exponent counts only with digits; "1e" and "1e+" end before the "e".
        const Char* e = q + 1;
        if (*e == Char('+') || *e == Char('-'))
            ++e;
        if (isDigit(*e)) {
            while (isDigit(*e))
                ++e;
            q = e;
        }
    }
    return q;
}

// Whether a number that does not fit a double is too large rather than too small: the first
// non-zero digit stands before the decimal point once the exponent is applied.
bool tooLarge(std::string_view number)
{
    const size_t ePos = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, ePos);
    long long exponent = 0;
    if (ePos != std::string_view::npos) {
        std::string_view e = number.substr(ePos + 1);
        if (!e.empty() && e[0] == '+')
            e.remove_prefix(1);
        auto [ptr, ec] = std::from_chars(e.data(), e.data() + e.size(), exponent);
        if (ec == std::errc::result_out_of_range)
            return e[0] != '-';
    }
    const size_t point = mantissa.find('.');
    const size_t intEnd = point == std::string_view::npos ? mantissa.size() : point;
    const size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return false;
    long long position = first < intEnd ? static_cast<long long>(intEnd - first) : -static_cast<long long>(first - intEnd - 1);
    // An exponent this far out decides alone, and the sum cannot overflow.
    constexpr long long kFar = 1LL << 60;
    return position + std::clamp(exponent, -kFar, kFar) > 0;
}

// The value of a scanned number (plain ASCII, without a leading "+"); false when it is too large
// for a double, with *value then the largest finite double of its sign.
bool numberValue(std::string_view number, double* value)
{
    double result = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), result);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        const bool negative = number[0] == '-';
        if (tooLarge(negative ? number.substr(1) : number)) {
            *value = negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
            return false;
        }
        result = negative ? -0.0 : 0.0;
    }
    *value = result;
    return true;
}

template <class Char> bool toDouble(const Char* text, double* value)
{
    if (!text || !value)
        return false;
    const Char* start = skipBlanks(text);
    const Char* p = skipCSpace(start);
    const Char* end = scanNumber(p);
    if (end == p) {
        *value = 0;
        return false;
    }
    if (*p == Char('+'))
        ++p;
    bool fits;
    if constexpr (std::is_same_v<Char, char>) {
        fits = numberValue(std::string_view(p, size_t(end - p)), value);
    } else {
        // from_chars wants the span narrow.
        const std::string number(p, end);
        fits = numberValue(number, value);
    }
    return fits && wholeTextWasNumber(start, end, *value == 0);
}

} // namespace

bool TextToDouble(const OLECHAR* text, double* value)
{
    return toDouble(text, value);
}

bool TextToDouble(const char* text, double* value)
{
    return toDouble(text, value);
}
