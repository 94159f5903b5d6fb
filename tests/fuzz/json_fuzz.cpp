// JSON text as the shell reads it from files, links and the page: parsing
// never fails other than by answering nothing, and what parses writes out
// again.

#include "foundation/json.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace pontis;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<char const*>(data), size);
    Value object = JSONObject(text);
    if (!object.is_empty() && !object.is_array() && !object.is_dictionary())
        std::abort();
    if (auto any = parse_json(text))
        write_json(*any, false);
    Value collection = parse_json_collection(text);
    if (!collection.is_empty())
        write_json(collection, true);
    return 0;
}
