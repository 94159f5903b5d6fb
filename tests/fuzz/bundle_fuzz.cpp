// A bundle's information file and configuration file as the shell reads
// them: the bytes become info.json and public/config.json of a bundle on
// disk, which is then opened and read as the launch reads it.

#include "foundation/json.h"
#include "platform/linux/directory_bundle.h"
#include "shell/link_schemes.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace pontis;
namespace fs = std::filesystem;

namespace {

fs::path bundle_folder()
{
    static fs::path const folder = [] {
        std::string pattern = (fs::temp_directory_path() / "pontis-fuzz-bundle.XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        fs::create_directories(fs::path(pattern) / "resources/public");
        std::ofstream(fs::path(pattern) / "resources/public/index.html") << "<p>x</p>";
        return fs::path(pattern);
    }();
    return folder;
}

void write_file(fs::path const& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    fs::path const folder = bundle_folder();
    write_file(folder / "info.json", bytes);
    write_file(folder / "resources/public/config.json", bytes);
    auto bundle = linux_platform::DirectoryBundle::open(folder.string());
    if (!bundle)
        std::abort();
    bundle->identifier();
    bundle->name();
    bundle->version();
    bundle->info_value("consumerKey");
    shell::LinkSchemes schemes(bundle->url_schemes());
    // The configuration as the window controller takes it.
    if (auto config = bundle->path_for_resource("config.json", "./public")) {
        std::ifstream in(*config, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Value parsed = JSONObject(text);
        parsed.member("plugins").member("StatusItem").member("title");
        parsed.member("window").member("width");
        parsed.member("trustedOrigins");
    }
    return 0;
}
