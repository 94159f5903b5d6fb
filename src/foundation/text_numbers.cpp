/*
 * Parses a decimal prefix by hand, clamping instead of overflowing.
 */
#include "foundation/text_numbers.h"

#include <cctype>
#include <limits>

namespace pontis {

std::int64_t leading_integer(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    bool negative = false;
    // One sign at most: "+-5" gives 0, as the second sign is no digit.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        int digit = c - '0';
        // Tested before multiplying, so value never overflows: 922337203685477580 may take a 7 but
        // not an 8.
        if (value > (max - digit) / 10)
            return negative ? std::numeric_limits<std::int64_t>::min() : max;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

}
