#pragma once

// A lenient Base64 decoder for the standard alphabet: every byte outside the
// alphabet (padding included) is skipped, and a short last group keeps the
// bytes its values complete.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pontis {

// The 256-entry decode table: alphabet bytes map to 0..63, all others to 65.
extern unsigned char const base64DecodeLookup[256];

// Decodes `length` bytes of `input` (length -1: up to the first zero byte)
// into a newly allocated buffer that the caller frees with delete[]. The
// decoded length goes to `output_length` when it is given.
unsigned char* NewBase64Decode(char const* input, std::ptrdiff_t length, std::size_t* output_length);

// Decodes the whole of a text's bytes.
std::vector<std::uint8_t> dataFromBase64String(std::string_view text);

}
