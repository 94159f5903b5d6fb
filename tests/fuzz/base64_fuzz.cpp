// Base64 decoding of page text: the lenient decoder and its C form agree.

#include "foundation/base64.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

using namespace pontis;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<char const*>(data), size);
    auto bytes = dataFromBase64String(text);
    std::size_t length = 0;
    std::unique_ptr<unsigned char[]> raw(NewBase64Decode(text.data(), static_cast<std::ptrdiff_t>(text.size()), &length));
    if (raw && (length != bytes.size() || (length && std::memcmp(raw.get(), bytes.data(), length) != 0)))
        std::abort();
    return 0;
}
