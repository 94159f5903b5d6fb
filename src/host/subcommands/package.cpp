// `pontis --package BUNDLE --format deb [--output DIR]`: builds a package of
// the bundle with this shell inside and tells its file, size and Depends.

#include "host/subcommands/subcommand.h"

#include "host/deb_packager.h"
#include "host/install_layout.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace pontis::host {

int package_bundle(Invocation& invocation)
{
    std::string error;
    auto built = build_deb(*invocation.bundle, executable_path(), extension_directory(), invocation.options.package_output, &error);
    if (built.file.empty()) {
        std::fprintf(stderr, "pontis: %s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    std::printf("%s (%ju bytes)\nDepends: %s\n", built.file.c_str(),
        static_cast<std::uintmax_t>(std::filesystem::file_size(built.file, ec)), built.depends.c_str());
    return 0;
}

}
