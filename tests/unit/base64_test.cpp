/*
 * Checks a lenient base64 decoder at three levels: the convenience call that returns a byte
 * container, the lookup table that classes each input byte, and the raw call that returns a buffer
 * the caller must free. The table gives 65 for bytes to skip, and the other results follow from
 * that: padding, white space and stray characters drop out, and what remains is read in groups of
 * four values.
 */
#include "foundation/base64.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using pontis::dataFromBase64String;
using pontis::NewBase64Decode;

namespace {

// Builds the string from the byte range, so zero bytes in the output would be kept.
std::string decode(std::string_view text)
{
    auto bytes = dataFromBase64String(text);
    return { bytes.begin(), bytes.end() };
}

struct Case {
    char const* input;
    char const* expected;
};

}

TEST(Base64, DecodesLenientlyAsTheTableSays)
{
    // A short last group of n values gives n - 1 bytes: QUI= has three values and gives AB, QQ has
    // two and gives A, Q has one and gives nothing. Padding is therefore never needed.
    Case const cases[] = {
        { "QUJD", "ABC" },
        { "QUI=", "AB" },
        { "QQ==", "A" },
        { "QQ", "A" },       // unpadded short group
        { "QUJD\n", "ABC" }, // a trailing group without values adds nothing
        { "QUJD==", "ABC" },
        { "QU JD", "ABC" }, // spaces and line breaks are skipped
        { "Q\r\nUJ\tD", "ABC" },
        { "", "" },
        { "Q", "" },         // one value gives nothing
        { "QU=JD", "ABC" },  // padding inside does not split a group
        { "-_QUJD", "ABC" }, // URL-safe characters are skipped too
        { "aGk=", "hi" },
        { "SGVsbG8sIHdvcmxkIQ==", "Hello, world!" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(decode(c.input), c.expected);
    }
}

TEST(Base64, TableMarksEveryNonAlphabetByteAsSkipped)
{
    int alphabet = 0;
    for (int byte = 0; byte < 256; ++byte) {
        // An entry is either the skip mark 65 or a value below 64; a 64 would fail the check
        // below.
        if (pontis::base64DecodeLookup[byte] == 65)
            continue;
        ++alphabet;
        EXPECT_LT(pontis::base64DecodeLookup[byte], 64);
    }
    EXPECT_EQ(alphabet, 64);
    EXPECT_EQ(pontis::base64DecodeLookup[static_cast<unsigned char>('=')], 65);
    EXPECT_EQ(pontis::base64DecodeLookup[static_cast<unsigned char>('/')], 63);
    EXPECT_EQ(pontis::base64DecodeLookup[0xC3], 65);
}

TEST(Base64, MinusOneLengthStopsAtTheFirstZeroByte)
{
    char const input[] = "QUJD\0QUJD";
    // Starts at a value no result here has, so a call that leaves the length unwritten is noticed.
    std::size_t length = 99;
    std::unique_ptr<unsigned char[]> out(NewBase64Decode(input, -1, &length));
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.get()), length), "ABC");

    // With an explicit length of 9 the zero byte is merely skipped: the eight remaining values
    // make two groups, 6 bytes.
    std::unique_ptr<unsigned char[]> whole(NewBase64Decode(input, sizeof input - 1, &length));
    EXPECT_EQ(length, 6u);
    // Null input still yields a buffer, and the length pointer may be null.
    std::unique_ptr<unsigned char[]> none(NewBase64Decode(nullptr, 5, nullptr));
    EXPECT_NE(none, nullptr);
}

TEST(Base64, BinaryBytesRoundTrip)
{
    // 0x00 0xFF 0x10 is "AP8Q".
    auto bytes = dataFromBase64String("AP8Q");
    ASSERT_EQ(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0x10);
}
