// `pontis --register BUNDLE`: writes a desktop entry that makes this shell the
// handler of the bundle's URL schemes, and tells its file.

#include "host/subcommands/subcommand.h"

#include "host/desktop_entry.h"
#include "host/install_layout.h"

#include <cstdio>

namespace pontis::host {

int register_bundle(Invocation& invocation)
{
    std::string error;
    auto file = register_desktop_entry(*invocation.bundle, executable_path(invocation.argv[0]), &error);
    if (file.empty()) {
        std::fprintf(stderr, "pontis: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", file.c_str());
    return 0;
}

}
