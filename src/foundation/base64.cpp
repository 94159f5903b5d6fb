/*
 * Decodes Base64 in one pass through a lookup table built at compile time. Each input byte becomes
 * a six-bit value or is skipped; values gather in groups of four, and each group is flushed as up
 * to three bytes. The string version wraps the raw one and frees its buffer after copying the
 * bytes out.
 */
#include "foundation/base64.h"

#include <array>
#include <cstring>
#include <memory>

namespace pontis {

namespace {
// Marks bytes outside the alphabet. It must stay above 63, the highest real value, or a valid
// character would be skipped.
constexpr unsigned char xx = 65;
constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<unsigned char, 256> make_lookup()
{
    std::array<unsigned char, 256> table {};
    for (auto& entry : table)
        entry = xx;
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<unsigned char>(i);
    return table;
}

constexpr auto lookup = make_lookup();
}

unsigned char const base64DecodeLookup[256] = {
#define ROW(i) lookup[i], lookup[i + 1], lookup[i + 2], lookup[i + 3], lookup[i + 4], lookup[i + 5], lookup[i + 6], lookup[i + 7]
    ROW(0),
    ROW(8),
    ROW(16),
    ROW(24),
    ROW(32),
    ROW(40),
    ROW(48),
    ROW(56),
    ROW(64),
    ROW(72),
    ROW(80),
    ROW(88),
    ROW(96),
    ROW(104),
    ROW(112),
    ROW(120),
    ROW(128),
    ROW(136),
    ROW(144),
    ROW(152),
    ROW(160),
    ROW(168),
    ROW(176),
    ROW(184),
    ROW(192),
    ROW(200),
    ROW(208),
    ROW(216),
    ROW(224),
    ROW(232),
    ROW(240),
    ROW(248),
#undef ROW
};

unsigned char* NewBase64Decode(char const* input, std::ptrdiff_t length, std::size_t* output_length)
{
    std::size_t size = 0;
    // Only -1 means a zero-terminated input; other negative lengths and a null input count as
    // empty.
    if (input)
        size = length == -1 ? std::strlen(input) : (length > 0 ? static_cast<std::size_t>(length) : 0);

    // Room for three bytes per started group of four input bytes.
    std::size_t capacity = ((size + 3) / 4) * 3;
    // At least one byte is allocated, so empty input also yields a buffer to free.
    auto* output = new unsigned char[capacity > 0 ? capacity : 1];

    std::size_t out = 0;
    unsigned char group[4];
    std::size_t filled = 0;
    // Packs the group into 24 bits, with zeros for the values that are missing. For "TWE" the
    // values are 19, 22 and 4, the bits are 0x4D6100, and the two bytes kept are 0x4D and 0x61,
    // "Ma".
    auto flush = [&](std::size_t count) {
        for (std::size_t k = count; k < 4; ++k)
            group[k] = 0;
        unsigned bits = (group[0] << 18) | (group[1] << 12) | (group[2] << 6) | group[3];
        unsigned char bytes[3]
            = { static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 8), static_cast<unsigned char>(bits) };
        // Four values give three bytes, three give two, two give one.
        std::size_t keep = count == 4 ? 3 : (count >= 2 ? count - 1 : 0);
        for (std::size_t k = 0; k < keep; ++k)
            output[out++] = bytes[k];
    };

    for (std::size_t i = 0; i < size; ++i) {
        unsigned char value = base64DecodeLookup[static_cast<unsigned char>(input[i])];
        if (value == xx)
            continue;
        group[filled++] = value;
        if (filled == 4) {
            flush(4);
            filled = 0;
        }
    }
    // A single leftover value holds only six bits, too few for a byte, so it adds nothing.
    if (filled > 0)
        flush(filled);

    if (output_length)
        *output_length = out;
    return output;
}

std::vector<std::uint8_t> dataFromBase64String(std::string_view text)
{
    std::size_t length = 0;
    // The size is passed explicitly, so a zero byte within the text is skipped like other foreign
    // bytes and does not end it.
    std::unique_ptr<unsigned char[]> buffer(NewBase64Decode(text.data(), static_cast<std::ptrdiff_t>(text.size()), &length));
    return { buffer.get(), buffer.get() + length };
}

}
