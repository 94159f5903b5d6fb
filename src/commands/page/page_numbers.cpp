/*
 * Turns a value from the page into an int without ever overflowing. Numbers and texts both end in
 * clamp_to_int, so out-of-range input gives the nearest int limit.
 */
#include "commands/page/page_numbers.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace pontis::commands {

namespace {

int clamp_to_int(double value)
{
    // NaN fails both comparisons below, and casting it or an out-of-range double to int is
    // undefined, so these cases must leave before the cast.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(std::trunc(value));
}

// Leading white space, an optional sign, then the digits that follow.
int leading_integer(std::string const& text)
{
    // "  -12.7px" skips two spaces, notes the sign, collects 12 and stops at the point: -12. Text
    // without digits gives 0.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Summed as a double so that a long run of digits grows past the int range and is clamped,
    // where an int would overflow.
    double magnitude = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        magnitude = magnitude * 10 + (text[i] - '0');
    return clamp_to_int(negative ? -magnitude : magnitude);
}

}

int integer_value(Value const& value)
{
    if (value.is_number())
        return clamp_to_int(value.as_number());
    if (value.is_string())
        return leading_integer(value.as_string());
    if (value.is_bool())
        return value.as_bool() ? 1 : 0;
    return 0;
}

}
