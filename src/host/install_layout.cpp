/*
 * Resolves the path of the running executable and, from its folder, the folders of the web
 * extension and the demo bundle. Both folder lookups prefer a non-empty environment variable,
 * returned as given; otherwise first_with tries the installed layout before the build tree.
 */
#include "host/install_layout.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace pontis::host {

namespace fs = std::filesystem;

namespace {

// The first candidate that holds `file`, else the first candidate.
std::string first_with(std::initializer_list<fs::path> candidates, char const* file)
{
    std::error_code ec;
    for (auto const& candidate : candidates) {
        // The error code overload keeps a candidate that cannot be examined from throwing; it
        // counts as not holding the file.
        if (fs::exists(candidate / file, ec))
            return candidate.lexically_normal().string();
    }
    // Reached when no candidate holds the file, so the result may lack it. The list must not be
    // empty.
    return candidates.begin()->lexically_normal().string();
}

fs::path executable_folder()
{
    return fs::path(executable_path()).parent_path();
}

}

std::string executable_path(std::string const& fallback)
{
    char resolved[4096];
    // readlink writes no terminator, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    return length > 0 ? std::string(resolved, static_cast<std::size_t>(length)) : fallback;
}

std::string extension_directory()
{
    if (char const* dir = std::getenv("PONTIS_EXTENSION_DIR"); dir && *dir)
        return dir;
    // Installed: the package library folder beside bin/; built: src/extension beside src/host.
    auto here = executable_folder();
    return first_with({ here / PONTIS_EXTENSION_DIR_FROM_BINDIR, here / ".." / "extension" }, "libpontis-web-extension.so");
}

std::string demo_bundle_directory()
{
    if (char const* dir = std::getenv("PONTIS_DEMO_BUNDLE"); dir && *dir)
        return dir;
    auto here = executable_folder();
    return first_with({ here / PONTIS_DEMO_FROM_BINDIR, here / ".." / ".." / ".." / "bundles" / "demo" }, "info.json");
}

}
