/*
 * Checks that leading_integer reads the whole number at the start of a text, skips blanks before
 * it, ignores what follows and gives 0 when there is none.
 */
#include "foundation/text_numbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace pontis {

TEST(TextNumbers, LeadingInteger)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::string text;
        std::int64_t expected;
    };
    // A sign must touch its digits, so "- 5" gives 0. Values out of range saturate:
    // 9223372036854775808 is one above max and becomes max.
    Case const cases[] = {
        { "42", 42 },
        { "  \t-17 apples", -17 },
        { "+8", 8 },
        { "3.9", 3 },
        { "", 0 },
        { "-", 0 },
        { "x12", 0 },
        { "- 5", 0 },
        { "9000000000", 9000000000 },
        { "9223372036854775807", max },
        { "9223372036854775808", max },
        { "-9223372036854775808", min },
        { "123456789012345678901234567890", max },
        { "-123456789012345678901234567890", min },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(leading_integer(c.text), c.expected);
    }
}

}
