/*
 * Serves an application's metadata and files from a folder. Opening checks the folder and reads
 * info.json once; after that the metadata is answered from memory, with defaults for what is not
 * declared. Resource lookups go to the disk each time and are confined to the resources folder.
 */
#include "platform/linux/directory_bundle.h"

#include "foundation/json.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pontis::linux_platform {

namespace fs = std::filesystem;

std::shared_ptr<DirectoryBundle> DirectoryBundle::open(std::string const& path, std::string* error)
{
    std::error_code ec;
    // Resolving the path first gives name() a real folder name to fall back on: "." opened inside
    // /srv/demo becomes /srv/demo, named "demo".
    fs::path root = fs::weakly_canonical(fs::absolute(path), ec);
    if (ec || !fs::is_directory(root, ec)) {
        if (error)
            *error = "no bundle folder at " + path;
        return nullptr;
    }
    if (!fs::is_regular_file(root / "resources" / "public" / "index.html", ec)) {
        if (error)
            *error = "the bundle " + root.string() + " has no resources/public/index.html";
        return nullptr;
    }
    // info.json is optional: if it is missing or holds no dictionary, the bundle opens with empty
    // metadata.
    Value info = Dictionary {};
    std::ifstream file(root / "info.json");
    if (file) {
        std::stringstream text;
        text << file.rdbuf();
        Value parsed = JSONObject(text.str());
        if (parsed.is_dictionary())
            info = std::move(parsed);
    }
    // The constructor is private, which std::make_shared could not reach.
    return std::shared_ptr<DirectoryBundle>(new DirectoryBundle(root.string(), std::move(info)));
}

std::optional<std::string> DirectoryBundle::info_value(std::string const& key) const
{
    // A value of another type counts as absent: a numeric version of 2 makes version() answer
    // "1.0".
    Value value = m_info.member(key);
    if (value.is_string())
        return value.as_string();
    return std::nullopt;
}

std::vector<std::string> DirectoryBundle::url_schemes() const
{
    std::vector<std::string> schemes;
    Value declared = m_info.member("urlSchemes");
    if (declared.is_array()) {
        for (auto const& scheme : declared.as_array())
            if (scheme.is_string())
                schemes.push_back(scheme.as_string());
    }
    return schemes;
}

std::string DirectoryBundle::identifier() const
{
    return info_value("identifier").value_or("org.pontis.app");
}

std::string DirectoryBundle::name() const
{
    return info_value("name").value_or(fs::path(m_path).filename().string());
}

std::string DirectoryBundle::version() const
{
    return info_value("version").value_or("1.0");
}

std::optional<std::string> DirectoryBundle::path_for_resource(std::string const& name, std::string const& directory) const
{
    if (name.empty())
        return std::nullopt;
    std::error_code ec;
    fs::path resources = fs::weakly_canonical(resource_path(), ec);
    // Links and ".." are resolved before the check below. With directory "public", the name
    // "../../info.json" lands beside the resources folder and is refused; an absolute name
    // replaces the whole path and is judged the same way.
    fs::path candidate = fs::weakly_canonical(resources / directory / name, ec);
    if (ec)
        return std::nullopt;
    // Names come from the page: never answer a file outside the resources.
    auto relative = candidate.lexically_relative(resources);
    // Compares whole path components, so a sibling folder named "resources-old" does not pass as a
    // text prefix would.
    if (relative.empty() || *relative.begin() == "..")
        return std::nullopt;
    // Also turns away folders, such as the resources folder itself for the name ".".
    if (!fs::is_regular_file(candidate, ec))
        return std::nullopt;
    return candidate.string();
}

}
