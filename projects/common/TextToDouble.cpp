#include "common/TextToDouble.h"
#include "common/NumberText.h"

#include <charconv>
#include <limits>
#include <string>

using namespace bn::common;

namespace {

// The end of the decimal number at `p`, or `p` itself when there is none.
const OLECHAR* scanNumber(const OLECHAR* p)
{
    const OLECHAR* q = p;
    if (*q == u'+' || *q == u'-')
        ++q;
    const OLECHAR* mantissa = q;
    while (isDigit(*q))
        ++q;
    size_t digits = q - mantissa;
    if (*q == u'.') {
        const OLECHAR* frac = ++q;
        while (isDigit(*q))
            ++q;
        digits += q - frac;
    }
    if (digits == 0)
        return p;
    if (*q == u'e' || *q == u'E') {
        // An exponent counts only with digits; "1e" and "1e+" end before the "e".
        const OLECHAR* e = q + 1;
        if (*e == u'+' || *e == u'-')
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
    return position + exponent > 0;
}

} // namespace

bool TextToDouble(const OLECHAR* text, double* value)
{
    if (!text || !value)
        return false;
    const OLECHAR* start = skipBlanks(text);
    const OLECHAR* p = skipCSpace(start);
    const OLECHAR* end = scanNumber(p);
    if (end == p) {
        *value = 0;
        return false;
    }
    // The scanned span is plain ASCII; from_chars wants it narrow and without a leading "+".
    std::string number(p, end);
    if (number[0] == '+')
        number.erase(0, 1);
    double result = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), result);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        const bool negative = number[0] == '-';
        if (tooLarge(negative ? std::string_view(number).substr(1) : std::string_view(number))) {
            *value = negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
            return false;
        }
        result = negative ? -0.0 : 0.0;
    }
    *value = result;
    return wholeTextWasNumber(start, end, result == 0);
}
