// Writes the starting corpora of the harnesses from the codec's own encoders,
// so the seeds follow the wire form as it changes:
//   pontis_fuzz_seeds FOLDER   (makes FOLDER/frames, FOLDER/values, ...)

#include "ipc/message.h"
#include "ipc/value_codec.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace pontis;
namespace fs = std::filesystem;

namespace {

void put(fs::path const& folder, std::string const& name, std::string const& bytes)
{
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

}

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    fs::path const root = argv[1];
    // Position gives the file name, value0 to value7, so inserting in the middle renames the later
    // seeds. The empty Value and Null are separate entries.
    std::vector<Value> const values {
        Value {},
        Null {},
        true,
        -0.5,
        "text with \"quotes\" and \xE2\x9C\x93",
        Array { 1, "two", Null {}, Array { false } },
        Dictionary { { "op", "set_frame" }, { "args", Dictionary { { "frame", Array { 0, 0, 640, 480 } }, { "animate", true } } } },
        Date { 1 },
    };
    int index = 0;
    for (auto const& value : values) {
        std::string bytes;
        ipc::append_value(bytes, value);
        put(root / "values", "value" + std::to_string(index), bytes);
        ipc::Message message { ipc::Kind::Request, ipc::MessageName::Hello, static_cast<std::uint64_t>(index), value };
        // The same frame twice in one file makes a reader find the boundary and start over on the
        // second.
        put(root / "frames", "frame" + std::to_string(index), ipc::encode(message) + ipc::encode(message));
        ++index;
    }
    put(root / "json", "object", R"({"a": [1, 2.5e10, -0, true, null, "\u00e9\ud83d\ude00"], "b": {"c": {}}})");
    put(root / "json", "array", "[[[[[]]]], \"x\"]");
    put(root / "base64", "padded", "aGVsbG8gd29ybGQ=");
    // Without the star, space and newline the text starts with aGk=, the encoding of "hi"; the
    // rest is surplus padding and a stray mark.
    put(root / "base64", "odd", "*a G\nk=!==");
    // Unescaped, this is {"action":"hide_window"} after the scheme.
    put(root / "links", "json", "lorvex:%7B%22action%22%3A%22hide_window%22%7D");
    put(root / "links", "signin", "lorvexdev://callback?oauth_token=a%27b%22c+d&next=lorvex:x");
    // Upper-case scheme, both quote marks, a backslash, a newline and U+2028, a line separator:
    // characters that matter when text becomes a script literal.
    put(root / "links", "raw", "LORVEXBRISEL://raw?q=it's \"x\" \\ y\nz%E2%80%A8");
    // The bundle harness writes one input as both info.json and config.json, so this seed carries
    // the keys of both, with a spaced scheme and a number among the schemes.
    put(root / "bundle", "info",
        R"({"name": "Demo", "identifier": "org.pontis.demo", "version": "1.0", "urlSchemes": ["lorvex", "bad scheme", 3],)"
        R"( "plugins": {"StatusItem": {"title": "x"}}, "window": {"width": 400}, "trustedOrigins": ["https://a.example"]})");
    return 0;
}
