// Links handed to the shell by other programs, decoded as the demo bundle's
// schemes would be: the scheme test, the prefix removal and the escapes, then
// the JSON command and the script text a sign-in link becomes.

#include "foundation/js_literal.h"
#include "foundation/json.h"
#include "shell/link_schemes.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace pontis;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static shell::LinkSchemes const schemes({ "lorvex", "lorvexdev", "lorvexbrisel", "my-app+1.x" });
    std::string_view link(reinterpret_cast<char const*>(data), size);
    if (!schemes.accepts(link))
        return 0;
    auto text = schemes.decode(link);
    if (!text)
        return 0;
    Value command = parse_json_collection(*text);
    if (command.is_empty())
        javascript_string_literal(*text);
    else
        command.member("action");
    return 0;
}
