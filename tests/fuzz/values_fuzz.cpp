// The value codec on arbitrary bytes: reading never runs past the data, and
// every value read writes back to bytes that read as one value again.

#include "ipc/value_codec.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace pontis;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        std::size_t before = offset;
        auto value = ipc::read_value(bytes, offset);
        if (!value)
            break;
        if (offset <= before || offset > bytes.size())
            std::abort();
        std::string again;
        ipc::append_value(again, *value);
        std::size_t at = 0;
        if (!ipc::read_value(again, at) || at != again.size())
            std::abort();
    }
    return 0;
}
