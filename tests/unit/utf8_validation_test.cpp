// The UTF-8 check against the conversions' own reading: a text is valid
// exactly when converting it to UTF-16 and back gives the same bytes.

#include "foundation/utf.h"

#include <gtest/gtest.h>

#include <string>

using namespace pontis;

namespace {

bool round_trips(std::string const& bytes)
{
    return utf16_to_utf8(utf8_to_utf16(bytes)) == bytes;
}

// The same bytes inside long ASCII runs, so that both the word-wise and the
// byte-wise paths meet them.
void expect_agreement(std::string const& bytes)
{
    bool const expected = round_trips(bytes);
    ASSERT_EQ(is_valid_utf8(bytes), expected) << testing::PrintToString(bytes);
    std::string const padded = "abcdefghijk" + bytes + "lmnopqrstuvwxyz0";
    ASSERT_EQ(is_valid_utf8(padded), expected) << testing::PrintToString(padded);
}

}

TEST(Utf8Validation, KnownTexts)
{
    for (char const* valid :
        { "", "plain ASCII text of some length", "caf\xC3\xA9", "\xE2\x9C\x93", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD", "a\0b" }) {
        SCOPED_TRACE(testing::PrintToString(std::string(valid)));
        EXPECT_TRUE(is_valid_utf8(valid));
    }
    for (char const* invalid : { "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\x80",
             "\xE2\x9C", "\xFF", "12345678\xFE" }) {
        SCOPED_TRACE(testing::PrintToString(std::string(invalid)));
        EXPECT_FALSE(is_valid_utf8(invalid));
    }
}

TEST(Utf8Validation, AgreesWithTheConversionsOnEveryShortSequence)
{
    for (int a = 0; a < 256; ++a) {
        expect_agreement(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b)
            expect_agreement({ static_cast<char>(a), static_cast<char>(b) });
    }
    for (int a = 0xE0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            for (int c : { 0x00, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF })
                expect_agreement({ static_cast<char>(a), static_cast<char>(b), static_cast<char>(c) });
    for (int a = 0xF0; a < 0xF8; ++a)
        for (int b = 0; b < 256; ++b)
            for (int c : { 0x7F, 0x80, 0xBF, 0xC0 })
                for (int d : { 0x7F, 0x80, 0xBF, 0xC0 })
                    expect_agreement({ static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d) });
}
